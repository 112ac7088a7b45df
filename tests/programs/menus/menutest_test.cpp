// MENUTEST.EXE in dospc: each key scenario gives its choices, the screen at each key shows the
// bar and the boxes, and MenuTerm leaves the heap sound; on a colour and a monochrome adapter.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "menutest_run.h"

namespace menutest {
namespace {

struct Adapter {
  const char* name;  // dospc's --adapter
  bool monochrome;
};

void PrintTo(const Adapter& adapter, std::ostream* os) {
  *os << adapter.name;
}

// The title of a dropped box has no corners on a monochrome display.
std::string OnAdapter(const Shows& shows, bool monochrome) {
  std::string text = shows.text;
  if (!monochrome || shows.row != 0) return text;
  for (const std::string corner : {"┌", "┐"}) {
    for (size_t at; (at = text.find(corner)) != std::string::npos;)
      text.replace(at, corner.size(), 1, ' ');
  }
  return text;
}

std::string Row(const std::string& screen, int row) {
  const std::vector<std::string> rows = Lines(screen);
  return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : "(no such row)";
}

// Runs the scenario and checks its choices and screens; the run, for more checks.
DospcRun Check(const Scenario& scenario, const Adapter& adapter) {
  SCOPED_TRACE(std::string(scenario.name) + " on " + adapter.name);
  Drive drive;
  const DospcRun run = RunInDospc(drive, scenario, adapter.name);
  EXPECT_EQ(run.status, 0) << run.error;
  std::vector<std::string> expected = scenario.choices;
  expected.push_back("END heap sound");
  EXPECT_EQ(drive.Choices(), expected);
  for (const Shows& shows : scenario.shows) {
    if (shows.snapshot > static_cast<int>(run.snapshots.size())) {
      ADD_FAILURE() << "no snapshot " << shows.snapshot;
      break;
    }
    const std::string row = Row(run.snapshots[static_cast<size_t>(shows.snapshot - 1)], shows.row);
    const std::string text = OnAdapter(shows, adapter.monochrome);
    EXPECT_EQ(row.substr(0, text.size()), text)
        << "snapshot " << shows.snapshot << ", row " << shows.row << ":\n"
        << run.snapshots[static_cast<size_t>(shows.snapshot - 1)];
  }
  return run;
}

constexpr Adapter kAdapters[] = {{"vga", false}, {"mda", true}};

class MenuTestProgram : public testing::TestWithParam<Adapter> {};

TEST_P(MenuTestProgram, NoviceExpertAndHotKeyWalks) {
  for (const Scenario& scenario : Scenarios()) Check(scenario, GetParam());
}

// Alt = asks for the key to define on the status line, the recording shows its end key there,
// and after Alt - the recorded walk replays from F9 and makes the same choice again.
TEST_P(MenuTestProgram, AMacroRecordedInTheMenusReplays) {
  const DospcRun run = Check(MacroScenario(), GetParam());
  // One snapshot per key typed: the replayed keys come from the macro, not the keyboard.
  ASSERT_EQ(run.snapshots.size(), 12u);
  auto status = [&run](int snapshot) { return Row(run.snapshots[size_t(snapshot - 1)], 24); };
  EXPECT_EQ(status(1).find("Press"), std::string::npos);
  EXPECT_NE(status(2).find(" Press the key you want to define "), std::string::npos) << status(2);
  for (int snapshot = 3; snapshot <= 7; ++snapshot) {
    EXPECT_NE(status(snapshot).find(" To end macro press Alt - "), std::string::npos)
        << snapshot << ": " << status(snapshot);
  }
  EXPECT_EQ(status(8).find("macro"), std::string::npos) << "Alt - ended the recording";
  EXPECT_EQ(Row(run.snapshots[11], 12).substr(0, 17), "Chosen: Edit Copy") << "after the replay";
}

TEST_P(MenuTestProgram, MouseWalks) {
  for (const Scenario& scenario : MouseScenarios()) Check(scenario, GetParam());
}

// Without a driver the keyboard walk is the same, screen for screen; so is it with one.
TEST_P(MenuTestProgram, TheKeyboardWalkIsTheSameWithAndWithoutAMouseDriver) {
  const Scenario& walk = Scenarios()[0];
  Drive with;
  Drive without;
  const DospcRun mouse = RunInDospc(with, walk, GetParam().name);
  const DospcRun none = RunInDospc(without, walk, GetParam().name, "--no-mouse");
  EXPECT_EQ(none.status, 0) << none.error;
  EXPECT_EQ(with.Choices(), without.Choices());
  EXPECT_EQ(mouse.snapshots, none.snapshots);
}

// A walk stopped with a box dropped by the mouse, against the same box dropped by the
// keyboard: the text buffers differ only in the pointer's cell, its attribute as the driver's
// default masks make it (ANDed with 77h, XORed with 77h), its character kept.
TEST_P(MenuTestProgram, TheOnlyCellAMouseWalkLeavesIsThePointers) {
  const Scenario byMouse = {
      "mouse", false, "<click 0 3><click 0 11><click 3 12><click 0 11>", {}, {}};
  const Scenario byKeys = {"keys", false, "<right><down><down><enter><down>", {}, {}};
  Drive mouseDrive;
  Drive keysDrive;
  const DospcRun mouse = RunInDospc(mouseDrive, byMouse, GetParam().name);
  const DospcRun keys = RunInDospc(keysDrive, byKeys, GetParam().name);
  ASSERT_EQ(mouse.cells.size(), 4000u);
  ASSERT_EQ(keys.cells.size(), 4000u);
  EXPECT_EQ(mouseDrive.Choices(), keysDrive.Choices());
  const size_t pointer = 2 * (0 * 80 + 11);
  for (size_t at = 0; at < 4000; ++at) {
    if (at == pointer + 1) {
      EXPECT_EQ(uint8_t(mouse.cells[at]), uint8_t((keys.cells[at] & 0x77) ^ 0x77));
    } else {
      EXPECT_EQ(mouse.cells[at], keys.cells[at])
          << "row " << at / 160 << ", column " << at % 160 / 2;
    }
  }
}

std::string AdapterName(const testing::TestParamInfo<Adapter>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Adapters, MenuTestProgram, testing::ValuesIn(kAdapters), AdapterName);

}  // namespace
}  // namespace menutest
