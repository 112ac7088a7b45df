// The library under the stub: its multitasker test sees the signature, and ScnInit then sends
// the screen output through INT 10h. The library runs natively over the host seam, on the machine
// where DOS ran the real INT7FSTU.EXE; with fastvideo also resident, those INT 10h calls are the
// ones fastvideo serves.
#include <gtest/gtest.h>

#include "lib/screen/screen.h"
#include "resident_pc.h"

namespace resident_test {
namespace {

class MultitaskerTest : public ResidentPcTest {
 protected:
  // Calls of INT 10h function `ah` the library issued.
  size_t LibraryVideoCalls(uint8_t ah) {
    size_t n = 0;
    for (const pc::InterruptRecord& r : Interrupts(0x10)) n += (r.native && r.ah() == ah);
    return n;
  }
};

TEST_F(MultitaskerTest, WithoutTheStubThereIsNoMultitaskerAndOutputGoesToVideoMemory) {
  EXPECT_FALSE(MultiTasking());
  ScnInit();
  EXPECT_FALSE(ScnGetBios());
  ForgetLogs();
  ScnPosition(3, 4);
  ScnOutS("Hi");
  EXPECT_EQ(LibraryVideoCalls(0x09), 0u);
  EXPECT_EQ(CellAt(3, 4).character, 'H');
}

TEST_F(MultitaskerTest, WithTheStubMultiTaskingIsTrueAndOutputBecomesBiosCalls) {
  RunDosProgram("INT7FSTU.EXE");
  EXPECT_TRUE(MultiTasking());
  ScnInit();
  EXPECT_TRUE(UseBios);
  ForgetLogs();
  ScnPosition(3, 4);
  ScnOutS("Hi");
  EXPECT_EQ(LibraryVideoCalls(0x09), 2u);
  EXPECT_GE(LibraryVideoCalls(0x02), 2u);
  EXPECT_EQ(CellAt(3, 4).character, 'H');
  EXPECT_EQ(CellAt(3, 5).character, 'i');
}

TEST_F(MultitaskerTest, WithBothResidentFastvideoServesTheLibrarysBiosOutput) {
  RunDosProgram("INT7FSTU.EXE");
  RunDosProgram("FASTVIDE.COM");
  ScnInit();
  ASSERT_TRUE(UseBios);
  ForgetLogs();
  ScnPosition(6, 7);
  ScnOutS("Ok");
  // fastvideo wrote the cells and only forwarded the cursor moves: no INT 10h reached the BIOS
  // from fastvideo for the writes.
  EXPECT_EQ(LibraryVideoCalls(0x09), 2u);
  EXPECT_EQ(CellAt(6, 7).character, 'O');
  EXPECT_EQ(CellAt(6, 8).character, 'k');
  size_t fromFastvideo = 0;
  for (const pc::InterruptRecord& r : Interrupts(0x10)) fromFastvideo += !r.native;
  EXPECT_EQ(fromFastvideo, LibraryVideoCalls(0x02)) << "each forwarded 02h, nothing else";
}

}  // namespace
}  // namespace resident_test
