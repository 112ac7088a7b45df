// RTTEST.EXE run in dospc, headless: every check of the runtime passes in the virtual PC, and
// the exit status, the flush at exit and the Ctrl-Break entry behave as in DOSBox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/session.h"
#include "test_files.h"

namespace {
namespace fs = std::filesystem;

using test_files::ReadFile;

// Each check runs in both memory models: tiny (RTTEST.EXE) and small (RTSMALL.EXE).
class RuntimeInDospc : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / GetParam(), drive_ / GetParam());
  }
  pc::RunResult Run(std::vector<std::string> args) {
    pc::RunOptions options;
    options.program = std::string("C:\\") + GetParam();
    options.args = std::move(args);
    pc::DriveConfig c;
    c.letter = 'C';
    c.folders = {drive_};
    options.drives = {c};
    options.cwd = "C:\\";
    options.keys = "";
    return pc::Run(options);
  }
  const test_files::ScratchFolder scratch_{"rttest"};
  const fs::path& drive_ = scratch_.path();
};

TEST_P(RuntimeInDospc, EveryCheckPasses) {
  const pc::RunResult r = Run({});
  const std::string log = ReadFile(drive_ / "RTTEST.LOG");
  EXPECT_EQ(r.status, 0) << r.error << log;
  EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
  EXPECT_NE(log.find("RTTEST: failures 0"), std::string::npos) << log;
  ASSERT_NE(r.dos, nullptr);
  EXPECT_NE(r.dos->standardError().find("RTTEST: failures 0\r\n"), std::string::npos);
}

TEST_P(RuntimeInDospc, ExitStatusAndTheFlushAtExit) {
  for (const int status : {0, 1, 42, 255}) {
    SCOPED_TRACE(status);
    const pc::RunResult r = Run({"exit", std::to_string(status), "FLUSHED.TXT"});
    EXPECT_EQ(r.status, status) << r.error;
    EXPECT_EQ(ReadFile(drive_ / "FLUSHED.TXT"), "flushed");
  }
}

TEST_P(RuntimeInDospc, CtrlBreakEntryRunsTheRoutineAndKeepsTheRegisters) {
  const pc::RunResult r = Run({"break"});
  EXPECT_EQ(r.status, 0) << r.error << " (10 + the routine's runs, + 100 when a register changed)";
}

INSTANTIATE_TEST_SUITE_P(
    Models, RuntimeInDospc, ::testing::Values("RTTEST.EXE", "RTSMALL.EXE"), [](const auto& info) {
      return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

}  // namespace
