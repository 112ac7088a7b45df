// The terminal's mouse: reports turned on when the run starts (with a driver to feed) and off
// again when it ends, and a report the terminal sends reaching the driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/terminal/terminal.h"
#include "platform/seam.h"
#include "test_files.h"
#include "virtual_pc.h"

namespace {

using pc::TerminalFrontEnd;

class TerminalMouseTest : public VirtualPcTest {
 protected:
  // Runs the front-end over a pipe of `sent`, polling once, and gives what it wrote.
  std::string Run(const std::string& sent) {
    const std::string file = (scratch_.path() / "written.txt").string();
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(write(pipeEnds[1], sent.data(), sent.size()), ssize_t(sent.size()));
    int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
      TerminalFrontEnd terminal(pipeEnds[0], out);
      terminal.Start(machine(), dos());
      terminal.OnWait(machine(), false);
      terminal.Finish(machine(), dos(), 0);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    close(out);
    return test_files::ReadFile(file);
  }
  const test_files::ScratchFolder scratch_{"terminal-mouse"};
  platform::Registers Mouse(uint16_t ax) {
    platform::Registers r{};
    r.ax = ax;
    platform::Interrupt(0x33, r);
    return r;
  }
};

TEST_F(TerminalMouseTest, OnForTheRunAndOffAtItsEnd) {
  Mouse(0x0000);
  const std::string written = Run("\x1b[<0;11;6M");
  const size_t on = written.find(TerminalFrontEnd::kMouseOn);
  const size_t off = written.rfind(TerminalFrontEnd::kMouseOff);
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  const platform::Registers at = Mouse(0x0003);
  EXPECT_EQ(at.bx, 1);
  EXPECT_EQ(at.cx, 80);
  EXPECT_EQ(at.dx, 40);
  EXPECT_TRUE(machine().keyboard().Empty()) << "the report typed keys";
}

TEST_F(TerminalMouseTest, NeverOnWithoutADriver) {
  VirtualPcOptions o;
  o.mouse = false;
  Boot(o);
  const std::string written = Run("\x1b[<0;11;6Ma");
  EXPECT_EQ(written.find(TerminalFrontEnd::kMouseOn), std::string::npos);
  EXPECT_EQ(machine().keyboard().Count(), 1) << "only the key after the report";
}

}  // namespace
