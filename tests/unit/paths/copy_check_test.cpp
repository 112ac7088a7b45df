// The installer's check that a copy arrived, and its MakeDirectory, against a virtual PC whose
// drives A: and C: are host folders.
#include "install/copy_check.h"

#include <filesystem>
#include <string>

#include "install/installer.h"
#include "virtual_pc.h"

namespace {

// Drive A: holds the files to be copied and C: starts without any, so each test writes to C: just
// what a copy command would have left there.
class CopyCheck : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.drives = "AC", .removable = "A"}; }

  void SetUp() override {
    VirtualPcTest::SetUp();
    WriteFile('A', "README.TXT", std::string(300, 'r'));
    WriteFile('A', "SETUP.CFG", "x=1\r\n");
    WriteFile('A', "IPX\\IPX.DRV", std::string(40, 'i'));
  }

  // Copies A:'s root files into C:'s `dir` as a copy command that worked would.
  void CopyRoot(const std::string& dir) {
    WriteFile('C', dir + "README.TXT", std::string(300, 'r'));
    WriteFile('C', dir + "SETUP.CFG", "x=1\r\n");
  }
};

// The match goes by the files the source pattern finds. A:'s IPX directory lies in the same root,
// yet the copy counts as arrived without it, so subdirectories are not required.
TEST_F(CopyCheck, EveryFileWithItsSizeIsAnArrival) {
  CopyRoot("TRV\\");
  EXPECT_TRUE(CopyArrived("A:\\*.*", "C:\\TRV"));
  WriteFile('C', "TRV\\OTHER.DAT", "already there");
  EXPECT_TRUE(CopyArrived("A:\\*.*", "C:\\TRV")) << "files the source does not name do not count";
}

// Each step changes one file only, so each answer has a single cause: SETUP.CFG absent, then 2
// bytes instead of 5, then complete.
TEST_F(CopyCheck, MissingOrShortFileIsNot) {
  WriteFile('C', "TRV\\README.TXT", std::string(300, 'r'));
  EXPECT_FALSE(CopyArrived("A:\\*.*", "C:\\TRV")) << "SETUP.CFG is missing";
  WriteFile('C', "TRV\\SETUP.CFG", "x=");
  EXPECT_FALSE(CopyArrived("A:\\*.*", "C:\\TRV")) << "SETUP.CFG is shorter";
  WriteFile('C', "TRV\\SETUP.CFG", "x=1\r\n");
  EXPECT_TRUE(CopyArrived("A:\\*.*", "C:\\TRV"));
}

TEST_F(CopyCheck, TargetThatIsNoDirectoryIsNot) {
  EXPECT_FALSE(CopyArrived("A:\\*.*", "C:\\NOWHERE"));
  WriteFile('C', "TRV", "a file where the directory should be");
  EXPECT_FALSE(CopyArrived("A:\\*.*", "C:\\TRV"));
}

TEST_F(CopyCheck, SubDirectoryAndRootTargets) {
  // The file goes straight into TRV: the source's directory part says where to look and is not
  // expected again under the target.
  WriteFile('C', "TRV\\IPX.DRV", std::string(40, 'i'));
  EXPECT_TRUE(CopyArrived("A:\\IPX\\*.*", "C:\\TRV"));
  CopyRoot("");
  EXPECT_TRUE(CopyArrived("A:\\*.*", "C:\\"));
  EXPECT_TRUE(CopyArrived("A:\\*.*", "C:")) << "C:'s current directory is its root";
}

// With no source file to look for, the answer is true even though C:\TRV does not exist in this
// test. A true result therefore does not prove that the source was there.
TEST_F(CopyCheck, SourceThatNamesNothingHasNothingToMiss) {
  EXPECT_TRUE(CopyArrived("A:\\NETBIOS\\*.*", "C:\\TRV"));
  EXPECT_TRUE(CopyArrived("A:\\*.BAK", "C:\\TRV"));
}

TEST_F(CopyCheck, MakeDirectoryCreatesOnceAndRefusesBadPaths) {
  EXPECT_EQ(MakeDirectory("C:\\TRV"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(Folder('C') / "TRV"));
  EXPECT_EQ(MakeDirectory("C:\\TRV"), -1) << "it exists";
  EXPECT_EQ(MakeDirectory("C:\\NO\\SUB"), -1) << "the parent is missing";
  // Succeeds only because the first call made TRV; one call creates one level, as the missing
  // parent above shows.
  EXPECT_EQ(MakeDirectory("C:\\TRV\\SUB"), 0);
}

}  // namespace
