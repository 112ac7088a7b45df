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
      text.replace(at, corner.size(), " ");
  }
  return text;
}

std::string Row(const std::string& screen, int row) {
  const std::vector<std::string> rows = Lines(screen);
  return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : "(no such row)";
}

void Check(const Scenario& scenario, const Adapter& adapter) {
  SCOPED_TRACE(std::string(scenario.name) + " on " + adapter.name);
  Drive drive;
  const DospcRun run = RunInDospc(drive, scenario, adapter.name);
  ASSERT_EQ(run.status, 0) << run.error;
  std::vector<std::string> expected = scenario.choices;
  expected.push_back("END heap sound");
  EXPECT_EQ(drive.Choices(), expected);
  for (const Shows& shows : scenario.shows) {
    ASSERT_LE(shows.snapshot, static_cast<int>(run.snapshots.size()));
    const std::string row = Row(run.snapshots[static_cast<size_t>(shows.snapshot - 1)], shows.row);
    const std::string text = OnAdapter(shows, adapter.monochrome);
    EXPECT_EQ(row.substr(0, text.size()), text)
        << "snapshot " << shows.snapshot << ", row " << shows.row << ":\n"
        << run.snapshots[static_cast<size_t>(shows.snapshot - 1)];
  }
}

constexpr Adapter kAdapters[] = {{"vga", false}, {"mda", true}};

class MenuTestProgram : public testing::TestWithParam<Adapter> {};

TEST_P(MenuTestProgram, NoviceExpertAndHotKeyWalks) {
  for (const Scenario& scenario : Scenarios()) Check(scenario, GetParam());
}

std::string AdapterName(const testing::TestParamInfo<Adapter>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Adapters, MenuTestProgram, testing::ValuesIn(kAdapters), AdapterName);

}  // namespace
}  // namespace menutest
