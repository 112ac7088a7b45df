// The environment: names read from the block DOS gave the program, and the program's own list
// that PutEnv changes without touching that block.
#include <gtest/gtest.h>

#include <string>

#include "layouts/dos.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime_fixture.h"

namespace {

class Environment : public RuntimeTest {
 protected:
  std::string Value(const char* name) {
    const char* value = rt::GetEnv(name);
    return value == nullptr ? "(none)" : value;
  }
  // The strings of the block DOS gave the program.
  std::string Block() {
    return EnvironmentStrings(
        platform::PeekWord(platform::PspSegment(), layout::psp::kEnvironment));
  }
};

TEST_F(Environment, ReadsNamesFromTheBlock) {
  EXPECT_EQ(Value("COMSPEC"), "Z:\\COMMAND.COM");
  EXPECT_EQ(Value("PATH"), "C:\\");
  for (const char* name : {"comspec", "COMSPE", "COMSPEC=", "", "NOSUCH"})
    EXPECT_EQ(Value(name), "(none)") << name;
}

TEST_F(Environment, PutEnvAddsReplacesAndRemoves) {
  const std::string block = Block();
  EXPECT_EQ(rt::PutEnv("TRV=one"), 0);
  EXPECT_EQ(Value("TRV"), "one");
  EXPECT_EQ(rt::PutEnv("TRV=two"), 0);
  EXPECT_EQ(Value("TRV"), "two");
  EXPECT_EQ(rt::PutEnv("COMSPEC=C:\\COMMAND.COM"), 0);
  EXPECT_EQ(Value("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(rt::PutEnv("PATH="), 0);
  EXPECT_EQ(Value("PATH"), "(none)");
  EXPECT_EQ(rt::PutEnv("NEVER="), 0) << "removing a missing name is no failure";
  EXPECT_EQ(Value("TRV"), "two");
  EXPECT_EQ(Block(), block) << "the block DOS gave stays as it was";
}

TEST_F(Environment, RefusesEntriesWithoutAName) {
  for (const char* entry : {"NOEQUALS", "=value", ""}) EXPECT_EQ(rt::PutEnv(entry), -1) << entry;
  EXPECT_EQ(rt::PutEnv(nullptr), -1);
}

TEST_F(Environment, GrowsItsListAsEntriesAreAdded) {
  static std::string entries[40];
  for (int i = 0; i < 40; ++i) {
    entries[i] = "NAME" + std::to_string(i) + "=" + std::to_string(i * 7);
    ASSERT_EQ(rt::PutEnv(entries[i].c_str()), 0) << i;
  }
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(Value(("NAME" + std::to_string(i)).c_str()), std::to_string(i * 7));
  EXPECT_EQ(Value("COMSPEC"), "Z:\\COMMAND.COM");
}

TEST_F(Environment, NoMemoryForTheListIsAFailureNotADamage) {
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(rt::GetEnv("COMSPEC"), nullptr);
  EXPECT_EQ(rt::PutEnv("A=1"), -1);
  rt::FailAllocationsAfter(-1);
  EXPECT_EQ(Value("COMSPEC"), "Z:\\COMMAND.COM");
  static std::string entries[20];
  rt::FailAllocationsAfter(0);  // the list is full after its spare entries: growing needs memory
  int added = 0;
  for (int i = 0; i < 20; ++i) {
    entries[i] = "GROW" + std::to_string(i) + "=x";
    if (rt::PutEnv(entries[i].c_str()) == 0) ++added;
  }
  rt::FailAllocationsAfter(-1);
  EXPECT_LT(added, 20);
  for (int i = 0; i < added; ++i) EXPECT_EQ(Value(("GROW" + std::to_string(i)).c_str()), "x");
  EXPECT_EQ(Value(("GROW" + std::to_string(added)).c_str()), "(none)");
  EXPECT_TRUE(rt::HeapIsSound());
}

}  // namespace
