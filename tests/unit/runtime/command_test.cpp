// The command runner on the virtual PC: the command processor with /C through EXEC, with the
// program's own environment; the 123-character limit, and the failures that give -1.
#include <gtest/gtest.h>

#include <string>

#include "layouts/flags.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime_fixture.h"

namespace {

class CommandRunner : public RuntimeTest {
 protected:
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& e : machine().events()) {
      if (e.rfind("exec: ", 0) == 0) out.push_back(e.substr(6));
    }
    return out;
  }
};

TEST_F(CommandRunner, RunsTheCommandThroughTheCommandProcessor) {
  WriteFile('C', "A.TXT", "copied");
  EXPECT_EQ(rt::RunCommand("copy C:\\A.TXT C:\\B.TXT >nul:"), 0);
  EXPECT_EQ(ReadFile('C', "B.TXT"), "copied");
  EXPECT_EQ(Commands(), std::vector<std::string>{"copy C:\\A.TXT C:\\B.TXT >nul:"});
}

TEST_F(CommandRunner, ShrinksTheProgramAndGivesTheChildItsEnvironment) {
  static const char entry[] = "TRV=child sees this";
  ASSERT_EQ(rt::PutEnv(entry), 0);
  ASSERT_EQ(rt::PutEnv("PATH="), 0);
  EXPECT_EQ(rt::RunCommand("rem"), 0);
  int shrink = -1, exec = -1, release = -1;
  uint16_t environment = 0;
  const auto calls = Interrupts(0x21);
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].ah() == 0x4a && calls[i].es == platform::PspSegment() && shrink < 0)
      shrink = static_cast<int>(i);
    if (calls[i].ax == 0x4b00) exec = static_cast<int>(i);
    if (calls[i].ah() == 0x49) {
      release = static_cast<int>(i);
      environment = calls[i].es;
    }
  }
  ASSERT_GE(shrink, 0);
  ASSERT_GT(exec, shrink) << "the block is shrunk before EXEC";
  ASSERT_GT(release, exec) << "the child's environment is given back after it";
  EXPECT_EQ(EnvironmentStrings(environment), "COMSPEC=Z:\\COMMAND.COM|TRV=child sees this");
}

TEST_F(CommandRunner, ACommandOf123CharactersFitsAnd124DoNot) {
  const std::string longest = "rem " + std::string(119, 'x');
  ASSERT_EQ(longest.size(), 123u);
  EXPECT_EQ(rt::RunCommand(longest.c_str()), 0);
  EXPECT_EQ(rt::RunCommand((longest + "x").c_str()), -1);
  EXPECT_EQ(Commands(), std::vector<std::string>{longest}) << "the 124 never reached EXEC";
}

TEST_F(CommandRunner, FailsWithoutAStartableCommandProcessor) {
  struct Case {
    const char* entry;
    const char* why;
  };
  const Case cases[] = {
      {"COMSPEC=", "no command processor variable"},
      {"COMSPEC=C:\\NOSUCH\\SHELL.COM", "a command processor that is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(rt::PutEnv(c.entry), 0);
    EXPECT_EQ(rt::RunCommand("rem"), -1);
  }
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(rt::RunCommand(nullptr), -1);
}

TEST_F(CommandRunner, FailsWhenDosHasNoMemoryForTheChildsEnvironment) {
  platform::Registers regs{};
  regs.ax = 0x4800;
  regs.bx = 0xffff;
  platform::Interrupt(0x21, regs);  // fails, telling the largest block
  regs.ax = 0x4800;
  ASSERT_EQ(platform::Interrupt(0x21, regs) & layout::flags::kCarry, 0);
  const uint16_t everything = regs.ax;
  EXPECT_EQ(rt::RunCommand("rem"), -1);
  EXPECT_TRUE(Commands().empty());
  regs = platform::Registers{};
  regs.ax = 0x4900;
  regs.es = everything;
  platform::Interrupt(0x21, regs);
  EXPECT_EQ(rt::RunCommand("rem"), 0);
}

}  // namespace
