// The resident programs on the CPUs of --cpu: FASTVIDE takes a 386 and refuses an 8086 and a 286
// before it hooks anything; INT7FSTU is 8086 code and installs on all three.
#include <gtest/gtest.h>

#include "layouts/dos.h"
#include "resident_pc.h"

namespace resident_test {
namespace {

class ResidentCpuTest : public ResidentPcTest {};

TEST_F(ResidentCpuTest, FastvideoRefusesAnyCpuBeforeA386) {
  const pc::CpuModel cpus[] = {pc::CpuModel::k8086, pc::CpuModel::k286, pc::CpuModel::k386};
  for (const pc::CpuModel cpu : cpus) {
    SCOPED_TRACE(testing::Message() << "CPU " << int(cpu));
    Boot({.cpu = cpu});
    const pc::FarPtr before = machine().Vector(0x10);
    const ProgramEnd end = RunDosProgram("FASTVIDE.COM");
    EXPECT_EQ(end.stop, pc::Stop::kExit);
    if (cpu == pc::CpuModel::k386) {
      EXPECT_EQ(end.status, 0);
      EXPECT_NE(machine().Vector(0x10), before);
      continue;
    }
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.output, "This program needs an 80386 or later.\r\n");
    EXPECT_EQ(machine().Vector(0x10), before);
    EXPECT_EQ(BlockOf(end.psp).owner, 0);  // nothing of it stays
  }
}

TEST_F(ResidentCpuTest, Int7fStubInstallsOnEachCpu) {
  for (const pc::CpuModel cpu : {pc::CpuModel::k8086, pc::CpuModel::k286, pc::CpuModel::k386}) {
    SCOPED_TRACE(testing::Message() << "CPU " << int(cpu));
    Boot({.cpu = cpu});
    const ProgramEnd end = RunDosProgram("INT7FSTU.EXE");
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.output, "");
    EXPECT_EQ(machine().Vector(0x7F),
              (pc::FarPtr{uint16_t(end.psp + layout::psp::kParagraphs), 0x001E}));
  }
}

}  // namespace
}  // namespace resident_test
