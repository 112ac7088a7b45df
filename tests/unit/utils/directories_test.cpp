// ChangeDirectory, GetDirectory and GetDrivesHomeDirectory on drives C: and D:.
#include <memory>
#include <string>

#include "utils_fixture.h"

namespace {

class DirectoriesTest : public UtilsTest {
 protected:
  void SetUp() override {
    UtilsTest::SetUp();
    WriteFile('C', "TRV\\SUB\\IN.TXT", "in");
    WriteFile('D', "DATA\\DEEP\\X.TXT", "x");
  }
  static std::string Directory() {
    unsigned char text[68];
    GetDirectory(text);
    return reinterpret_cast<char*>(text);
  }
  static std::string Home(std::string directory) {
    unsigned char text[68];
    memset(text, '#', sizeof text);
    GetDrivesHomeDirectory(U(directory), text);
    return reinterpret_cast<char*>(text);
  }
};

TEST_F(DirectoriesTest, GetDirectoryAtTheRootAndBelowIt) {
  EXPECT_EQ(Directory(), "C:\\");
  ASSERT_TRUE(Cd("C:\\TRV\\SUB"));
  EXPECT_EQ(Directory(), "C:\\TRV\\SUB");
  ASSERT_TRUE(Cd(".."));
  EXPECT_EQ(Directory(), "C:\\TRV");
}

TEST_F(DirectoriesTest, GetDirectoryFollowsTheCurrentDrive) {
  ASSERT_TRUE(Cd("D:\\DATA\\DEEP"));
  platform::Registers regs{};
  regs.ax = 0x0E00;  // select drive D:
  regs.dx = 3;
  CallDos(regs);
  EXPECT_EQ(Directory(), "D:\\DATA\\DEEP");
}

TEST_F(DirectoriesTest, ChangeDirectoryReportsFailureAndLeavesTheDirectory) {
  ASSERT_TRUE(Cd("C:\\TRV"));
  struct Case {
    const char* path;
    int16_t result;
  };
  const Case cases[] = {
      {"C:\\NOSUCH", -1},
      {"C:\\TRV\\SUB\\IN.TXT", -1},
      {"Q:\\", -1},
      {"SUB", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Cd("C:\\TRV"));
    std::string path = c.path;
    EXPECT_EQ(ChangeDirectory(U(path)), c.result) << c.path;
    EXPECT_EQ(Directory(), c.result == 0 ? "C:\\TRV\\SUB" : "C:\\TRV") << c.path;
  }
}

TEST_F(DirectoriesTest, ChangeDirectoryOnAnotherDriveKeepsTheCurrentDrive) {
  std::string other = "D:\\DATA";
  EXPECT_EQ(ChangeDirectory(U(other)), 0);
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(Directory(), "C:\\");
  EXPECT_EQ(DirectoryOf('D'), "DATA");
}

TEST_F(DirectoriesTest, HomeOfNoDriveOrTheCurrentDriveIsTheCurrentDirectory) {
  ASSERT_TRUE(Cd("C:\\TRV\\SUB"));
  ASSERT_TRUE(Cd("D:\\DATA"));
  for (const char* path : {"IN.TXT", "", "\\X", "C:", "C:\\ANY\\THING", "C"}) {
    EXPECT_EQ(Home(path), "C:\\TRV\\SUB") << path;
  }
  // An empty name is read no further than its NUL.
  auto empty = std::make_unique<unsigned char[]>(1);
  unsigned char home[68];
  GetDrivesHomeDirectory(empty.get(), home);
  EXPECT_STREQ(reinterpret_cast<char*>(home), "C:\\TRV\\SUB");
}

TEST_F(DirectoriesTest, HomeOfAnotherDriveChangesNoCurrentDirectory) {
  ASSERT_TRUE(Cd("C:\\TRV\\SUB"));
  ASSERT_TRUE(Cd("D:\\DATA\\DEEP"));
  for (const char* path : {"D:", "D:X.TXT", "D:\\ELSEWHERE", "d:\\"}) {
    EXPECT_EQ(Home(path), "D:\\DATA\\DEEP") << path;
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(DirectoryOf('C'), "TRV\\SUB");
    EXPECT_EQ(DirectoryOf('D'), "DATA\\DEEP");
  }
  ASSERT_TRUE(Cd("D:\\"));
  EXPECT_EQ(Home("D:"), "D:\\");
}

TEST_F(DirectoriesTest, HomeOfADriveDosDoesNotKnowIsEmpty) {
  ASSERT_TRUE(Cd("C:\\TRV"));
  for (const char* path : {"Q:\\", "1:", "q:"}) {
    EXPECT_EQ(Home(path), "") << path;
    EXPECT_EQ(Directory(), "C:\\TRV");
  }
}

}  // namespace
