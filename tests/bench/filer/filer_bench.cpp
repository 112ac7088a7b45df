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
    std::snprintf(name, sizeof name, "F%03d.TXT", n);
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

}  // namespace

int main() {
  std::printf("%-44s %14s\n", "FILER (instructions per key)", "instructions");
  for (int files : {10, 100, 500}) {
    filer_test::Drives drives;
    Populate(drives, files);
    char label[64];
    // The first ten Downs stay in the 11 slots; the next ones scroll the list by one.
    std::snprintf(label, sizeof label, "%d files: Down inside the slots", files);
    std::printf("%-44s %14.0f\n", label,
                PerKey(drives, "", "<Down>", files >= 11 ? 10 : files - 1));
    if (files > 20) {
      std::snprintf(label, sizeof label, "%d files: Down that scrolls the list", files);
      std::printf("%-44s %14.0f\n", label, PerKey(drives, Repeat("<Down>", 10), "<Down>", 10));
      std::snprintf(label, sizeof label, "%d files: Up that scrolls, at the end", files);
      std::printf("%-44s %14.0f\n", label,
                  PerKey(drives, "<End>" + Repeat("<Up>", 10), "<Up>", 10));
      std::snprintf(label, sizeof label, "%d files: End and Home", files);
      std::printf("%-44s %14.0f\n", label, PerKey(drives, "", "<End><Home>", 1));
      std::snprintf(label, sizeof label, "%d files: a key letter (f, the first file)", files);
      std::printf("%-44s %14.0f\n", label, PerKey(drives, "", "f", 1));
      std::snprintf(label, sizeof label, "%d files: a key letter no file has (z)", files);
      std::printf("%-44s %14.0f\n", label, PerKey(drives, "", "z", 1));
    }
    std::snprintf(label, sizeof label, "%d files: the list made and shown again", files);
    // Alt-N (the novice style, already in force) changes nothing; the list is made again.
    std::printf("%-44s %14.0f\n", label, PerKey(drives, "", "<Alt-n>", 1));
  }
  {
    filer_test::Drives drives;
    Populate(drives, 10);
    std::printf("%-44s %14.0f\n", "copy sheet shown and backed out (10 files)",
                PerKey(drives, "", "<F5><Esc>", 1));
    std::printf("%-44s %14.0f\n", "help page shown and closed (10 files)",
                PerKey(drives, "", "?<Esc>", 1));
  }
  const auto size = fs::file_size(fs::path(TORVANE_DOS_DIR) / "FILER.EXE");
  std::printf("%-44s %14ju\n", "FILER.EXE size (bytes)", static_cast<uintmax_t>(size));
  return 0;
}
