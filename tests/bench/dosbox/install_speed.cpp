// The whole headless Novell installation in dospc and in DOSBox, side by side: the median wall
// time of several runs each, DOSBox's start-up included as a user pays it, and the ratio.
// Prints and never fails.
//
//   install_speed [runs]      (scripts/compare-dosbox builds and runs it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dosbox.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// dospc with each diskette a folder of the A: set, swapped in at its prompt.
double DospcSeconds() {
  dosbox::TempDir work;
  const fs::path diskettes = work.path() / "diskettes";
  fs::create_directories(work.path() / "c");
  fs::copy(TORVANE_SAMPLES_DIR, diskettes, fs::copy_options::recursive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM", diskettes / "1-install" / "INSTALL.COM");
  std::string set;
  for (const std::string& d : test_files::kNovellSet) {
    if (!set.empty()) set += ',';
    set += (diskettes / d).string();
  }
  const std::string command =
      Quoted(TORVANE_DOSPC) + " --drive " + Quoted("A=" + set) + " --drive " +
      Quoted("C=" + (work.path() / "c").string()) + " --keys " +
      Quoted("y<swap A><Enter><swap A><Enter><swap A><Enter><swap A><Enter><Enter>") +
      " 'A:\\INSTALL.COM' 'C:\\TRV' >/dev/null 2>&1";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) std::printf("  dospc run ended with status %d\n", status);
  return seconds;
}

// DOSBox with every diskette in one A: folder, so each prompt passes with its key.
double DosboxSeconds() {
  dosbox::TempDir diskettes, c;
  dosbox::MergeDiskettes(TORVANE_SAMPLES_DIR, test_files::kNovellSet, diskettes.path());
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM", diskettes.path() / "INSTALL.COM");
  dosbox::Scenario s;
  s.mounts = {{'A', diskettes.path(), true}, {'C', c.path()}};
  s.keys = dosbox::Keys("y");
  s.keys.insert(s.keys.end(), 5, dosbox::kEnter);
  s.command = "A:\\INSTALL.COM C:\\TRV";
  s.timeout = std::chrono::seconds(120);
  const auto start = Clock::now();
  const dosbox::Result r = dosbox::Run(s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!r.finished || r.exitCode != 0) std::printf("  DOSBox run: exit code %d\n", r.exitCode);
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!dosbox::Available()) {
    std::printf("DOSBox is not installed: nothing to compare\n");
    return 0;
  }
  std::vector<double> dospc, dosbox;
  for (int i = 0; i < runs; ++i) {  // interleaved, so both see the same machine load
    dospc.push_back(DospcSeconds());
    dosbox.push_back(DosboxSeconds());
  }
  const double a = Median(dospc), b = Median(dosbox);
  std::printf("Novell installation, headless, median of %d runs each (wall time)\n", runs);
  std::printf("  dospc    %8.3f s\n", a);
  std::printf("  DOSBox   %8.3f s  (its start-up included)\n", b);
  std::printf("  ratio    %8.1f x  (goal at least 30 x)\n", a > 0 ? b / a : 0.0);
  return 0;
}
