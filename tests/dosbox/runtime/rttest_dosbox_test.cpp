// RTTEST.EXE run in DOSBox: every check of the runtime passes there, and the exit status and
// the flush at exit reach DOS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosbox.h"

namespace {
namespace fs = std::filesystem;

using test_files::ReadFile;

class RuntimeInDosbox : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!dosbox::Available()) GTEST_SKIP() << "DOSBox or the helper programs are missing";
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / GetParam(), drive_.path() / GetParam());
  }
  dosbox::Result RunOnC(const std::string& command) {
    dosbox::Scenario s;
    s.mounts = {{'C', drive_.path()}};
    s.setup = {"C:"};
    s.command = command;
    return dosbox::Run(s);
  }
  dosbox::TempDir drive_;
};

TEST_P(RuntimeInDosbox, EveryCheckPasses) {
  const dosbox::Result r = RunOnC(GetParam());
  ASSERT_TRUE(r.finished) << r.log;
  const std::string log = ReadFile(drive_.path() / "RTTEST.LOG");
  EXPECT_EQ(r.exitCode, 0) << log << r.Text();
  EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
  EXPECT_NE(log.find("RTTEST: failures 0"), std::string::npos) << log;
  EXPECT_NE(r.Text().find("RTTEST: failures 0"), std::string::npos) << r.Text();
}

TEST_P(RuntimeInDosbox, ExitStatusReachesDosAndStreamsAreFlushed) {
  for (const int status : {0, 1, 42, 255}) {
    SCOPED_TRACE(status);
    const dosbox::Result r =
        RunOnC(std::string(GetParam()) + " exit " + std::to_string(status) + " FLUSHED.TXT");
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.exitCode, status);
    EXPECT_EQ(ReadFile(drive_.path() / "FLUSHED.TXT"), "flushed");
  }
}

TEST_P(RuntimeInDosbox, CtrlBreakEntryRunsTheRoutineAndKeepsTheRegisters) {
  const dosbox::Result r = RunOnC(std::string(GetParam()) + " break");
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 0) << "10 + the routine's runs, + 100 when a register changed";
}

INSTANTIATE_TEST_SUITE_P(
    Models, RuntimeInDosbox, ::testing::Values("RTTEST.EXE", "RTSMALL.EXE"), [](const auto& test) {
      return std::string(test.param).substr(0, std::string(test.param).find('.'));
    });

}  // namespace
