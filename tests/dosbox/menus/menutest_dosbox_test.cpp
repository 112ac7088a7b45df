// MENUTEST.EXE in DOSBox: the key scenarios of the dospc test give the same choices on a VGA and
// on a Hercules card, and a dropped box has the looks of a colour and of a monochrome display.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dosbox.h"
#include "menutest_run.h"
#include "pc/keys/key_script.h"

namespace menutest {
namespace {

struct Machine {
  dosbox::Machine machine;
  const char* name;
  bool monochrome;
};

void PrintTo(const Machine& machine, std::ostream* os) {
  *os << machine.name;
}

// The keys of a dospc key script, with a snapshot taken while the program waits for key
// `snapshotBefore` (from 0; -1 for none).
std::vector<dosbox::Key> Keys(const char* script, int snapshotBefore = -1) {
  std::string error;
  auto groups = pc::ParseKeyScript(script, &error);
  EXPECT_TRUE(groups) << error;
  std::vector<dosbox::Key> keys;
  if (!groups) return keys;
  for (const pc::KeyGroup& group : *groups) {
    for (const pc::KeyStroke& stroke : group) {
      if (static_cast<int>(keys.size()) == snapshotBefore) keys.push_back(dosbox::kSnapshot);
      keys.push_back(stroke.key);
    }
  }
  return keys;
}

class MenuTestInDosbox : public testing::TestWithParam<Machine> {
 protected:
  void SetUp() override {
    if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  }

  dosbox::Result Run(const Drive& drive, const Scenario& scenario, int snapshotBefore = -1) {
    dosbox::Scenario s;
    s.machine = GetParam().machine;
    s.mounts = {{'C', drive.c()}};
    s.setup = {"C:"};
    s.keys = Keys(scenario.keys, snapshotBefore);
    s.command = std::string("C:\\MENUTEST.EXE") + (scenario.expert ? " expert" : "");
    return dosbox::Run(s);
  }
};

TEST_P(MenuTestInDosbox, TheSameChoicesAsInDospc) {
  std::vector<Scenario> scenarios = Scenarios();
  scenarios.push_back(MacroScenario());
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    Drive drive;
    const dosbox::Result r = Run(drive, scenario);
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.exitCode, 0) << r.log;
    std::vector<std::string> expected = scenario.choices;
    expected.push_back("END heap sound");
    EXPECT_EQ(drive.Choices(), expected);
  }
}

// The File box of the novice walk, down on its first option.
TEST_P(MenuTestInDosbox, ABoxInTheLookOfTheDisplay) {
  Drive drive;
  const dosbox::Result r = Run(drive, Scenarios()[0], 1);
  ASSERT_TRUE(r.finished) << r.log;
  ASSERT_EQ(r.snapshots.size(), 1u) << r.log;
  const dosbox::Screen& box = r.snapshots[0];
  const bool mono = GetParam().monochrome;
  const std::string corners = mono ? "  File  " : "\xDA File \xBF";
  EXPECT_EQ(box.lines[0].substr(0, 24), corners + "  Edit    Help  ");
  EXPECT_EQ(box.lines[1].substr(0, 9), "\xB3      \xC0\xBF");
  EXPECT_EQ(box.lines[2].substr(0, 8), "\xB3 Open \xB3");
  EXPECT_EQ(box.lines[4].substr(0, 8), "\xB3 ---- \xB3");
  const uint8_t bar = mono ? 0x78 : 0x70;
  const uint8_t normal = mono ? 0x0F : 0x70;
  const uint8_t highlight = mono ? 0x78 : 0x0F;
  EXPECT_EQ(box.Attribute(0, 40), bar);
  EXPECT_EQ(box.Attribute(0, 3), bar);
  EXPECT_EQ(box.Attribute(2, 0), normal);
  for (int column = 1; column <= 6; ++column) EXPECT_EQ(box.Attribute(2, column), highlight);
  EXPECT_EQ(box.Attribute(3, 2), normal);
}

constexpr Machine kMachines[] = {{dosbox::Machine::kVga, "vgaonly", false},
                                 {dosbox::Machine::kHercules, "hercules", true}};

std::string MachineName(const testing::TestParamInfo<Machine>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Machines, MenuTestInDosbox, testing::ValuesIn(kMachines), MachineName);

}  // namespace
}  // namespace menutest
