// Runs the DOS build of INSTALL in the virtual PC, headless, as dospc does (its run API), on a
// fresh copy of the sample diskettes and an empty C: drive, and collects what a test looks at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

namespace install_test {

namespace fs = std::filesystem;
using test_files::FilesAndSizesUnder;
using test_files::FilesUnder;
using test_files::kNetbiosSet;
using test_files::kNovellSet;

// Yes to Novell, then each later diskette inserted and confirmed, then the completion screen.
extern const std::string kNovellKeys;

struct InstallRun {
  std::vector<std::string> diskettes = kNovellSet;  // the set in drive A:, first one inserted
  std::vector<std::string> args = {"C:\\TRV"};      // the installer's arguments
  std::string keys;                                 // dospc key script
  std::string adapter;                              // --adapter, empty for dospc's default
  std::optional<uint64_t> freeOnC;                  // --free C=BYTES
  // --env NAME=VALUE (a value) and --unset NAME (none), in order.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  bool watchRow12 = false;  // log the machine's text-buffer writes for Result::row12Writes
  // Programs of the DOS build loaded resident from drive R: before the installer, in order.
  std::vector<std::string> residents;
};

struct Result {
  int status = -1;
  std::vector<std::string> commands;  // the command lines the command processor ran
  std::string log;
  std::string dospcError;           // "dospc: ..." when the virtual PC ended the run itself
  uint8_t videoMode = 0;            // the BIOS's current mode at the end
  std::vector<uint32_t> vectors;    // the interrupt table at the end, segment high, offset low
  std::string errors;               // what the installer wrote to standard error
  std::vector<std::string> screen;  // the 25 rows at the end
  std::vector<std::vector<std::string>> snapshots;  // the rows at each key wait
  // Every character byte written straight into text row 12 of B800h, in the order written
  // (only with InstallRun::watchRow12): what flashed by between two key waits.
  std::string row12Writes;
};

class Workspace {
 public:
  Workspace();

  // The host folder of drive C:; a test may put files there before Run.
  const fs::path& CDrive() const { return c_; }
  Result Start(const InstallRun& run);

 private:
  test_files::ScratchFolder root_;
  fs::path c_;
  fs::path diskettes_;
  int runs_ = 0;
};

// The names of the regular files that a sample diskette holds in its root, or in `sub`.
std::vector<std::string> DisketteFiles(const std::string& diskette, const std::string& sub = "");
// `row` of a screen dump with its trailing blanks removed.
std::string Row(const std::vector<std::string>& screen, int row);
// A key script that answers one prompt per diskette after the first, inserting it first.
std::string SwapAndPress(int prompts);

}  // namespace install_test
