// The command processor's own commands and the programs it starts, run as a program's command
// runner runs them: through EXEC of COMMAND.COM with /C.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_test.h"

namespace {

namespace fs = std::filesystem;

// mov ax, 4C2Ah; int 21h: a program that ends with status 42.
const std::string kExit42("\xB8\x2A\x4C\xCD\x21", 5);

class BuiltinsTest : public VirtualPcTest {
 protected:
  // C: first, so that it is the current drive.
  VirtualPcOptions Options() const override { return {.drives = "CA", .removable = "A"}; }
  // Runs "Z:\COMMAND.COM /C command"; its exit code, what it printed in Output().
  uint16_t Command(const std::string& command) { return ::Command(dos(), command, &output_); }
  const std::string& Output() const { return output_; }
  std::string output_;
  void Files() {
    WriteFile('C', "README.TXT", "read me\r\nsecond line\r\n\x1Atrailer");
    WriteFile('C', "SUB/INNER.TXT", "inner");
    WriteFile('C', "A.BAK", "a");
    WriteFile('C', "B.BAK", "b");
  }
};

TEST_F(BuiltinsTest, DirListsNamesSizesAndTotals) {
  Files();
  EXPECT_EQ(Command("dir C:\\"), 0);
  std::string out = Output();
  EXPECT_NE(out.find(" Directory of C:\\\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("README   TXT            30 "), std::string::npos) << out;
  EXPECT_NE(out.find("SUB             <DIR>"), std::string::npos) << out;
  EXPECT_NE(out.find("        4 file(s)             32 bytes"), std::string::npos) << out;
  EXPECT_NE(out.find(" bytes free"), std::string::npos) << out;
}

TEST_F(BuiltinsTest, DirOfAPatternAndOfADirectory) {
  Files();
  EXPECT_EQ(Command("dir C:\\*.BAK"), 0);
  EXPECT_NE(Output().find("A        BAK"), std::string::npos);
  EXPECT_EQ(Output().find("README"), std::string::npos);
  EXPECT_EQ(Command("dir sub"), 0);
  EXPECT_NE(Output().find(" Directory of C:\\SUB\r\n"), std::string::npos) << Output();
  EXPECT_NE(Output().find("INNER    TXT"), std::string::npos);
  EXPECT_EQ(Command("dir C:\\NONE.*"), 1);
  EXPECT_NE(Output().find("File not found"), std::string::npos);
}

TEST_F(BuiltinsTest, TypeStopsAtTheEndOfFileMark) {
  Files();
  EXPECT_EQ(Command("type readme.txt"), 0);
  EXPECT_EQ(Output(), "read me\r\nsecond line\r\n");
  EXPECT_EQ(Command("type none.txt"), 1);
  EXPECT_NE(Output().find("File not found - none.txt"), std::string::npos);
  EXPECT_EQ(Command("type"), 1);
  EXPECT_NE(Output().find("Required parameter missing"), std::string::npos);
}

TEST_F(BuiltinsTest, DelRenMdCd) {
  Files();
  EXPECT_EQ(Command("del *.bak"), 0);
  EXPECT_FALSE(fs::exists(Folder('C') / "A.BAK"));
  EXPECT_FALSE(fs::exists(Folder('C') / "B.BAK"));
  EXPECT_TRUE(fs::exists(Folder('C') / "README.TXT"));
  EXPECT_EQ(Command("ren readme.txt notes.txt"), 0);
  EXPECT_EQ(ReadFile('C', "NOTES.TXT").substr(0, 7), "read me");
  EXPECT_EQ(Command("md new"), 0);
  EXPECT_TRUE(fs::is_directory(Folder('C') / "NEW"));
  EXPECT_EQ(Command("cd new"), 0);
  EXPECT_EQ(Command("cd"), 0);
  EXPECT_NE(Output().find("C:\\NEW\r\n"), std::string::npos) << Output();
  EXPECT_EQ(Command("cd \\"), 0);
}

TEST_F(BuiltinsTest, FailuresSayWhat) {
  struct Case {
    const char* command;
    const char* says;
  };
  const Case cases[] = {
      {"del none.txt", "File not found"},
      {"del Z:\\COMMAND.COM", "Access denied - COMMAND.COM"},
      {"md Z:\\NEW", "Unable to create directory"},
      {"md", "Required parameter missing"},
      {"cd nowhere", "Invalid directory"},
      {"ren none.txt x.txt", "Duplicate file name or file not found"},
      {"ren readme.txt a.bak", "Duplicate file name or file not found"},
      {"ren readme.txt C:\\X.TXT", "Invalid parameter"},
      {"ren *.bak *.old", "REN with wildcards is not supported"},
      {"q:", "Invalid drive specification"},
      {"ctty aux", "'ctty' is not supported"},
      {"nosuch", "Bad command or file name"},
      {"readme.txt", "Bad command or file name"},
      {"exit42 >nowhere\\out.txt", "File creation error - nowhere\\out.txt"},
      {"exit42 <none.txt", "File not found - none.txt"},
      {"echo x |", "Syntax error"},
      {"echo x >", "Syntax error"},
  };
  for (const auto& c : cases) {
    Boot(Options());
    Files();
    WriteFile('C', "EXIT42.COM", kExit42);
    EXPECT_EQ(Command(c.command), 1) << c.command;
    EXPECT_NE(Output().find(c.says), std::string::npos) << c.command << ": " << Output();
  }
}

TEST_F(BuiltinsTest, VerAndRedirection) {
  EXPECT_EQ(Command("ver"), 0);
  EXPECT_NE(Output().find("dospc DOS Version 5.00"), std::string::npos);
  Files();
  EXPECT_EQ(Command("dir *.bak >list.txt"), 0);
  EXPECT_NE(ReadFile('C', "LIST.TXT").find("B        BAK"), std::string::npos);
}

TEST_F(BuiltinsTest, ProgramsRunWithTheirStatusHereAndOnThePath) {
  WriteFile('C', "EXIT42.COM", kExit42);
  WriteFile('C', "SUB/.keep", "");
  EXPECT_EQ(Command("exit42"), 42);
  EXPECT_EQ(Command("C:\\EXIT42.COM an argument"), 42);
  // The fixture's PATH is C:\, so the program is found from another directory too.
  EXPECT_EQ(Command("cd sub"), 0);
  EXPECT_EQ(Command("exit42"), 42);
  // Its block was given back: it runs again and again.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Command("exit42"), 42) << i;
}

TEST_F(BuiltinsTest, DriveChange) {
  WriteFile('A', "ON.A", "a");
  EXPECT_EQ(Command("a:"), 0);
  EXPECT_EQ(Command("dir"), 0);
  EXPECT_NE(Output().find("ON       A"), std::string::npos) << Output();
}

}  // namespace
