// WhereIs, OpenPath and ErasePath: in place, along PATH, with wildcards, directories, hidden
// and system files.
#include <list>
#include <string>

#include "runtime/runtime.h"
#include "utils_fixture.h"

namespace {

class WhereIsTest : public UtilsTest {
 protected:
  void SetUp() override {
    UtilsTest::SetUp();
    WriteFile('C', "ROOT.TXT", "root");
    WriteFile('C', "TRV\\HERE.TXT", "here");
    WriteFile('C', "TRV\\SUB\\IN.TXT", "in");
    WriteFile('C', "BIN\\TOOL.EXE", "tool");
    WriteFile('C', "BIN\\TOOLS\\INNER.TXT", "inner");
    WriteFile('C', "TRV\\SUB\\TOOL.EXE", "local tool");
    WriteFile('D', "UTIL\\DTOOL.COM", "d tool");
    ASSERT_TRUE(MakeDosFile("C:\\BIN\\HIDDEN.SYS", 0x02));
    ASSERT_TRUE(MakeDosFile("C:\\BIN\\SYSTEM.SYS", 0x04));
    SetPath("C:\\NOPE;;C:\\BIN;D:\\UTIL\\");
  }
  static void SetPath(const std::string& value) {
    // The runtime keeps the text itself, so every entry lives to the end.
    static std::list<std::string> entries;
    entries.push_back("PATH=" + value);
    ASSERT_EQ(rt::PutEnv(entries.back().c_str()), 0);
  }
  struct Where {
    bool found;
    std::string directory;
  };
  static Where Find(std::string name) {
    unsigned char directory[81];
    memset(directory, '#', sizeof directory);
    directory[80] = '\0';
    BOOLEAN found = WhereIs(U(name), directory);
    EXPECT_TRUE(found == TRUE || found == FALSE);
    return {found == TRUE, reinterpret_cast<char*>(directory)};
  }
  static std::string Contents(rt::Stream* stream) {
    if (stream == nullptr) return "(null)";
    char text[64] = {};
    rt::Read(text, 1, sizeof text - 1, stream);
    EXPECT_EQ(CloseFile(stream), 0);
    return text;
  }
};

TEST_F(WhereIsTest, FindsInPlaceThenAlongPath) {
  ASSERT_TRUE(Cd("C:\\TRV\\SUB"));
  struct Case {
    const char* name;
    const char* directory;
  };
  const Case cases[] = {
      {"IN.TXT", "C:\\TRV\\SUB\\"},
      {"in.txt", "C:\\TRV\\SUB\\"},
      {"TOOL.EXE", "C:\\TRV\\SUB\\"},  // the current directory comes before PATH
      {"..\\HERE.TXT", "C:\\TRV\\"},
      {".\\IN.TXT", "C:\\TRV\\SUB\\"},
      {"..\\..\\ROOT.TXT", "C:\\"},
      {"\\ROOT.TXT", "C:\\"},
      {"C:\\TRV\\HERE.TXT", "C:\\TRV\\"},
      {"c:\\trv\\here.txt", "C:\\TRV\\"},
      {"C:IN.TXT", "C:\\TRV\\SUB\\"},
      {"DTOOL.COM", "D:\\UTIL\\"},  // only along PATH, on another drive
      {"TOOLS\\INNER.TXT", "C:\\BIN\\TOOLS\\"},
  };
  for (const Case& c : cases) {
    Where where = Find(c.name);
    EXPECT_TRUE(where.found) << c.name;
    EXPECT_EQ(where.directory, c.directory) << c.name;
  }
}

TEST_F(WhereIsTest, FileOnlyInAPathDirectory) {
  Where where = Find("TOOL.EXE");
  EXPECT_TRUE(where.found);
  EXPECT_EQ(where.directory, "C:\\BIN\\");
}

TEST_F(WhereIsTest, DirectoriesHiddenAndSystemFilesCountAsFound) {
  struct Case {
    const char* name;
    const char* directory;
  };
  const Case cases[] = {
      {"C:\\TRV\\SUB", "C:\\TRV\\"},
      {"TOOLS", "C:\\BIN\\"},
      {"TRV", "C:\\"},
      {"HIDDEN.SYS", "C:\\BIN\\"},
      {"C:\\BIN\\SYSTEM.SYS", "C:\\BIN\\"},
  };
  for (const Case& c : cases) {
    Where where = Find(c.name);
    EXPECT_TRUE(where.found) << c.name;
    EXPECT_EQ(where.directory, c.directory) << c.name;
  }
}

TEST_F(WhereIsTest, NeverFoundGivesTheEmptyString) {
  for (const char* name :
       {"TOOL.*", "T??L.EXE", "*.*", "C:\\BIN\\", "C:", "", "..", ".", "C:\\", "MISSING.TXT",
        "\\TOOL.EXE", "C:TOOL.EXE", "Q:\\TOOL.EXE", "C:\\NOPE\\TOOL.EXE"}) {
    Where where = Find(name);
    EXPECT_FALSE(where.found) << name;
    EXPECT_EQ(where.directory, "") << name;
  }
}

TEST_F(WhereIsTest, WithoutPathOnlyThePlaceOfTheName) {
  ASSERT_EQ(rt::PutEnv("PATH="), 0);
  EXPECT_FALSE(Find("TOOL.EXE").found);
  ASSERT_TRUE(Cd("C:\\BIN"));
  EXPECT_EQ(Find("TOOL.EXE").directory, "C:\\BIN\\");
}

TEST_F(WhereIsTest, PathEntriesInOrderAndOverLongOnesPassedOver) {
  WriteFile('D', "UTIL\\TOOL.EXE", "second");
  SetPath("D:\\UTIL;C:\\BIN");
  EXPECT_EQ(Find("TOOL.EXE").directory, "D:\\UTIL\\");
  SetPath(std::string("C:\\") + std::string(90, 'A') + ";C:\\BIN");
  EXPECT_EQ(Find("TOOL.EXE").directory, "C:\\BIN\\");
  SetPath("C:");  // an entry that is only a drive means that drive's current directory
  ASSERT_TRUE(Cd("C:\\BIN"));
  ASSERT_TRUE(Cd("D:\\"));
  EXPECT_EQ(Find("TOOLS").directory, "C:\\BIN\\");
}

TEST_F(WhereIsTest, LeavesTheCallersDiskTransferArea) {
  auto before = DiskArea();
  EXPECT_TRUE(Find("TOOL.EXE").found);
  EXPECT_FALSE(Find("MISSING.TXT").found);
  EXPECT_EQ(DiskArea(), before);
}

TEST_F(WhereIsTest, OpenPathReadsWhereTheFileIs) {
  std::string location = "NOTHING", name = "TOOL.EXE", mode = "rb";
  EXPECT_EQ(Contents(OpenPath(U(location), U(name), U(mode))), "tool");
}

TEST_F(WhereIsTest, OpenPathWritesANewFileBesideTheOtherOne) {
  for (const char* method : {"w", "W"}) {
    SCOPED_TRACE(method);
    std::string location = "DTOOL.COM", name = "NEW.CFG", mode = method;
    rt::Stream* stream = OpenPath(U(location), U(name), U(mode));
    ASSERT_NE(stream, nullptr);
    rt::PutS("made", stream);
    EXPECT_EQ(CloseFile(stream), 0);
    EXPECT_EQ(ReadFile('D', "UTIL\\NEW.CFG"), "made");
    EXPECT_FALSE(Exists('C', "NEW.CFG"));
    std::filesystem::remove(Folder('D') / "UTIL" / "NEW.CFG");
  }
}

TEST_F(WhereIsTest, OpenPathWritesAnExistingFileWhereItIs) {
  std::string location = "DTOOL.COM", name = "TOOL.EXE", mode = "w";
  rt::Stream* stream = OpenPath(U(location), U(name), U(mode));
  ASSERT_NE(stream, nullptr);
  rt::PutS("over", stream);
  EXPECT_EQ(CloseFile(stream), 0);
  EXPECT_EQ(ReadFile('C', "BIN\\TOOL.EXE"), "over");
  EXPECT_FALSE(Exists('D', "UTIL\\TOOL.EXE"));
}

TEST_F(WhereIsTest, OpenPathWithNeitherFoundWritesInTheCurrentDirectory) {
  ASSERT_TRUE(Cd("C:\\TRV"));
  std::string location = "NOWHERE.XYZ", name = "FRESH.CFG", mode = "w";
  rt::Stream* stream = OpenPath(U(location), U(name), U(mode));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CloseFile(stream), 0);
  EXPECT_TRUE(Exists('C', "TRV/FRESH.CFG"));
}

TEST_F(WhereIsTest, OpenPathReadingAFileFoundNowhereGivesNull) {
  for (const char* mode : {"r", "rb", "r+"}) {
    std::string location = "TOOL.EXE", name = "NONE.CFG", text = mode;
    EXPECT_EQ(OpenPath(U(location), U(name), U(text)), nullptr) << mode;
    EXPECT_FALSE(Exists('C', "BIN/NONE.CFG"));
    EXPECT_FALSE(Exists('C', "NONE.CFG"));
  }
}

TEST_F(WhereIsTest, OpenPathAppendingAFileFoundNowhereUsesTheCurrentDirectory) {
  ASSERT_TRUE(Cd("C:\\TRV"));
  std::string location = "TOOL.EXE", name = "LOG.TXT", mode = "a";
  rt::Stream* stream = OpenPath(U(location), U(name), U(mode));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CloseFile(stream), 0);
  EXPECT_TRUE(Exists('C', "TRV/LOG.TXT"));
  EXPECT_FALSE(Exists('C', "BIN/LOG.TXT"));
}

TEST_F(WhereIsTest, ErasePathDeletesWhereTheFileIsFound) {
  WriteFile('C', "TRV\\TOOL.EXE", "shadow");
  std::string name = "DTOOL.COM";
  ErasePath(U(name));
  EXPECT_FALSE(Exists('D', "UTIL/DTOOL.COM"));
  ASSERT_TRUE(Cd("C:\\TRV"));
  name = "TOOL.EXE";
  ErasePath(U(name));  // the one in place goes, the one along PATH stays
  EXPECT_FALSE(Exists('C', "TRV/TOOL.EXE"));
  EXPECT_TRUE(Exists('C', "BIN/TOOL.EXE"));
  name = "MISSING.TXT";
  ErasePath(U(name));
}

TEST_F(WhereIsTest, AnOverLongJoinOpensAndDeletesNothing) {
  // Found in place under a long directory, the name joined to it no longer fits 79 characters;
  // cut short it would name another file.
  std::string deep;
  for (char c = 'A'; c <= 'F'; ++c) deep += std::string(8, c) + "\\";
  WriteFile('C', deep + "X.TXT", "x");
  ASSERT_TRUE(Cd("C:\\" + deep.substr(0, deep.size() - 1)));
  std::string name = "..\\..\\EEEEEEEE\\FFFFFFFF\\X.TXT";
  EXPECT_EQ(Find(name).directory, "C:\\" + deep);
  std::string location = "NOTHING", mode = "r";
  EXPECT_EQ(OpenPath(U(location), U(name), U(mode)), nullptr);
  ErasePath(U(name));
  EXPECT_EQ(ReadFile('C', deep + "X.TXT"), "x");
}

}  // namespace
