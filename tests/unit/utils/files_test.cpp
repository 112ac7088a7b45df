// OpenFile, CloseFile, RenFile and EraseFile.
#include <string>

#include "runtime/runtime.h"
#include "utils_fixture.h"

namespace {

class FilesTest : public UtilsTest {
 protected:
  void SetUp() override {
    UtilsTest::SetUp();
    WriteFile('C', "REN\\OLD.TXT", "old");
    WriteFile('C', "REN\\TAKEN.TXT", "taken");
    WriteFile('C', "OTHER\\KEEP.TXT", "keep");
  }
};

TEST_F(FilesTest, OpenFileWithAnEmptyNameGivesNullWithoutAskingDos) {
  std::string name, mode = "w";
  ForgetLogs();
  EXPECT_EQ(OpenFile(U(name), U(mode)), nullptr);
  EXPECT_TRUE(Interrupts(0x21).empty());
}

TEST_F(FilesTest, OpenFileOpensWithTheMethod) {
  std::string name = "C:\\REN\\OLD.TXT", read = "r";
  rt::Stream* stream = OpenFile(U(name), U(read));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(rt::GetC(stream), 'o');
  EXPECT_EQ(CloseFile(stream), 0);

  std::string fresh = "C:\\REN\\NEW.TXT", write = "w";
  stream = OpenFile(U(fresh), U(write));
  ASSERT_NE(stream, nullptr);
  rt::PutS("new", stream);
  EXPECT_EQ(CloseFile(stream), 0);
  EXPECT_EQ(ReadFile('C', "REN\\NEW.TXT"), "new");

  std::string missing = "C:\\REN\\NONE.TXT";
  EXPECT_EQ(OpenFile(U(missing), U(read)), nullptr);
}

TEST_F(FilesTest, CloseFileOfANullStreamTouchesNothing) {
  ForgetLogs();
  EXPECT_EQ(CloseFile(nullptr), -1);
  EXPECT_TRUE(Interrupts(0x21).empty());
}

TEST_F(FilesTest, RenFileRenamesAndMoves) {
  std::string from = "C:\\REN\\OLD.TXT", to = "C:\\REN\\NEW.TXT";
  EXPECT_EQ(RenFile(U(from), U(to)), 0);
  EXPECT_FALSE(Exists('C', "REN/OLD.TXT"));
  EXPECT_EQ(ReadFile('C', "REN\\NEW.TXT"), "old");
  from = to;
  to = "C:\\OTHER\\MOVED.TXT";
  EXPECT_EQ(RenFile(U(from), U(to)), 0);
  EXPECT_EQ(ReadFile('C', "OTHER\\MOVED.TXT"), "old");
}

TEST_F(FilesTest, RenFileFailures) {
  ASSERT_TRUE(MakeDosFile("C:\\REN\\SHY.TXT", 0x02));
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"C:\\REN\\NONE.TXT", "C:\\REN\\NEW.TXT"},    // no such file
      {"C:\\REN\\OLD.TXT", "C:\\REN\\TAKEN.TXT"},   // the new name exists
      {"C:\\REN\\OLD.TXT", "C:\\REN\\SHY.TXT"},     // ... even as a hidden file
      {"C:\\REN\\OLD.TXT", "D:\\OLD.TXT"},          // another drive
      {"C:\\REN\\OLD.TXT", "C:\\NOSUCH\\OLD.TXT"},  // no such directory
      {"C:\\REN\\OLD.TXT", "C:\\OTHER"},            // an existing directory
  };
  for (const Case& c : cases) {
    std::string from = c.from, to = c.to;
    EXPECT_EQ(RenFile(U(from), U(to)), -1) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(ReadFile('C', "REN\\OLD.TXT"), "old");
  EXPECT_EQ(ReadFile('C', "REN\\TAKEN.TXT"), "taken");
}

TEST_F(FilesTest, EraseFileOfBackupsLeavesHiddenSystemAndOtherFiles) {
  WriteFile('C', "WORK\\A.BAK", "a");
  WriteFile('C', "WORK\\B.BAK", "b");
  WriteFile('C', "WORK\\KEEP.TXT", "keep");
  WriteFile('C', "WORK\\SUB.BAK\\INNER.BAK", "directory named like a backup");
  WriteFile('C', "C.BAK", "in the root");
  ASSERT_TRUE(MakeDosFile("C:\\WORK\\HIDDEN.BAK", 0x02));
  ASSERT_TRUE(MakeDosFile("C:\\WORK\\SYSTEM.BAK", 0x04));
  ASSERT_TRUE(Cd("C:\\WORK"));

  std::string pattern = "*.bak";
  EraseFile(U(pattern));
  EXPECT_EQ(pattern, "*.BAK");  // upper-cased in place
  EXPECT_FALSE(Exists('C', "WORK/A.BAK"));
  EXPECT_FALSE(Exists('C', "WORK/B.BAK"));
  EXPECT_TRUE(Exists('C', "WORK/KEEP.TXT"));
  EXPECT_TRUE(Exists('C', "WORK/SUB.BAK/INNER.BAK"));
  EXPECT_TRUE(Exists('C', "C.BAK"));
  EXPECT_EQ(Attributes("C:\\WORK\\HIDDEN.BAK") & 0x02, 0x02);
  EXPECT_EQ(Attributes("C:\\WORK\\SYSTEM.BAK") & 0x04, 0x04);
}

TEST_F(FilesTest, EraseFileWithAFullPatternAndNothingToDelete) {
  WriteFile('D', "LOGS\\ONE.LOG", "1");
  WriteFile('D', "LOGS\\TWO.LOG", "2");
  std::string pattern = "d:\\logs\\*.log";
  EraseFile(U(pattern));
  EXPECT_EQ(pattern, "D:\\LOGS\\*.LOG");
  EXPECT_FALSE(Exists('D', "LOGS/ONE.LOG"));
  EXPECT_FALSE(Exists('D', "LOGS/TWO.LOG"));
  pattern = "D:\\LOGS\\*.LOG";
  EraseFile(U(pattern));  // nothing left: nothing happens
  EXPECT_TRUE(Exists('D', "LOGS"));
}

}  // namespace
