// What a key costs in FILER, in emulated instructions: FILER.EXE runs in the virtual PC with a
// key script once as the baseline and once with the keys measured, and the difference is divided
// by their number. The virtual PC's BIOS and DOS are native, so their calls count as the
// instruction that enters them.
//
// Prints a table; never fails.
#include <cstdio>
#include <filesystem>
#include <string>

#include "filer_run.h"

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

void Populate(const filer_test::Drives& drives, int files) {
  for (int n = 1; n <= files; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", n);
    drives.Write(drives.Work() / name, "x");
  }
}

// Instructions of a run that types `keys` and then ends FILER, or -1 when it did not end well.
double Instructions(const filer_test::Drives& drives, const std::string& keys) {
  const filer_test::Result r = drives.Run({.keys = keys + "<Alt-x>"});
  return r.status == 0 ? static_cast<double>(r.instructions) : -1;
}

// Per key: (keys typed `count` times after `before`) minus (`before` alone), over count.
double PerKey(const filer_test::Drives& drives, const std::string& before, const std::string& key,
              int count) {
  const double base = Instructions(drives, before);
  const double with = Instructions(drives, before + Repeat(key, count));
  return base < 0 || with < 0 ? -1 : (with - base) / count;
}

void Row(const char* what, int files, double value) {
  char label[64];
  std::snprintf(label, sizeof label, "%d files: %s", files, what);
  std::printf("%-48s %14.0f\n", label, value);
}

}  // namespace

int main() {
  std::printf("%-48s %14s\n", "FILER (instructions per key)", "instructions");
  for (int files : {10, 500, 5000}) {
    filer_test::Drives drives;
    Populate(drives, files);
    Row("Down inside the page", files, PerKey(drives, "", "<Down>", files >= 11 ? 10 : files - 1));
    if (files > 40) {
      Row("Down that scrolls the list", files, PerKey(drives, Repeat("<Down>", 25), "<Down>", 10));
      Row("Up that scrolls, at the end", files,
          PerKey(drives, "<End>" + Repeat("<Up>", 25), "<Up>", 10));
      Row("PgDn", files, PerKey(drives, "", "<PgDn>", 2));
      Row("End and Home", files, PerKey(drives, "", "<End><Home>", 1));
    }
    Row("a key letter (f, the first file)", files, PerKey(drives, "<End>", "f", 1));
    Row("a key letter no file has (z)", files, PerKey(drives, "", "z", 1));
    // Enter on .. and Enter on the folder left: C:\ (three entries) and this one listed again.
    Row("up and back: the list made and shown again", files,
        PerKey(drives, "<Home>", "<Enter><Enter>", 1));
  }
  {
    filer_test::Drives drives;
    Populate(drives, 10);
    std::printf("%-48s %14.0f\n", "copy sheet shown and backed out (10 files)",
                PerKey(drives, "", "<F5><Esc>", 1));
    std::printf("%-48s %14.0f\n", "help page shown and closed (10 files)",
                PerKey(drives, "", "?<Esc>", 1));
  }
  const auto size = fs::file_size(fs::path(TORVANE_DOS_DIR) / "FILER.EXE");
  std::printf("%-48s %14ju\n", "FILER.EXE size (bytes)", static_cast<uintmax_t>(size));
  return 0;
}
