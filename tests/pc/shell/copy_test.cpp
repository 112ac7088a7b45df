// COPY of the built-in command processor, run as the installer runs it: EXEC of it with /C.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dos_test.h"

namespace {

class CopyTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.drives = "AC", .removable = "A"}; }
  // Runs "Z:\COMMAND.COM /C command"; the command processor's exit code.
  uint16_t Command(const std::string& command) { return ::Command(dos(), command); }
  std::string Screen() const {
    std::string s;
    for (int r = 0; r < 25; ++r) s += RowText(r) + "\n";
    return s;
  }
  void Diskette() {
    WriteFile('A', "README.TXT", "readme");
    WriteFile('A', "SETUP.EXE", "setup");
    WriteFile('A', "ipx/IPX.COM", "ipx");
    WriteFile('A', "ipx/IPX.CFG", "cfg");
    WriteFile('C', "TRV/.keep", "");
  }
};

TEST_F(CopyTest, WildcardsIntoADirectoryQuietly) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.* C:\\TRV >nul:"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/README.TXT"), "readme");
  EXPECT_EQ(ReadFile('C', "TRV/SETUP.EXE"), "setup");
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "TRV" / "IPX"));  // directories are not copied
  EXPECT_EQ(Screen().find("copied"), std::string::npos);               // went to NUL
  EXPECT_EQ(machine().events().back(), "exec: copy A:\\*.* C:\\TRV >nul:");
}

TEST_F(CopyTest, SourcesInASubDirectory) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\ipx\\*.* C:\\TRV >NUL"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/IPX.COM"), "ipx");
  EXPECT_EQ(ReadFile('C', "TRV/IPX.CFG"), "cfg");
}

TEST_F(CopyTest, OutputNamesTheFilesAndTheCount) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.TXT C:\\TRV"), 0);
  std::string screen = Screen();
  EXPECT_NE(screen.find("A:\\README.TXT"), std::string::npos);
  EXPECT_NE(screen.find("        1 file(s) copied"), std::string::npos);
}

TEST_F(CopyTest, DestinationsFileAndWildcardAndCurrentDirectory) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\NOTES.DOC >nul"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/NOTES.DOC"), "readme");
  EXPECT_EQ(Command("copy A:\\*.TXT C:\\TRV\\*.BAK >nul"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/README.BAK"), "readme");
  EXPECT_EQ(Command("copy A:\\*.* C:\\ALL.DAT >nul"), 0);  // several into one file: joined
  EXPECT_EQ(ReadFile('C', "ALL.DAT"), "readmesetup");
  Dos21({.ax = 0x0E00, .dx = 2});                    // C: becomes the current drive
  EXPECT_EQ(Command("copy A:\\SETUP.EXE >nul"), 0);  // into the current directory (C:\)
  EXPECT_EQ(ReadFile('C', "SETUP.EXE"), "setup");
}

TEST_F(CopyTest, FailuresSayWhat) {
  Diskette();
  struct Case {
    const char* command;
    const char* says;
  };
  const Case cases[] = {
      {"copy A:\\NONE.* C:\\TRV", "File not found - A:\\NONE.*"},
      {"copy A:\\*.* C:\\NOWHERE\\", "Invalid directory"},
      {"copy A:\\*.* Z:\\", "Access denied"},
      {"copy C:\\TRV\\..\\TRV\\.keep", "File not found"},
      {"copy A:\\README.TXT A:\\README.TXT", "cannot be copied onto itself"},
      {"copy a b c", "Too many parameters"},
      {"copy A:\\README.TXT+A:\\SETUP.EXE C:\\", "not supported"},
      {"verify on", "'verify' is not supported"},
      {"nosuch", "Bad command or file name"},
      {"copy A:\\*.* C:\\TRV < in.txt", "File not found - in.txt"},
  };
  for (const auto& c : cases) {
    VirtualPcOptions o = Options();
    Boot(o);
    Diskette();
    EXPECT_EQ(Command(c.command), 1) << c.command;
    EXPECT_NE(Screen().find(c.says), std::string::npos) << c.command << "\n" << Screen();
  }
}

TEST_F(CopyTest, FullDiskRemovesThePartialFile) {
  VirtualPcOptions o = Options();
  o.freeBytes = {{'C', 8}};
  Boot(o);
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.* C:\\TRV"), 1);
  EXPECT_NE(Screen().find("Insufficient disk space"), std::string::npos);
  // README.TXT (6 bytes) fits; SETUP.EXE (5 more) does not and is not left half written.
  EXPECT_EQ(ReadFile('C', "TRV/README.TXT"), "readme");
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "TRV" / "SETUP.EXE"));
  EXPECT_NE(Screen().find("        1 file(s) copied"), std::string::npos);
}

TEST_F(CopyTest, AnyFileNamedCommandComIsTheCommandProcessor) {
  Diskette();
  WriteFile('C', "DOS/COMMAND.COM", "not really a program");
  uint16_t code = 0;
  EXPECT_FALSE(Exec("C:\\DOS\\COMMAND.COM", " /C copy A:\\README.TXT C:\\ >nul", &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile('C', "README.TXT"), "readme");
  EXPECT_TRUE(Exec("C:\\COMMAND.COM", " /C copy", &code));  // must exist
  EXPECT_EQ(machine().events().size(), 1u);
}

TEST_F(CopyTest, OutputRedirectedToAFile) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.TXT C:\\TRV >C:\\LOG.TXT"), 0);
  EXPECT_EQ(ReadFile('C', "LOG.TXT"), "A:\\README.TXT\r\n        1 file(s) copied\r\n");
}

TEST_F(CopyTest, DevicesAsDestinationsAndRedirections) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\README.TXT NUL"), 0);
  EXPECT_NE(Screen().find("        1 file(s) copied"), std::string::npos);
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\CON >nul"), 0);  // a device on every path
  EXPECT_EQ(RowText(1).substr(0, 6), "readme");
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV >PRN"), 0);  // printed nowhere
  EXPECT_EQ(Screen().find("PRN"), std::string::npos);
  for (const char* device : {"NUL", "CON", "PRN"}) {
    EXPECT_FALSE(std::filesystem::exists(Folder('C') / "TRV" / device)) << device;
    EXPECT_FALSE(std::filesystem::exists(Folder('C') / device)) << device;
  }
}

TEST_F(CopyTest, LargeFilesGoInBlocksAndKeepTheirZeros) {
  // Data, a run of zeros longer than a block, data, and zeros to the end.
  std::string data(70000, 'a');
  data += std::string(140000, '\0');
  data += std::string(100, 'b');
  data += std::string(70000, '\0');
  WriteFile('A', "BIG.DAT", data);
  WriteFile('C', "TRV/.keep", "");
  EXPECT_EQ(Command("copy A:\\BIG.DAT C:\\TRV >nul"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/BIG.DAT"), data);
  EXPECT_EQ(Command("copy A:\\BIG.DAT+ >nul"), 1);  // joining with + stays refused
}

TEST_F(CopyTest, LinksOutOfTheDriveAreNoDestinations) {
  Diskette();
  auto outside = Folder('C').parent_path() / "copy-outside.txt";
  { std::ofstream(outside) << "outside"; }
  std::filesystem::create_symlink(outside, Folder('C') / "TRV" / "OUT.TXT");
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\OUT.TXT"), 1);
  EXPECT_NE(Screen().find("Access denied"), std::string::npos);
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV >C:\\TRV\\OUT.TXT"), 1);
  std::ifstream in(outside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "outside");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder('C') / "TRV" / "OUT.TXT"));
  std::filesystem::remove(outside);
}

}  // namespace
