#include "menutest_run.h"

#include <sys/wait.h>

#include <cstdlib>

namespace menutest {

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"novice",
       false,
       "<down><enter>"
       "<right><down><down><enter>"
       "<right><enter><enter>"
       "<left><left><down><down><down><enter>",
       {"1 1 File Open", "2 2 Edit Copy", "3 1 Help About", "1 4 File Quit"},
       {
           {1, 0, " ►File◄   Edit    Help  "},
           {2, 0, "┌ File ┐  Edit    Help  "},
           {2, 1, "│      └┐"},
           {2, 2, "│ Open │"},
           {2, 4, "│ ---- │"},
           {2, 6, "└──────┘"},
           {3, 0, " ►File◄   Edit    Help  "},
           {3, 1, "        "},
           {3, 12, "Chosen: File Open"},
           {6, 0, "  File  ┌ Edit ┐  Help  "},
           {6, 3, "        │ Copy  │"},
           {9, 0, "  File    Edit  ┌ Help ┐"},
           {9, 2, "                │ About │"},
           {10, 12, "Chosen: Help About"},
       }},
      {"expert",
       true,
       "<down>s"
       "h"
       "ep"
       "<left><enter>q",
       {"1 2 File Save", "3 1 Help About", "2 3 Edit Paste", "1 4 File Quit"},
       {
           {3, 12, "Chosen: File Save"},
           {3, 1, "        "},
           {4, 12, "Chosen: Help About"},
           {5, 0, "  File  ┌ Edit ┐  Help  "},
           {6, 12, "Chosen: Edit Paste"},
       }},
      {"hot keys",
       false,
       "<down><f6>"
       "<right><down><f3>"
       "<alt-x>",
       {"2 2 Edit Copy", "1 2 File Save", "1 4 File Quit"},
       {
           {2, 2, "│ Open │"},
           {3, 0, "  File   ►Edit◄   Help  "},
           {3, 2, "        "},
           {3, 12, "Chosen: Edit Copy"},
           {5, 2, "                │ About │"},
           {6, 0, " ►File◄   Edit    Help  "},
           {6, 12, "Chosen: File Save"},
       }},
  };
  return scenarios;
}

const Scenario& MacroScenario() {
  static const Scenario scenario = {
      "macro",
      false,
      "<alt-=><f9><right><down><down><enter>"
      "<alt--><left><enter><enter>"
      "<f9>"
      "<alt-x>",
      {"2 2 Edit Copy", "1 1 File Open", "2 2 Edit Copy", "1 4 File Quit"},
      {}};
  return scenario;
}

// Title fields on row 0: File 0 to 7, Edit 8 to 15, Help 16 to 23. File's options on rows 2 to 5
// (a separator on 4), Edit's on 2 to 4, Help's About on 2.
const std::vector<Scenario>& MouseScenarios() {
  // A click is two waits, the press and the release: a snapshot each.
  static const std::vector<Scenario> scenarios = {
      {"mouse novice",
       false,
       "<click 0 2><click 2 3>"
       "<click 0 10><click 4 10>"
       "<press L 0 2><move 0 10><move 0 18><release L 2 18>"
       "<click 0 2><click 12 40><click 0 0><click 5 3>",
       {"1 1 File Open", "2 3 Edit Paste", "3 1 Help About", "1 4 File Quit"},
       {
           {1, 0, " ►File◄   Edit    Help  "},
           {2, 0, "┌ File ┐  Edit    Help  "},
           {2, 2, "│ Open │"},
           {5, 12, "Chosen: File Open"},
           {6, 0, "  File  ┌ Edit ┐  Help  "},
           {8, 4, "        │ Paste │"},
           {9, 12, "Chosen: Edit Paste"},
           {10, 0, "┌ File ┐  Edit    Help  "},
           {11, 0, "  File  ┌ Edit ┐  Help  "},
           {11, 2, "        │ Cut   │"},
           {12, 0, "  File    Edit  ┌ Help ┐"},
           {12, 2, "                │ About │"},
           {13, 12, "Chosen: Help About"},
           {16, 0, " ►File◄   Edit    Help  "},
           {16, 1, "        "},
           {18, 0, "┌ File ┐  Edit    Help  "},
       }},
      {"mouse expert",
       true,
       "<click 0 18>"
       "<click 0 2><click 3 3>"
       "<click 24 79><click 0 79><click 24 0><click 0 7><click 24 0><click 0 8><click 4 9>"
       "<click 0 2><click 5 6>",
       {"3 1 Help About", "1 2 File Save", "2 3 Edit Paste", "1 4 File Quit"},
       {
           {2, 12, "Chosen: Help About"},
           {4, 0, "┌ File ┐  Edit    Help  "},
           {7, 12, "Chosen: File Save"},
           {13, 0, " ►File◄   Edit    Help  "},
           {13, 1, "        "},
           {14, 0, "┌ File ┐  Edit    Help  "},
           {16, 0, " ►File◄   Edit    Help  "},
           {16, 1, "        "},
           {18, 0, "  File  ┌ Edit ┐  Help  "},
           {21, 12, "Chosen: Edit Paste"},
       }},
      {"mouse and keys",
       false,
       "<click 0 10><down><enter>"
       "<down><click 3 10>"
       "<click 0 2><alt-x>",
       {"2 2 Edit Copy", "2 2 Edit Copy", "1 4 File Quit"},
       {}},
  };
  return scenarios;
}

Drive::Drive() : root_("torvane-menutest"), c_(root_.path() / "c") {
  fs::create_directories(c_);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "MENUTEST.EXE", c_ / "MENUTEST.EXE");
}

std::vector<std::string> Drive::Choices() const {
  return Lines(test_files::ReadFile(c_ / "CHOICES.TXT"));
}

#ifdef TORVANE_DOSPC
DospcRun RunInDospc(const Drive& drive, const Scenario& scenario, const std::string& adapter,
                    const std::string& options) {
  DospcRun run;
  const fs::path snapshots = drive.root() / "snapshots";
  const fs::path error = drive.root() / "stderr.txt";
  const fs::path cells = drive.root() / "cells.bin";
  std::string command =
      std::string("'") + TORVANE_DOSPC + "' --adapter " + adapter + " " + options + " --cells '" +
      cells.string() + "'" + " --drive 'C=" + drive.c().string() + "' --snapshots '" +
      snapshots.string() + "' --keys '" + scenario.keys + "' 'C:\\MENUTEST.EXE'" +
      (scenario.expert ? " expert" : "") + " >/dev/null 2>'" + error.string() + "' </dev/null";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.error = test_files::ReadFile(error);
  run.snapshots = test_files::Snapshots(snapshots);
  run.cells = test_files::ReadFile(cells);
  return run;
}
#endif

}  // namespace menutest
