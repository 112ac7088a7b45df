// Runs FILER.EXE in the virtual PC, headless, as dospc does (its run API), on scratch drives:
// C: holds the program and its text library and a WORK directory where it starts, A: and D:
// are two more drives to copy to. Shared by the program tests, the DOSBox tests and the benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/dospc/session.h"
#include "test_files.h"

namespace filer_test {

namespace fs = std::filesystem;
using test_files::FilesIn;
using test_files::ReadFile;

struct FilerRun {
  std::string keys;  // dospc key script
  pc::Adapter adapter = pc::Adapter::kVga;
  std::optional<uint64_t> freeOnA;  // --free A=BYTES
  std::string cwd = "C:\\WORK";
  std::vector<fs::path> diskettes;  // when given, A: is this set, the first one inserted
};

struct Result {
  int status = -1;
  std::string error;                                // "dospc: ..." when dospc ended the run
  std::vector<std::string> screen;                  // the 25 rows at the end
  std::vector<std::vector<std::string>> snapshots;  // the rows at each key wait
  std::vector<uint8_t> cells;                       // the final text buffer, 4000 bytes
  uint64_t instructions = 0;
};

class Drives {
 public:
  Drives();

  const fs::path& c() const { return c_; }
  const fs::path& a() const { return a_; }
  const fs::path& d() const { return d_; }
  fs::path Work() const { return c_ / "WORK"; }
  // A file under a drive's folder (folders made as needed).
  void Write(const fs::path& path, const std::string& contents) const;
  Result Run(const FilerRun& run) const;

 private:
  test_files::ScratchFolder root_;  // removed at the end, with the drives' folders in it
  fs::path c_, a_, d_;
};

// Every row of a screen joined with '\n', for messages and searches.
std::string Text(const std::vector<std::string>& screen);
bool Shows(const std::vector<std::string>& screen, const std::string& text);

}  // namespace filer_test
