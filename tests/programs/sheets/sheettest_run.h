// Runs SHEETTST.EXE on an empty C: drive holding the program and its text library, and reads
// back the lines it wrote, KEY=VALUE. The scenarios are shared with the DOSBox test, which
// types the same keys there.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "test_files.h"

namespace sheettest {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;
  int style;                                    // 1 novice, 2 expert: the program's argument
  std::string typed;                            // '\r' Enter, '\x1b' Esc, the rest as themselves
  std::map<std::string, std::string> expected;  // the lines the program writes
  bool script = false;                          // `typed` is a dospc key script as it stands
};
const std::vector<Scenario>& Scenarios();
// The same answers by dospc's mouse tokens, in dospc only.
const std::vector<Scenario>& MouseScenarios();
inline void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.name;
}

// `typed` as a dospc key script.
std::string KeyScript(const std::string& typed);

// The lines by key.
std::map<std::string, std::string> Parse(const std::string& text);

// A fresh folder for C: with SHEETTST.EXE and SHEETS.LIB in it, removed at the end.
class Drive {
 public:
  Drive();
  const fs::path& path() const { return c_; }
  // C:\RESULTS.TXT, read.
  std::map<std::string, std::string> Results() const;

 private:
  test_files::ScratchFolder root_;
  fs::path c_;
};

struct DospcRun {
  int status = -1;
  std::string error;                                // dospc's own reason, if it ended the run
  std::vector<std::vector<std::string>> snapshots;  // the screen at each key wait, UTF-8 rows
};

DospcRun RunInDospc(const Drive& drive, const Scenario& scenario, const std::string& adapter);

}  // namespace sheettest
