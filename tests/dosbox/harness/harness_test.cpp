// The harness on small programs of the real-mode build: HELLO (arguments on the standard error
// stream, exit status = their count) and READKEYS (echoes the key words it reads).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosbox.h"

namespace {
namespace fs = std::filesystem;

class DosboxHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dosbox::Available()) GTEST_SKIP() << "DOSBox or the helper programs are missing";
  }
  // Copies a program of the DOS build into the drive folder.
  void Install(const std::string& name) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / name, drive_.path() / name,
                  fs::copy_options::overwrite_existing);
  }
  dosbox::Scenario OnDriveC(const std::string& command) {
    dosbox::Scenario s;
    s.mounts = {{'C', drive_.path()}};
    s.setup = {"C:"};
    s.command = command;
    return s;
  }
  dosbox::TempDir drive_;
};

TEST_F(DosboxHarness, ComAndExeGetArgumentsAndEndWithTheirStatus) {
  struct Case {
    const char* program;
    const char* arguments;
    int status;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"HELLO.COM", "", 0, {"hello from C:\\HELLO.COM"}},
      {"HELLO.COM",
       "one \"two three\"\tfour",
       3,
       {"hello from C:\\HELLO.COM", "[one]", "[two three]", "[four]"}},
      {"HELLO.EXE", "x", 1, {"hello from C:\\HELLO.EXE", "[x]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    Install(c.program);
    const dosbox::Result r = dosbox::Run(OnDriveC(std::string(c.program) + " " + c.arguments));
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.exitCode, c.status);
    const std::string text = r.Text();
    for (const std::string& line : c.lines)
      EXPECT_NE(text.find(line + "\n"), std::string::npos) << text;
  }
}

TEST_F(DosboxHarness, TypesMoreKeysThanTheBiosBufferHolds) {
  Install("READKEYS.COM");
  dosbox::Scenario s = OnDriveC("READKEYS.COM 19");
  s.keys = dosbox::Keys("abcdefghij");
  s.keys.push_back(dosbox::kPause);
  s.keys.push_back(dosbox::kEnter);
  s.keys.push_back(dosbox::kEscape);
  s.keys.push_back(dosbox::FunctionKey(1));
  s.keys.push_back(dosbox::AltKey('x'));
  for (const dosbox::Key k : dosbox::Keys("A1!?\\")) s.keys.push_back(k);
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 19);
  const std::string text = r.Text();
  EXPECT_NE(text.find("1E61 3062 2E63 2064 1265 2166 2267 2368"), std::string::npos) << text;
  EXPECT_NE(text.find("1769 246A 1C0D 011B 3B00 2D00 1E41 0231"), std::string::npos) << text;
  EXPECT_NE(text.find("0221 353F 2B5C"), std::string::npos) << text;
}

TEST_F(DosboxHarness, SnapshotsShowTheScreenWhileTheProgramWaits) {
  Install("READKEYS.COM");
  dosbox::Scenario s = OnDriveC("READKEYS.COM 3");
  s.keys = {dosbox::kSnapshot, 0x1e61, dosbox::kSnapshot, 0x3062, 0x2e63, dosbox::kSnapshot};
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_EQ(r.snapshots.size(), 2u) << "the third comes after the program stopped reading keys";
  EXPECT_EQ(r.snapshots[0].Text().find("1E61"), std::string::npos) << r.snapshots[0].Text();
  EXPECT_NE(r.snapshots[1].Text().find("1E61\n"), std::string::npos) << r.snapshots[1].Text();
  EXPECT_NE(r.Text().find("1E61 3062 2E63"), std::string::npos) << r.Text();
}

TEST_F(DosboxHarness, EveryMachineShowsItsTextScreen) {
  struct Case {
    dosbox::Machine machine;
    uint8_t mode;
  };
  const Case cases[] = {{dosbox::Machine::kVga, 3},
                        {dosbox::Machine::kEga, 3},
                        {dosbox::Machine::kCga, 3},
                        {dosbox::Machine::kHercules, 7}};
  Install("HELLO.COM");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.machine));
    dosbox::Scenario s = OnDriveC("HELLO.COM m");
    s.machine = c.machine;
    const dosbox::Result r = dosbox::Run(s);
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.videoMode, c.mode);
    EXPECT_EQ(r.lines[0].substr(0, 23), "hello from C:\\HELLO.COM");
    EXPECT_EQ(r.lines[1].substr(0, 3), "[m]");
    EXPECT_EQ(r.Attribute(0, 0), 0x07);
    EXPECT_EQ(r.cursorRow, 2);
  }
}

TEST_F(DosboxHarness, RunsFromAFloppyDrive) {
  Install("HELLO.EXE");
  dosbox::Scenario s;
  s.mounts = {{'A', drive_.path(), true}};
  s.command = "A:\\HELLO.EXE 1 2";
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.Text().find("hello from A:\\HELLO.EXE"), std::string::npos) << r.Text();
}

TEST_F(DosboxHarness, AHungProgramEndsTheRunAtTheTimeout) {
  Install("READKEYS.COM");
  dosbox::Scenario s = OnDriveC("READKEYS.COM 1");
  s.timeout = std::chrono::seconds(3);
  const auto start = std::chrono::steady_clock::now();
  const dosbox::Result r = dosbox::Run(s);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
