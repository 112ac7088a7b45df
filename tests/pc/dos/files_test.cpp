// Files through handles: create, write, read, seek, close, delete, rename, attributes.
#include <gtest/gtest.h>

#include "dos_test.h"

namespace {

class FilesTest : public VirtualPcTest {};

TEST_F(FilesTest, CreateWriteReadBack) {
  auto made = Dos21({.ax = 0x3C00}, "C:\\HELLO.TXT");
  ASSERT_FALSE(made.carry);
  uint16_t handle = made.regs.ax;
  const char text[] = "hello";
  platform::NearBuffer out(text, 5);
  auto written =
      Dos21({.ax = 0x4000, .bx = handle, .cx = 5, .dx = out.offset(), .ds = out.segment()});
  ASSERT_FALSE(written.carry);
  EXPECT_EQ(written.regs.ax, 5);
  EXPECT_FALSE(Dos21({.ax = 0x3E00, .bx = handle}).carry);
  EXPECT_EQ(ReadFile('C', "HELLO.TXT"), "hello");
}

}  // namespace
