// SHEETTST.EXE in DOSBox: each scenario's keys typed as the program reads them, on the vgaonly
// and hercules machines, must give the answers dospc gives.
#include <gtest/gtest.h>

#include <string>

#include "dosbox.h"
#include "sheettest_run.h"

namespace {

using sheettest::Scenario;

struct MachineCase {
  dosbox::Machine machine;
  const char* dospcAdapter;  // the same kind of display in dospc
  const char* name;
};

constexpr MachineCase kMachines[] = {
    {dosbox::Machine::kVga, "vga", "vgaonly"},
    {dosbox::Machine::kHercules, "mda", "hercules"},
};

class SheetProgramInDosBox : public testing::TestWithParam<Scenario> {};

TEST_P(SheetProgramInDosBox, SameAnswersAsInDospc) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  for (const MachineCase& m : kMachines) {
    sheettest::Drive inDospc;
    sheettest::DospcRun ran = sheettest::RunInDospc(inDospc, GetParam(), m.dospcAdapter);
    ASSERT_EQ(ran.status, 0) << ran.error;
    ASSERT_EQ(inDospc.Results(), GetParam().expected) << m.name;

    sheettest::Drive inDosBox;
    dosbox::Scenario s;
    s.machine = m.machine;
    s.mounts = {{'C', inDosBox.path()}};
    s.setup = {"C:"};
    s.keys = dosbox::Keys(GetParam().typed);
    s.command = "C:\\SHEETTST.EXE " + std::to_string(GetParam().style);
    dosbox::Result r = dosbox::Run(s);
    ASSERT_TRUE(r.finished) << m.name << "\n" << r.log;
    EXPECT_EQ(r.exitCode, 0) << m.name << "\n" << r.log;
    EXPECT_EQ(inDosBox.Results(), inDospc.Results()) << m.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SheetProgramInDosBox, testing::ValuesIn(sheettest::Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
