// DOSCALLS.COM in dospc, headless: every check of each group of INT 21h functions passes, on a
// fresh drive C: for each group.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doscalls_groups.h"
#include "pc/dospc/session.h"
#include "test_files.h"

namespace {
namespace fs = std::filesystem;

class DosCallsInDospc : public ::testing::TestWithParam<const char*> {};

TEST_P(DosCallsInDospc, EveryCheckPasses) {
  const test_files::ScratchFolder drive("doscalls");
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "DOSCALLS.COM", drive.path() / "DOSCALLS.COM");
  pc::RunOptions options;
  options.program = "C:\\DOSCALLS.COM";
  options.args = {GetParam(), doscalls::kSecondArgument};
  options.drives = {{.letter = 'C', .folders = {drive.path()}}};
  options.cwd = "C:\\";
  options.keys = "";
  const pc::RunResult r = pc::Run(options);
  const std::string log = test_files::ReadFile(drive.path() / "DOSCALLS.LOG");
  EXPECT_EQ(r.status, 0) << r.error << "\n" << log;
  EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
  EXPECT_NE(log.find("ok "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Groups, DosCallsInDospc, ::testing::ValuesIn(doscalls::kGroups),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
