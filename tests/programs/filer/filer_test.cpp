// FILER.EXE in the virtual PC, driven by key scripts: the files it leaves and the screens it
// shows, every scenario on a colour and a monochrome adapter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filer_run.h"

namespace {

namespace fs = std::filesystem;
using filer_test::Drives;
using filer_test::FilerRun;
using filer_test::FilesIn;
using filer_test::ReadFile;
using filer_test::Result;
using filer_test::Shows;
using filer_test::Text;
using test_files::FilesUnder;

const std::vector<std::string> kNone;

// The last screen before `Alt-x` ended the program: the final screen is the cleared one.
const std::vector<std::string>& BeforeExit(const Result& r) {
  return r.snapshots.empty() ? kNone : r.snapshots.back();
}

std::string Status(const std::vector<std::string>& screen) {
  return screen.size() > 24 ? screen[24] : std::string();
}

// A date the directory list shows as 12-23-26 in the United States order.
void SetDate(const fs::path& file) {
  struct tm when = {};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 23;
  when.tm_hour = 12;
  const auto time = std::chrono::system_clock::from_time_t(mktime(&when));
  fs::last_write_time(file,
                      fs::file_time_type::clock::now() + (time - std::chrono::system_clock::now()));
}

class FilerOn : public ::testing::TestWithParam<pc::Adapter> {
 protected:
  Result Run(const std::string& keys, std::optional<uint64_t> freeOnA = std::nullopt) {
    return drives_.Run({.keys = keys, .adapter = GetParam(), .freeOnA = freeOnA});
  }
  void Files(std::initializer_list<const char*> names) {
    for (const char* name : names) drives_.Write(drives_.Work() / name, name);
  }
  Drives drives_;
};

TEST_P(FilerOn, ListsTheFilesSortedWithSizeDateAndTheStatusLine) {
  drives_.Write(drives_.Work() / "ZED.TXT", "z");
  drives_.Write(drives_.Work() / "ALPHA.TXT", "alpha");
  fs::resize_file(drives_.Work() / "ZED.TXT", 1234567);
  SetDate(drives_.Work() / "ALPHA.TXT");
  const Result r = Run("<Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_FALSE(r.snapshots.empty());
  const std::vector<std::string>& first = r.snapshots[0];
  EXPECT_NE(first[0].find("File    Directory    Options    Help"), std::string::npos) << first[0];
  EXPECT_NE(first[3].find("\u2551\u25ba ALPHA.TXT            5 12-23-26 12:00p"), std::string::npos)
      << Text(first);
  EXPECT_NE(first[4].find("  ZED.TXT      1,234,567"), std::string::npos) << Text(first);
  EXPECT_NE(Status(first).find(" C:\\WORK  2 files "), std::string::npos) << Status(first);
}

TEST_P(FilerOn, CopiesAFileToAnotherDriveAndDirectory) {
  const std::string bytes = std::string("copy me\r\n\x00\xff", 11) + std::string(3000, 'x');
  drives_.Write(drives_.Work() / "A.TXT", bytes);
  SetDate(drives_.Work() / "A.TXT");
  fs::create_directories(drives_.a() / "DEST");
  const Result r = Run("<F5>A:\\DEST<Enter><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 2u);
  EXPECT_NE(r.snapshots[1][2].find("Copy A.TXT"), std::string::npos) << Text(r.snapshots[1]);
  EXPECT_EQ(FilesIn(drives_.a() / "DEST"), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(ReadFile(drives_.a() / "DEST" / "A.TXT"), bytes);
  EXPECT_EQ(ReadFile(drives_.Work() / "A.TXT"), bytes);
  // The copy keeps the source's date and time, as DOS's COPY does.
  // DOS keeps times to two seconds; this one is on a whole minute.
  EXPECT_EQ(
      std::chrono::floor<std::chrono::seconds>(fs::last_write_time(drives_.a() / "DEST" / "A.TXT")),
      std::chrono::floor<std::chrono::seconds>(fs::last_write_time(drives_.Work() / "A.TXT")));
}

TEST_P(FilerOn, HelpOnAnAnswerAndEscOutOfIt) {
  drives_.Write(drives_.Work() / "A.TXT", "a");
  const Result r = Run("?<Esc><Esc><Alt-x>");
  ASSERT_GE(r.snapshots.size(), 3u);
  EXPECT_TRUE(Shows(r.snapshots[1], "The folders and files of the current directory"))
      << Text(r.snapshots[1]);
  EXPECT_TRUE(Shows(r.snapshots[1], " To continue, press any key. ")) << Text(r.snapshots[1]);
  // Esc at the prompt closed the help box and gave back what it covered.
  EXPECT_FALSE(Shows(r.snapshots[2], "The folders and files of the current directory"));
  EXPECT_EQ(r.snapshots[2], r.snapshots[0]);
}

TEST_P(FilerOn, RenamesAndRefusesATakenOrBadName) {
  Files({"A.TXT", "B.TXT"});
  Result r = Run("<F6>C.TXT<Enter><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(FilesIn(drives_.Work()), (std::vector<std::string>{"B.TXT", "C.TXT"}));
  EXPECT_EQ(ReadFile(drives_.Work() / "C.TXT"), "A.TXT");

  struct Refused {
    const char* typed;
    const char* message;
  };
  const Refused refused[] = {
      {"C.TXT", "A file of that name exists already."},
      {"NAME.TOOLONG", "That is not a valid file name."},
      {"NINECHARS.A", "That is not a valid file name."},
      {"A*.TXT", "That is not a valid file name."},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.typed);
    // The error sheet waits for a key, then the list is back.
    r = Run(std::string("<F6>") + c.typed + "<Enter><Enter><Enter><Alt-x>");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(FilesIn(drives_.Work()), (std::vector<std::string>{"B.TXT", "C.TXT"}));
    bool shown = false;
    for (const auto& s : r.snapshots) shown = shown || Shows(s, c.message);
    EXPECT_TRUE(shown);
  }
}

TEST_P(FilerOn, DeletesWithYesAndKeepsWithNo) {
  Files({"A.TXT", "B.TXT"});
  // No is where the pointer starts: Enter alone keeps the file; y picks Yes.
  Result r = Run("<F8><Enter><Alt-x>");
  EXPECT_EQ(FilesIn(drives_.Work()), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  r = Run("<F8>y<Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(FilesIn(drives_.Work()), std::vector<std::string>{"B.TXT"});
}

TEST_P(FilerOn, AReadOnlyFileIsNeitherDeletedNorReplaced) {
  Files({"A.TXT"});
  fs::permissions(drives_.Work() / "A.TXT", fs::perms::owner_read | fs::perms::group_read);
  const Result r = Run("<F8>y<Enter><Enter><Alt-x>");
  EXPECT_EQ(FilesIn(drives_.Work()), std::vector<std::string>{"A.TXT"});
  bool shown = false;
  for (const auto& s : r.snapshots) shown = shown || Shows(s, "The file is read-only.");
  EXPECT_TRUE(shown);
  fs::permissions(drives_.Work() / "A.TXT", fs::perms::owner_all);
}

TEST_P(FilerOn, ChangesDirectoryByNameAndFromTheList) {
  Files({"A.TXT"});
  drives_.Write(drives_.Work() / "SUB" / "INSUB.TXT", "s");
  for (const char* keys :
       {"<Alt-c>SUB<Enter><Enter><Enter><Alt-x>", "<Alt-c><Enter><Down><Enter><Enter><Alt-x>"}) {
    SCOPED_TRACE(keys);
    const Result r = Run(keys);
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_NE(Status(BeforeExit(r)).find(" C:\\WORK\\SUB  1 file "), std::string::npos)
        << Text(BeforeExit(r));
    EXPECT_TRUE(Shows(BeforeExit(r), "INSUB.TXT"));
  }
  // A directory that is not there: the error sheet, and the directory stays.
  const Result r = Run("<Alt-c>NOWHERE<Enter><Enter><Enter><Enter><Alt-x>");
  bool shown = false;
  for (const auto& s : r.snapshots) shown = shown || Shows(s, "There is no such directory.");
  EXPECT_TRUE(shown);
  EXPECT_NE(Status(BeforeExit(r)).find(" C:\\WORK  1 folder, 1 file "), std::string::npos);
}

TEST_P(FilerOn, AMenuHotKeyInsideASheetBacksOutAndRunsItsCommand) {
  Files({"A.TXT"});
  fs::create_directories(drives_.a() / "DEST");
  // F8 typed in the copy sheet's directory field: no copy, the delete sheet instead.
  const Result r = Run("<F5>A:\\DE<F8>y<Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(FilesIn(drives_.a() / "DEST").empty());
  EXPECT_TRUE(FilesIn(drives_.Work()).empty());
}

TEST_P(FilerOn, AMacroRecordedWithAltEqualsReplaysFromItsKey) {
  Files({"A.TXT", "B.TXT", "C.TXT"});
  // Alt =, F2, the keys, Alt -: the key after Alt - comes from the keyboard unlooked-up, so a
  // Home (to ..) and a Down go before the replay.
  const Result r = Run("<Alt-=><F2><F8>y<Enter><Alt--><Home><Down><F2><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(FilesIn(drives_.Work()), std::vector<std::string>{"C.TXT"});
  bool recording = false;
  for (const auto& s : r.snapshots) recording = recording || Shows(s, "To end macro press Alt -");
  EXPECT_TRUE(recording);
}

TEST_P(FilerOn, OptionsMacrosListsTheNamesAndDeletesOne) {
  Files({"A.TXT"});
  // Record F2 (Home), then list the macros, Delete; a second look says there are none.
  const Result r = Run("<Alt-=><F2><Home><Alt--><Home><Alt-m><Enter><Enter><Alt-m><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  bool listed = false;
  bool none = false;
  for (const auto& s : r.snapshots) {
    listed = listed || (Shows(s, "Keyboard macros (Alt = records one") && Shows(s, "F2"));
    none = none || Shows(s, "No keyboard macros are defined.");
  }
  EXPECT_TRUE(listed);
  EXPECT_TRUE(none);
}

TEST_P(FilerOn, TheExpertStyleChoosesWithOneKey) {
  Files({"A.TXT", "B.TXT", "C.TXT"});
  fs::create_directories(drives_.a() / "DEST");
  // Expert: y deletes at once; in the bar (F10), f drops File and d chooses Delete at once; the
  // copy sheet's Start section is not asked.
  const Result r = Run("<Alt-e><F8>y<F10>fdy<F5>A:\\DEST<Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(FilesIn(drives_.Work()), std::vector<std::string>{"C.TXT"});
  EXPECT_EQ(FilesIn(drives_.a() / "DEST"), std::vector<std::string>{"C.TXT"});
}

// The list's rows on a 25-row screen: the frame takes rows 1 and 23.
constexpr int kFirstListRow = 2;
constexpr int kLastListRow = 22;
constexpr int kListRows = kLastListRow - kFirstListRow + 1;

std::string Numbered(const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// End goes to the last entry; help and an error sheet leave the pointer and the scroll position
// where they were; then F5 copies the file under the pointer to A:.
TEST_P(FilerOn, TheLastEntryIsReachedAndStaysUnderThePointerAtEveryCount) {
  struct Case {
    int files;
    int folders;
  };
  // 21 rows: a page and one past; 574 and 575 were the most the data segment held.
  const Case cases[] = {{0, 0},   {1, 0},   {21, 0},   {22, 0},  {574, 0},
                        {575, 0}, {600, 0}, {5000, 0}, {0, 300}, {20, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.folders) + " folders");
    Drives drives;
    for (int n = 1; n <= c.files; ++n) {
      drives.Write(drives.Work() / Numbered("F%05d.TXT", n), Numbered("file %d", n));
    }
    for (int n = 1; n <= c.folders; ++n)
      fs::create_directories(drives.Work() / Numbered("D%05d", n));
    // The error sheet: a drive that is not there.
    const std::string copy = c.files > 0 ? "<F5>A:<Enter><Enter>" : "";
    const Result r =
        drives.Run({.keys = "<End>?<Esc><Alt-d><Left><Enter><Enter><Enter>" + copy + "<Alt-x>",
                    .adapter = GetParam()});
    EXPECT_EQ(r.status, 0) << r.error;
    ASSERT_GE(r.snapshots.size(), 2u);
    const int entries = 1 + c.files + c.folders;  // and ..
    const std::string last = c.files > 0     ? Numbered("F%05d.TXT", c.files)
                             : c.folders > 0 ? Numbered("D%05d", c.folders)
                                             : "..";
    const int row = entries >= kListRows ? kLastListRow : kFirstListRow + entries - 1;
    std::string status = std::string(" C:\\WORK  ") +
                         (c.folders > 0 ? std::to_string(c.folders) + " folders, " : "") +
                         std::to_string(c.files) + (c.files == 1 ? " file " : " files ");
    for (const auto* screen : {&r.snapshots[1], &BeforeExit(r)}) {
      EXPECT_NE((*screen)[row].find("\u25ba " + last), std::string::npos) << Text(*screen);
      EXPECT_NE(Status(*screen).find(status), std::string::npos) << Status(*screen);
    }
    if (c.files > 0) {
      EXPECT_EQ(FilesIn(drives.a()), std::vector<std::string>{last});
      EXPECT_EQ(ReadFile(drives.a() / last), Numbered("file %d", c.files));
    } else {
      EXPECT_TRUE(FilesIn(drives.a()).empty());
    }
  }
}

TEST(Filer, WhereMemoryRunsOutTheStatusLineSaysHowManyAreShown) {
  // More than the 640 KiB of DOS hold; the pointer goes on working on what is shown.
  Drives drives_;
  for (int n = 1; n <= 16000; ++n) {
    std::ofstream(drives_.Work() / Numbered("F%05d.TXT", n));
  }
  const Result r = drives_.Run({.keys = "<End><Up><F5>A:<Enter><Enter><Alt-x>"});
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 2u);
  const std::string status = Status(r.snapshots[0]);
  const size_t of = status.find(" of 16000 shown (no memory for more) ");
  ASSERT_NE(of, std::string::npos) << status;
  const int shown = std::stoi(status.substr(status.rfind(' ', of - 1) + 1));
  EXPECT_GT(shown, 5000);
  EXPECT_LT(shown, 16000);
  // .. and the first files of the directory.
  EXPECT_NE(r.snapshots[1][kLastListRow].find("\u25ba " + Numbered("F%05d.TXT", shown)),
            std::string::npos)
      << Text(r.snapshots[1]);
  EXPECT_EQ(FilesIn(drives_.a()), std::vector<std::string>{Numbered("F%05d.TXT", shown - 1)});
}

TEST_P(FilerOn, ADiskThatFillsLeavesNoFileBehindAndKeepsTheOlderOne) {
  drives_.Write(drives_.Work() / "BIG.DAT", std::string(20000, 'b'));
  fs::create_directories(drives_.a() / "DEST");
  drives_.Write(drives_.a() / "DEST" / "BIG.DAT", "older");
  // Yes to replacing the older file, then the error sheet.
  const Result r = Run("<F5>A:\\DEST<Enter><Enter>y<Enter><Enter><Alt-x>", 8192);
  EXPECT_EQ(r.status, 0) << r.error;
  bool shown = false;
  for (const auto& s : r.snapshots) shown = shown || Shows(s, "The disk is full");
  EXPECT_TRUE(shown);
  EXPECT_EQ(FilesIn(drives_.a() / "DEST"), std::vector<std::string>{"BIG.DAT"});
  EXPECT_EQ(ReadFile(drives_.a() / "DEST" / "BIG.DAT"), "older");
}

// Whether any screen of the run shows `text`.
bool Showed(const Result& r, const std::string& text) {
  for (const auto& s : r.snapshots) {
    if (Shows(s, text)) return true;
  }
  return false;
}

TEST_P(FilerOn, CopyOntoAnExistingFileAsksFirstWithThePointerOnNo) {
  struct Case {
    const char* answer;
    const char* after;
  };
  const Case cases[] = {
      {"<Enter>", "older"},   // No, where the pointer starts
      {"n<Enter>", "older"},  //
      {"y<Enter>", "newer"},  //
      {"<Esc>", "older"},     // backed out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Drives drives;
    drives.Write(drives.Work() / "A.TXT", "newer");
    drives.Write(drives.a() / "A.TXT", "older");
    const Result r = drives.Run({.keys = std::string("<F5>A:<Enter><Enter>") + c.answer + "<Alt-x>",
                                 .adapter = GetParam()});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(Showed(r, "Replace the file that is there? A:\\A.TXT"));
    EXPECT_TRUE(Showed(r, "Yes   \u25baNo"));
    EXPECT_EQ(ReadFile(drives.a() / "A.TXT"), c.after);
    EXPECT_EQ(FilesIn(drives.a()), std::vector<std::string>{"A.TXT"});  // no temporary left
  }
}

TEST_P(FilerOn, CopiesWithinTheSameDriveToAnyDirectoryAndName) {
  struct Case {
    const char* typed;
    const char* copy;  // on D:, from D:\SRC
  };
  const Case cases[] = {
      {"\\DEST", "DEST/A.TXT"},           // a directory from the root
      {"..\\DEST", "DEST/A.TXT"},         // one from the current directory
      {"D:\\DEST\\B.TXT", "DEST/B.TXT"},  // a new name
      {"B.TXT", "SRC/B.TXT"},             // a new name here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Drives drives;
    drives.Write(drives.d() / "SRC" / "A.TXT", "a");
    fs::create_directories(drives.d() / "DEST");
    const Result r = drives.Run({.keys = std::string("<F5>") + c.typed + "<Enter><Enter><Alt-x>",
                                 .adapter = GetParam(),
                                 .cwd = "D:\\SRC"});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(ReadFile(drives.d() / c.copy), "a") << Text(BeforeExit(r));
    EXPECT_EQ(ReadFile(drives.d() / "SRC" / "A.TXT"), "a");
  }
  // Where the copy cannot go: the error sheet, and nothing is written.
  struct Refused {
    const char* typed;
    const char* message;
  };
  const Refused refused[] = {
      {"Q:\\", "There is no such drive."},
      {"\\NOWHERE\\B.TXT", "There is no such directory."},
      {"\\DEST\\B*.TXT", "That is not a valid file name."},
      {"\\SRC", "A file cannot be copied onto itself."},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.typed);
    Drives drives;
    drives.Write(drives.d() / "SRC" / "A.TXT", "a");
    fs::create_directories(drives.d() / "DEST");
    const Result r =
        drives.Run({.keys = std::string("<F5>") + c.typed + "<Enter><Enter><Enter><Alt-x>",
                    .adapter = GetParam(),
                    .cwd = "D:\\SRC"});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(Showed(r, c.message));
    EXPECT_TRUE(FilesIn(drives.d() / "DEST").empty());
    EXPECT_EQ(FilesIn(drives.d() / "SRC"), std::vector<std::string>{"A.TXT"});
  }
}

TEST_P(FilerOn, MarkedFilesAreCopiedAndDeleted) {
  Files({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
  // Insert marks A and goes to B; Down to C, Insert marks it.
  Result r = Run("<Ins><Down><Ins><F5>A:<Enter><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 4u);
  EXPECT_NE(Status(r.snapshots[3]).find("4 files, 2 marked"), std::string::npos)
      << Status(r.snapshots[3]);
  EXPECT_NE(r.snapshots[3][3].find("\u2551 \u221aA.TXT"), std::string::npos)
      << Text(r.snapshots[3]);
  EXPECT_TRUE(Showed(r, "Copy 2 marked entries"));
  EXPECT_EQ(FilesIn(drives_.a()), (std::vector<std::string>{"A.TXT", "C.TXT"}));

  // Insert again unmarks: B marked, unmarked, then A and D marked and deleted.
  r = Run("<Down><Ins><Up><Ins><Home><Down><Ins><End><Ins><F8>y<Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(Showed(r, "Delete 2 marked entries"));
  EXPECT_EQ(FilesIn(drives_.Work()), (std::vector<std::string>{"B.TXT", "C.TXT"}));
}

TEST_P(FilerOn, EnterGoesIntoAFolderAndDotDotBackOntoIt) {
  Files({"A.TXT"});
  drives_.Write(drives_.Work() / "SUB" / "INSUB.TXT", "s");
  fs::create_directories(drives_.Work() / "ZED");
  const Result r = Run("<Enter><Home><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 4u);
  // Folders first, with <DIR>; the pointer starts on the first entry after ..
  EXPECT_NE(r.snapshots[0][2].find("  ..               <DIR>"), std::string::npos)
      << Text(r.snapshots[0]);
  EXPECT_NE(r.snapshots[0][3].find("\u25ba SUB              <DIR>"), std::string::npos);
  EXPECT_NE(r.snapshots[0][4].find("  ZED              <DIR>"), std::string::npos);
  EXPECT_NE(r.snapshots[0][5].find("  A.TXT"), std::string::npos);
  EXPECT_NE(Status(r.snapshots[1]).find(" C:\\WORK\\SUB  1 file "), std::string::npos)
      << Status(r.snapshots[1]);
  EXPECT_NE(r.snapshots[1][3].find("\u25ba INSUB.TXT"), std::string::npos);
  // Up again, the pointer on the folder left.
  EXPECT_NE(Status(r.snapshots[3]).find(" C:\\WORK  2 folders, 1 file "), std::string::npos);
  EXPECT_NE(r.snapshots[3][3].find("\u25ba SUB"), std::string::npos) << Text(r.snapshots[3]);
}

TEST_P(FilerOn, MakesAndRemovesDirectories) {
  Files({"A.TXT"});
  drives_.Write(drives_.Work() / "FULL" / "IN.TXT", "x");
  // F7 makes NEW and the pointer goes on it; Alt-R removes it again after Yes.
  Result r = Run("<F7>new<Enter><Enter><Alt-r>y<Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(Showed(r, "\u25ba NEW              <DIR>"));
  EXPECT_TRUE(Showed(r, "Remove the directory NEW"));
  EXPECT_FALSE(fs::exists(drives_.Work() / "NEW"));
  r = Run("<F7>new<Enter><Enter><Alt-x>");
  EXPECT_TRUE(fs::is_directory(drives_.Work() / "NEW"));
  // F8 on a folder removes it too, with No kept by Enter alone.
  r = Run("<Down><F8><Enter><Alt-x>");
  EXPECT_TRUE(fs::is_directory(drives_.Work() / "NEW"));
  r = Run("<Down><F8>y<Enter><Alt-x>");
  EXPECT_FALSE(fs::exists(drives_.Work() / "NEW"));

  struct Refused {
    const char* keys;
    const char* message;
  };
  const Refused refused[] = {
      {"<F7>A*B<Enter><Enter><Enter>", "That is not a valid file name."},
      {"<F7>FULL<Enter><Enter><Enter>", "A file of that name exists already."},
      {"<F7>A.TXT<Enter><Enter><Enter>", "A file of that name exists already."},
      {"<F7>\\NOWHERE\\NEW<Enter><Enter><Enter>", "There is no such directory."},
      {"<Alt-r>y<Enter><Enter>", "The directory is not empty."},      // on FULL
      {"<Down><Alt-r><Enter>", "There is no directory to work on."},  // on A.TXT
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.keys);
    r = Run(std::string(c.keys) + "<Alt-x>");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(Showed(r, c.message));
    EXPECT_EQ(FilesUnder(drives_.Work()), (std::vector<std::string>{"A.TXT", "FULL/IN.TXT"}));
  }
}

TEST_P(FilerOn, RenamesAndMovesFilesAndFolders) {
  struct Case {
    const char* keys;  // the pointer starts on FOLD, the first entry
    std::vector<std::string> work;
    std::vector<std::string> onA;
  };
  const Case cases[] = {
      {"<F6>NEWFOLD<Enter><Enter>", {"A.TXT", "NEWFOLD/IN.TXT", "OTHER"}, {}},
      {"<F6>OTHER<Enter><Enter>", {"A.TXT", "OTHER/FOLD/IN.TXT"}, {}},
      {"<End><F6>FOLD<Enter><Enter>", {"FOLD/A.TXT", "FOLD/IN.TXT", "OTHER"}, {}},
      {"<End><F6>\\WORK\\OTHER\\B.TXT<Enter><Enter>", {"FOLD/IN.TXT", "OTHER/B.TXT"}, {}},
      // Another drive: copied, then deleted here.
      {"<End><F6>A:\\<Enter><Enter>", {"FOLD/IN.TXT", "OTHER"}, {"A.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Drives drives;
    drives.Write(drives.Work() / "A.TXT", "a");
    drives.Write(drives.Work() / "FOLD" / "IN.TXT", "in");
    fs::create_directories(drives.Work() / "OTHER");
    const Result r = drives.Run({.keys = std::string(c.keys) + "<Alt-x>", .adapter = GetParam()});
    EXPECT_EQ(r.status, 0) << r.error;
    std::vector<std::string> work = FilesUnder(drives.Work());
    if (fs::is_empty(drives.Work() / "OTHER")) work.push_back("OTHER");
    std::sort(work.begin(), work.end());
    EXPECT_EQ(work, c.work);
    EXPECT_EQ(FilesIn(drives.a()), c.onA);
  }
  struct Refused {
    const char* keys;
    const char* message;
  };
  const Refused refused[] = {
      {"<F6>FOLD\\INNER<Enter><Enter><Enter>", "A directory cannot be moved into itself."},
      {"<F6>A:\\<Enter><Enter><Enter>", "A directory is moved only within its drive."},
      {"<End><F6>FOLD\\IN.TXT<Enter><Enter><Enter>", "A file of that name exists already."},
      {"<Home><F6>X<Enter><Enter><Enter>", "There is no file to work on."},  // ..
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.keys);
    Drives drives;
    drives.Write(drives.Work() / "A.TXT", "a");
    drives.Write(drives.Work() / "FOLD" / "IN.TXT", "in");
    const Result r = drives.Run({.keys = std::string(c.keys) + "<Alt-x>", .adapter = GetParam()});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(Showed(r, c.message));
    EXPECT_EQ(FilesUnder(drives.Work()), (std::vector<std::string>{"A.TXT", "FOLD/IN.TXT"}));
  }
}

TEST_P(FilerOn, ViewsAFileLongerThanTheScreenByLineAndPage) {
  std::string text;
  for (int n = 1; n <= 100; ++n) text += "line " + std::to_string(n) + "\r\n";
  // A line wider than the screen goes on in the row below.
  text += std::string(78, 'w') + "TAIL\r\n";
  drives_.Write(drives_.Work() / "LONG.TXT", text);
  const Result r = Run("<F3><Down><PgDn><End><Up><Home><Esc><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 8u);
  struct Step {
    int shot;
    const char* firstRow;
    const char* bottom;
  };
  const Step steps[] = {
      {1, "line 1 ", "Lines 1-21 of 102"},    {2, "line 2 ", "Lines 2-22 of 102"},
      {3, "line 23 ", "Lines 23-43 of 102"},  {4, "line 82 ", "Lines 82-102 of 102"},
      {5, "line 81 ", "Lines 81-101 of 102"}, {6, "line 1 ", "Lines 1-21 of 102"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bottom);
    const auto& screen = r.snapshots[step.shot];
    EXPECT_NE(screen[1].find("LONG.TXT"), std::string::npos) << Text(screen);
    EXPECT_NE(screen[2].find(std::string("\u2551") + step.firstRow), std::string::npos)
        << Text(screen);
    EXPECT_NE(screen[23].find(step.bottom), std::string::npos) << Text(screen);
  }
  EXPECT_NE(r.snapshots[4][21].find(std::string(78, 'w')), std::string::npos);
  EXPECT_NE(r.snapshots[4][22].find("\u2551TAIL "), std::string::npos);
  // Esc: the list as it was.
  EXPECT_EQ(r.snapshots[7], r.snapshots[0]);
}

// A diskette changed after the listing: the entry under the pointer is gone when the command
// comes, and each command says so and changes nothing.
TEST_P(FilerOn, AnEntryGoneSinceTheListingIsAnErrorSheet) {
  const fs::path first = drives_.d() / "first";
  const fs::path second = drives_.d() / "second";
  drives_.Write(first / "X.TXT", "x");
  fs::create_directories(second);
  const char* const commands[] = {
      "<F5>C:\\<Enter><Enter><Enter>",
      "<F6>Y.TXT<Enter><Enter><Enter>",
      "<F8>y<Enter><Enter>",
      "<F3><Enter>",
  };
  for (const char* keys : commands) {
    SCOPED_TRACE(keys);
    const Result r = drives_.Run({.keys = std::string("<swap A>") + keys + "<Alt-x>",
                                  .adapter = GetParam(),
                                  .cwd = "A:\\",
                                  .diskettes = {first, second}});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(Showed(r, "It is not there any more.")) << Text(BeforeExit(r));
    EXPECT_EQ(FilesIn(first), std::vector<std::string>{"X.TXT"});
    EXPECT_TRUE(FilesIn(second).empty());
    EXPECT_EQ(FilesIn(drives_.c()), (std::vector<std::string>{"FILER.EXE", "FILER.TXL"}));
  }
}

// What a host folder holds besides files DOS can name: FILER lists a long name under its alias
// and a FIFO, a socket or a device not at all, and one where its text library should be does not
// stall its start.
TEST(FilerOnHostEntries, ListsAliasesAndNeitherListsNorOpensFifosSocketsAndDevices) {
  Drives drives;
  drives.Write(drives.Work() / "A.TXT", "a");
  drives.Write(drives.Work() / "Long File Name.text", "long");
  const auto special = test_files::MakeSpecialEntries(drives.Work());
  ASSERT_GE(special.size(), 2u);
  Result r = drives.Run({.keys = "<Alt-x>"});
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_NE(Status(r.snapshots[0]).find(" C:\\WORK  2 files "), std::string::npos)
      << Status(r.snapshots[0]);
  EXPECT_TRUE(Shows(r.snapshots[0], "LONGFI~1.TEX")) << Text(r.snapshots[0]);
  for (const auto& name : special) EXPECT_FALSE(Shows(r.snapshots[0], name)) << name;

  fs::remove(drives.c() / "FILER.TXL");
  ASSERT_EQ(mkfifo((drives.c() / "FILER.TXL").c_str(), 0644), 0);
  r = drives.Run({.keys = "<Alt-x>"});
  EXPECT_EQ(r.error, "");  // FILER ended the run itself
  EXPECT_EQ(r.status, 1);  // without its texts
}

// The list's rows from row 2: .., SUB, A.TXT, B.TXT, C.TXT. A click is two snapshots, its press
// and its release.
TEST_P(FilerOn, AClickPointsAtAnEntryAndADoubleClickDoesWhatEnterDoes) {
  Files({"A.TXT", "B.TXT", "C.TXT"});
  drives_.Write(drives_.Work() / "SUB" / "INSUB.TXT", "s");
  const Result r = Run("<click 5 10><click 3 40><click 3 40><click 2 10><click 2 10><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 11u);
  EXPECT_NE(r.snapshots[1][5].find("\u25ba B.TXT"), std::string::npos) << Text(r.snapshots[1]);
  EXPECT_NE(r.snapshots[1][3].find("  SUB"), std::string::npos) << "the pointer left SUB";
  EXPECT_NE(r.snapshots[3][3].find("\u25ba SUB"), std::string::npos) << Text(r.snapshots[3]);
  EXPECT_NE(Status(r.snapshots[3]).find(" C:\\WORK  1 folder, 3 files "), std::string::npos);
  // The second press on SUB went into it, on its first entry after ..
  EXPECT_NE(Status(r.snapshots[5]).find(" C:\\WORK\\SUB  1 file "), std::string::npos)
      << Status(r.snapshots[5]);
  EXPECT_NE(r.snapshots[5][3].find("\u25ba INSUB.TXT"), std::string::npos);
  EXPECT_NE(r.snapshots[7][2].find("\u25ba .."), std::string::npos) << Text(r.snapshots[7]);
  // And the second press on .. went back up, onto SUB.
  EXPECT_NE(Status(r.snapshots[9]).find(" C:\\WORK  1 folder, 3 files "), std::string::npos)
      << Status(r.snapshots[9]);
  EXPECT_NE(r.snapshots[9][3].find("\u25ba SUB"), std::string::npos) << Text(r.snapshots[9]);
}

// Forty files under .. on 21 rows: the wheel moves the list, the pointer kept on a shown entry;
// a click past the list's end, on its frame or on the status line points at nothing.
TEST_P(FilerOn, TheWheelScrollsTheList) {
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    drives_.Write(drives_.Work() / name, name);
  }
  const Result r =
      Run("<wheel 3 10 10><wheel -1 10 10><wheel -9 10 10><wheel 99 10 10>"
          "<click 1 10><click 23 10><click 24 10><click 10 0><click 10 79><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 15u);
  EXPECT_NE(r.snapshots[1][2].find("\u25ba F02.TXT"), std::string::npos) << Text(r.snapshots[1]);
  EXPECT_NE(r.snapshots[2][2].find("  F01.TXT"), std::string::npos) << Text(r.snapshots[2]);
  EXPECT_NE(r.snapshots[2][3].find("\u25ba F02.TXT"), std::string::npos);
  EXPECT_NE(r.snapshots[3][2].find("  .."), std::string::npos) << Text(r.snapshots[3]);
  EXPECT_NE(r.snapshots[3][5].find("\u25ba F02.TXT"), std::string::npos);
  // At the end: F19 on the first row, F39 on the last, the pointer brought down onto F19.
  EXPECT_NE(r.snapshots[4][2].find("\u25ba F19.TXT"), std::string::npos) << Text(r.snapshots[4]);
  EXPECT_NE(r.snapshots[4][22].find("  F39.TXT"), std::string::npos);
  for (size_t i = 5; i < 15; ++i) EXPECT_EQ(r.snapshots[i], r.snapshots[4]) << i;
}

// The bar by the mouse: a click on Directory drops its menu, one on Make makes a directory.
TEST_P(FilerOn, TheMenuBarByTheMouse) {
  Files({"A.TXT"});
  const Result r = Run("<click 0 12><click 2 12>new<Enter><Enter><Alt-x>");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_GE(r.snapshots.size(), 2u);
  EXPECT_TRUE(Shows(r.snapshots[1], "Make      F7")) << Text(r.snapshots[1]);
  EXPECT_TRUE(fs::is_directory(drives_.Work() / "NEW"));
}

INSTANTIATE_TEST_SUITE_P(Adapters, FilerOn, ::testing::Values(pc::Adapter::kVga, pc::Adapter::kMda),
                         [](const auto& test) {
                           return test.param == pc::Adapter::kVga ? "Vga" : "Mda";
                         });

}  // namespace
