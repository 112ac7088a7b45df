// DOSCALLS.COM in DOSBox, with /D: each group's checks pass on DOSBox too, but for those where
// DOSBox (0.74) is not MS-DOS, which the program leaves out there:
// - names, FCBs and transfer areas at the end of their segment run on past it instead of
//   wrapping, and an FCB transfer area is not checked for room;
// - 29h stops at a star or after eight characters, skips no separator, and leaves the number of
//   a drive that is not there out;
// - 60h expands no stars, goes above the root, and calls a character DOS refuses error 3;
// - 3001h, 3306h and the far call at offset 5 are not MS-DOS's; 3307h ends DOSBox;
// - its drives have a volume label; 02h returns a tab as it is; 59h gives only the code;
// - FCBs: four bytes of random record whatever the record size, CX kept by 27h, the size in a
//   found entry where an opened FCB has it, question marks of a new name taken as they are, files
//   made with question marks in their names, and no read-only file opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosbox.h"
#include "doscalls_groups.h"

namespace {
namespace fs = std::filesystem;

class DosCallsInDosbox : public ::testing::TestWithParam<const char*> {};

TEST_P(DosCallsInDosbox, EveryCheckPasses) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox or the helper programs are missing";
  dosbox::TempDir drive;
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "DOSCALLS.COM", drive.path() / "DOSCALLS.COM");
  dosbox::Scenario s;
  s.mounts = {{'C', drive.path()}};
  s.setup = {"C:"};
  s.command =
      std::string("C:\\DOSCALLS.COM ") + GetParam() + " " + doscalls::kSecondArgument + " /D";
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  const std::string log = test_files::ReadFile(drive.path() / "DOSCALLS.LOG");
  EXPECT_EQ(r.exitCode, 0) << log << r.Text();
  EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
  EXPECT_NE(log.find("ok "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Groups, DosCallsInDosbox, ::testing::ValuesIn(doscalls::kGroups),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
