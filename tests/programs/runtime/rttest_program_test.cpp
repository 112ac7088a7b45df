// RTTEST.EXE run in dospc, headless: every check of the runtime passes in the virtual PC, and
// the exit status, the flush at exit and the Ctrl-Break entry behave as in DOSBox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dospc/session.h"
#include "test_files.h"

namespace {
namespace fs = std::filesystem;

using test_files::ReadFile;

// Each check runs in each format: the tiny model's .COM and .EXE (RTTEST.COM, RTTEST.EXE) and the
// small model's .EXE (RTSMALL.EXE).
class RuntimeInDospc : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / GetParam(), drive_ / GetParam());
  }
  pc::RunResult Run(std::vector<std::string> args, pc::CpuModel cpu = pc::CpuModel::k386) {
    pc::RunOptions options;
    options.cpu = cpu;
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

// The start-up code's first check: on an 8086 or a 286 the program says it needs a 386 and ends
// with status 1 before it does anything else (the exit it is asked for would flush a file).
TEST_P(RuntimeInDospc, NeedsA386) {
  struct Case {
    pc::CpuModel cpu;
    bool runs;
  };
  const Case cases[] = {
      {pc::CpuModel::k8086, false}, {pc::CpuModel::k286, false}, {pc::CpuModel::k386, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "CPU " << int(c.cpu));
    fs::remove(drive_ / "FLUSHED.TXT");
    const pc::RunResult r = Run({"exit", "7", "FLUSHED.TXT"}, c.cpu);
    ASSERT_NE(r.dos, nullptr) << r.error;
    EXPECT_EQ(r.status, c.runs ? 7 : 1) << r.error;
    EXPECT_EQ(r.dos->standardError(), c.runs ? "" : "This program needs an 80386 or later.\r\n");
    EXPECT_EQ(fs::exists(drive_ / "FLUSHED.TXT"), c.runs);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RuntimeInDospc,
                         ::testing::Values("RTTEST.COM", "RTTEST.EXE", "RTSMALL.EXE"),
                         [](const auto& test) {
                           std::string name = test.param;
                           name[name.find('.')] = '_';
                           return name;
                         });

}  // namespace
