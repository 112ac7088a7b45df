// MENUTEST.EXE, its key scenarios and the choices each must report, run in dospc; shared with
// the DOSBox test, which runs the same scenarios there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace menutest {

namespace fs = std::filesystem;
// The lines of a text, without their line ends.
using test_files::Lines;

// A snapshot of the screen (numbered from 1, one per key delivered) whose row begins with a text.
struct Shows {
  int snapshot;
  int row;
  std::string text;  // UTF-8, as dospc writes the screen
};

struct Scenario {
  const char* name;
  bool expert;
  const char* keys;                  // a dospc key script
  std::vector<std::string> choices;  // the lines of C:\CHOICES.TXT before the END line
  std::vector<Shows> shows;
};

// The walks in the novice and the expert style, and hot keys from inside a box.
const std::vector<Scenario>& Scenarios();
// Recording a macro with Alt = and replaying it.
const Scenario& MacroScenario();
// The walks by the mouse: clicks on titles and options, a drag along the bar, clicks outside and
// at the screen's edges, in both styles.
const std::vector<Scenario>& MouseScenarios();

// A folder for drive C: with MENUTEST.EXE in it, removed at the end.
class Drive {
 public:
  Drive();
  const fs::path& root() const { return root_.path(); }
  const fs::path& c() const { return c_; }
  // The lines of C:\CHOICES.TXT.
  std::vector<std::string> Choices() const;

 private:
  test_files::ScratchFolder root_;
  fs::path c_;
};

struct DospcRun {
  int status = -1;
  std::vector<std::string> snapshots;  // 001.txt, 002.txt, ...
  std::string error;                   // dospc's standard error
  std::string cells;                   // the last text buffer (--cells)
};

// Runs the scenario's keys through MENUTEST.EXE in dospc on `adapter` (dospc's --adapter name).
// `options` go to dospc before the program (--no-mouse).
DospcRun RunInDospc(const Drive& drive, const Scenario& scenario, const std::string& adapter,
                    const std::string& options = "");

}  // namespace menutest
