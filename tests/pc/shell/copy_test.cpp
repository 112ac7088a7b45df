// COPY of the built-in command processor, run as the installer runs it: EXEC of it with /C.
#include <gtest/gtest.h>

#include <chrono>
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
  // The log holds the command line without the /C in front of it.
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
  // The name is listed with its drive and path although the command gave a pattern.
  EXPECT_NE(screen.find("A:\\README.TXT"), std::string::npos);
  EXPECT_NE(screen.find("        1 file(s) copied"), std::string::npos);
}

TEST_F(CopyTest, DestinationsFileAndWildcardAndCurrentDirectory) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\NOTES.DOC >nul"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/NOTES.DOC"), "readme");
  EXPECT_EQ(Command("copy A:\\*.TXT C:\\TRV\\*.BAK >nul"), 0);
  EXPECT_EQ(ReadFile('C', "TRV/README.BAK"), "readme");
  // Several into one file are joined, as text unless /B says otherwise.
  EXPECT_EQ(Command("copy A:\\*.* C:\\ALL.DAT >nul"), 0);
  EXPECT_EQ(ReadFile('C', "ALL.DAT"), "readmesetup\x1A");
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
      {"copy A:\\NONE.TXT+A:\\NADA.TXT C:\\J.TXT", "File not found - A:\\NONE.TXT"},
      {"copy A:\\README.TXT C:\\J.TXT C:\\K.TXT", "Too many parameters - C:\\K.TXT"},
      {"copy /B", "Required parameter missing"},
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
  // Room for README.TXT (6 bytes) but not for both files, which need 11. The limit is part of the
  // options, so it takes a new Boot() to apply it.
  o.freeBytes = {{'C', 8}};
  Boot(o);
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.* C:\\TRV"), 1);
  EXPECT_NE(Screen().find("Insufficient disk space"), std::string::npos);
  // README.TXT (6 bytes) fits; SETUP.EXE (5 more) does not and is not left half written.
  EXPECT_EQ(ReadFile('C', "TRV/README.TXT"), "readme");
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "TRV" / "SETUP.EXE"));
  // The count covers the files completed before the disk filled up, even though the exit code is
  // 1.
  EXPECT_NE(Screen().find("        1 file(s) copied"), std::string::npos);
}

// /A reads a source up to its first Ctrl-Z and ends the destination with one; /B takes the bytes
// as they are. Joining is /A unless told, a plain copy /B; a switch holds for the name before it
// and the names after.
TEST_F(CopyTest, JoiningAndTextMode) {
  struct Case {
    const char* command;
    std::vector<std::pair<const char*, std::string>> files;  // on C: afterwards
    const char* says = "";
  };
  const std::string a("one\r\n\x1Atail", 10);
  const std::string bin("\x01\x1A\x02", 3);
  const Case cases[] = {
      {"copy C:\\A.TXT+C:\\B.TXT C:\\J.TXT",
       {{"J.TXT", "one\r\ntwo\r\n\x1A"}, {"A.TXT", a}},
       "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n"},
      {"copy C:\\A.TXT + C:\\B.TXT C:\\J.TXT", {{"J.TXT", "one\r\ntwo\r\n\x1A"}}},
      {"copy /B C:\\A.TXT+C:\\B.TXT C:\\J.TXT", {{"J.TXT", a + "two\r\n"}}},
      {"copy C:\\A.TXT /B + C:\\B.TXT C:\\J.TXT", {{"J.TXT", a + "two\r\n"}}},
      {"copy C:\\A.TXT/A+C:\\BIN.DAT/B C:\\J.TXT", {{"J.TXT", "one\r\n" + bin}}},
      {"copy C:\\BIN.DAT+C:\\B.TXT C:\\J.TXT /B", {{"J.TXT", "\x01two\r\n"}}},
      {"copy C:\\A.TXT C:\\J.TXT", {{"J.TXT", a}}},
      {"copy /A C:\\A.TXT C:\\J.TXT", {{"J.TXT", "one\r\n\x1A"}}},
      {"copy C:\\BIN.DAT C:\\J.TXT /A", {{"J.TXT", bin + "\x1A"}}},
      // Without a destination the first source takes the others.
      {"copy C:\\A.TXT+C:\\B.TXT", {{"A.TXT", "one\r\ntwo\r\n\x1A"}}},
      {"copy /B C:\\BIN.DAT+C:\\B.TXT", {{"BIN.DAT", bin + "two\r\n"}}},
      {"copy C:\\BIN.DAT+", {{"BIN.DAT", "\x01\x1A"}}},
      // A wildcard into one file joins; into a wildcard name, each file with its namesakes.
      {"copy C:\\*.REF C:\\J.TXT", {{"J.TXT", "a-refc-ref\x1A"}}},
      {"copy C:\\*.TXT+C:\\*.REF C:\\*.DOC",
       {{"A.DOC", "one\r\na-ref\x1A"}, {"B.DOC", "two\r\n\x1A"}}},
      {"copy C:\\A.TXT+C:\\B.TXT C:\\SUB", {{"SUB/A.TXT", "one\r\ntwo\r\n\x1A"}}},
      // A source that is the destination, not first: already emptied.
      {"copy C:\\B.TXT+C:\\A.TXT C:\\A.TXT",
       {{"A.TXT", "two\r\n\x1A"}},
       "Content of destination lost before copy"},
      {"copy C:\\A.TXT+C:\\NONE.TXT C:\\J.TXT", {{"J.TXT", "one\r\n\x1A"}}},
      {"copy C:\\A.TXT+C:\\B.TXT NUL", {{"A.TXT", a}}, "1 file(s) copied"},
  };
  for (const auto& c : cases) {
    Boot(Options());
    WriteFile('C', "A.TXT", a);
    WriteFile('C', "B.TXT", "two\r\n");
    WriteFile('C', "BIN.DAT", bin);
    WriteFile('C', "A.REF", "a-ref");
    WriteFile('C', "C.REF", "c-ref");
    WriteFile('C', "SUB/.keep", "");
    std::string out;
    EXPECT_EQ(::Command(dos(), c.command, &out), 0) << c.command << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.command << "\n" << out;
    for (const auto& [name, contents] : c.files) {
      EXPECT_EQ(ReadFile('C', name), contents) << c.command << ": " << name;
    }
  }
}

TEST_F(CopyTest, JoiningOntoAFullDiskChangesNothing) {
  VirtualPcOptions o = Options();
  o.freeBytes = {{'C', 4}};
  Boot(o);
  WriteFile('C', "A.TXT", "one\r\n");
  WriteFile('C', "B.TXT", "two\r\n");
  for (const char* command : {"copy C:\\A.TXT+C:\\B.TXT", "copy C:\\A.TXT+C:\\B.TXT C:\\J.TXT"}) {
    EXPECT_EQ(Command(command), 1) << command;
    EXPECT_NE(Screen().find("Insufficient disk space"), std::string::npos) << command;
    EXPECT_EQ(ReadFile('C', "A.TXT"), "one\r\n") << command;
    EXPECT_FALSE(std::filesystem::exists(Folder('C') / "J.TXT")) << command;
  }
  // What it grows by is what must fit: 5 bytes of B.TXT, 1 of the end mark, less A's Ctrl-Z.
  WriteFile('C', "A.TXT", "one\r\n\x1A");
  WriteFile('C', "B.TXT", "two");
  EXPECT_EQ(Command("copy C:\\A.TXT+C:\\B.TXT >nul"), 0);
  EXPECT_EQ(ReadFile('C', "A.TXT"), "one\r\ntwo\x1A");
}

TEST_F(CopyTest, AFileJoinedWithNothingGetsTheTimeOfNow) {
  WriteFile('C', "OLD.DAT", "\x01\x1A\x02");
  auto path = Folder('C') / "OLD.DAT";
  auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time(path, past);
  EXPECT_EQ(Command("copy /b C:\\OLD.DAT+,, >nul"), 0);
  EXPECT_EQ(ReadFile('C', "OLD.DAT"), std::string("\x01\x1A\x02", 3));
  EXPECT_GT(std::filesystem::last_write_time(path), past + std::chrono::hours(24));
  EXPECT_EQ(Command("copy C:\\OLD.DAT+,, >nul"), 0);  // as text: cut at its Ctrl-Z
  EXPECT_EQ(ReadFile('C', "OLD.DAT"), "\x01\x1A");
}

TEST_F(CopyTest, AnyFileNamedCommandComIsTheCommandProcessor) {
  Diskette();
  // The content could not run as a program, so success here shows that the name decides.
  WriteFile('C', "DOS/COMMAND.COM", "not really a program");
  uint16_t code = 0;
  EXPECT_FALSE(Exec("C:\\DOS\\COMMAND.COM", " /C copy A:\\README.TXT C:\\ >nul", &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile('C', "README.TXT"), "readme");
  EXPECT_TRUE(Exec("C:\\COMMAND.COM", " /C copy", &code));  // must exist
  // One event for two Exec calls: the one that found no file left no entry.
  EXPECT_EQ(machine().events().size(), 1u);
}

TEST_F(CopyTest, OutputRedirectedToAFile) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\*.TXT C:\\TRV >C:\\LOG.TXT"), 0);
  // Compared whole: the listed name, the count line and their CR LF ends, with nothing before or
  // after.
  EXPECT_EQ(ReadFile('C', "LOG.TXT"), "A:\\README.TXT\r\n        1 file(s) copied\r\n");
}

TEST_F(CopyTest, DevicesAsDestinationsAndRedirections) {
  Diskette();
  EXPECT_EQ(Command("copy A:\\README.TXT NUL"), 0);
  EXPECT_NE(Screen().find("        1 file(s) copied"), std::string::npos);
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\CON >nul"), 0);  // a device on every path
  // Row 0 holds the count line of the copy to NUL, so the text sent to CON starts on row 1. The
  // >nul discards COPY's messages, not the data written to the device.
  EXPECT_EQ(RowText(1).substr(0, 6), "readme");
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV >PRN"), 0);  // printed nowhere
  EXPECT_EQ(Screen().find("PRN"), std::string::npos);
  // Had a device name been taken for a file name, a host file would lie in one of these folders.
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
  // Joined onto itself with nothing (DOS's way to give a file the time of now), as binary.
  EXPECT_EQ(Command("copy /B A:\\BIG.DAT+,, >nul"), 0);
  EXPECT_EQ(ReadFile('A', "BIG.DAT"), data);
}

TEST_F(CopyTest, LinksOutOfTheDriveAreNoDestinations) {
  Diskette();
  // Beside the folder of C:, not in it, so no path on the drive reaches it except through the
  // link.
  auto outside = Folder('C').parent_path() / "copy-outside.txt";
  { std::ofstream(outside) << "outside"; }
  std::filesystem::create_symlink(outside, Folder('C') / "TRV" / "OUT.TXT");
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV\\OUT.TXT"), 1);
  EXPECT_NE(Screen().find("Access denied"), std::string::npos);
  // The redirection target is refused like a copy destination, though the copy itself would be
  // valid.
  EXPECT_EQ(Command("copy A:\\README.TXT C:\\TRV >C:\\TRV\\OUT.TXT"), 1);
  std::ifstream in(outside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "outside");
  // The link must also survive as a link: replacing it with a regular file would leave the outside
  // text intact and still be wrong.
  EXPECT_TRUE(std::filesystem::is_symlink(Folder('C') / "TRV" / "OUT.TXT"));
  // Lies outside the folder of C:, so the test removes it itself.
  std::filesystem::remove(outside);
}

}  // namespace
