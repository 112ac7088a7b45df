// Prints what the real-mode build costs: the size of the smallest programs (start-up code and
// the runtime they pull in), the instructions the emulated CPU runs for a start and an exit and
// for the runtime's own checks, and the wall time of a DOSBox run through the harness.
//   build/tests/bench/runtime/runtime_bench [dosbox runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dosbox.h"
#include "pc/dospc/session.h"

namespace fs = std::filesystem;

namespace {

uint64_t Instructions(const fs::path& folder, const std::vector<std::string>& args) {
  pc::RunOptions options;
  options.program = "C:\\RTTEST.EXE";
  options.args = args;
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {folder};
  options.drives = {c};
  options.cwd = "C:\\";
  options.keys = "";
  return pc::Run(options).instructions;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dos = TORVANE_DOS_DIR;
  std::printf("program sizes (bytes)\n");
  for (const char* name : {"HELLO.COM", "HELLO.EXE", "KEYS.COM", "SCREEN.COM", "RTTEST.EXE"}) {
    std::error_code error;
    const auto size = fs::file_size(dos / name, error);
    if (!error) std::printf("  %-12s %8ju\n", name, static_cast<uintmax_t>(size));
  }

  dosbox::TempDir drive;
  fs::copy_file(dos / "RTTEST.EXE", drive.path() / "RTTEST.EXE");
  std::printf("instructions in dospc\n");
  std::printf("  start and exit          %10ju\n",
              static_cast<uintmax_t>(Instructions(drive.path(), {"exit", "0"})));
  std::printf("  Ctrl-Break entry        %10ju\n",
              static_cast<uintmax_t>(Instructions(drive.path(), {"break"})));
  std::printf("  every runtime check     %10ju\n",
              static_cast<uintmax_t>(Instructions(drive.path(), {})));

  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs <= 0) return 0;
  if (!dosbox::Available()) {
    std::printf("DOSBox runs through the harness: not measured, DOSBox is not installed\n");
    return 0;
  }
  dosbox::Scenario s;
  s.mounts = {{'C', drive.path()}};
  s.setup = {"C:"};
  s.command = "RTTEST.EXE exit 0";
  const auto start = std::chrono::steady_clock::now();
  int finished = 0;
  for (int i = 0; i < runs; ++i) finished += dosbox::Run(s).finished ? 1 : 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("DOSBox runs through the harness: %d of %d finished, %.2f s each\n", finished, runs,
              seconds / runs);
  return 0;
}
