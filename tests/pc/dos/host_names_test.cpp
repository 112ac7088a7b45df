// Host names DOS cannot spell: the aliases they get, names that differ only in case, and what a
// program does through an alias.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "dos_test.h"
#include "pc/dos/drives.h"

namespace {

namespace fs = std::filesystem;

TEST(AliasTest, MadeAsDOSBoxMakesThem) {
  struct Case {
    const char* host;
    std::set<std::string> taken;
    const char* alias;
  };
  const Case cases[] = {
      {"longname.text", {}, "LONGNA~1.TEX"},
      {"longnamefile.txt", {}, "LONGNA~1.TXT"},
      {"longnamefile.txt", {"LONGNA~1.TXT"}, "LONGNA~2.TXT"},
      {"my file.txt", {}, "MYFILE~1.TXT"},    // blanks go
      {"archive.tar.gz", {}, "ARCHIV~1.GZ"},  // the last dot starts the extension
      {"a.b.c", {}, "AB~1.C"},                // the other dots go
      {"a+b=c;d.txt", {}, "A_B_C_~1.TXT"},    // refused characters become '_'
      {"page.html", {}, "PAGE~1.HTM"},        // the extension cut to three
      {"con.txt", {}, "CON~1.TXT"},           // a device's name
      {"name.", {}, "NAME~1"},                // no extension after the dot
      {"+", {}, "_~1"},
      {"..tmp", {}, "TMP~1"},  // leading dots go
      {"longnamefile.txt",     // the number's ninth and tenth
       {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "LONGNA~4.TXT", "LONGNA~5.TXT",
        "LONGNA~6.TXT", "LONGNA~7.TXT", "LONGNA~8.TXT"},
       "LONGNA~9.TXT"},
      {"longnamefile.txt",
       {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "LONGNA~4.TXT", "LONGNA~5.TXT",
        "LONGNA~6.TXT", "LONGNA~7.TXT", "LONGNA~8.TXT", "LONGNA~9.TXT"},
       "LONGN~10.TXT"},
  };
  for (const auto& c : cases) {
    std::map<std::string, uint32_t> numbers;
    auto alias = pc::AliasOf(
        c.host, [&](const std::string& n) { return c.taken.count(n) != 0; }, &numbers);
    ASSERT_TRUE(alias) << c.host;
    EXPECT_EQ(*alias, c.alias) << c.host;
    EXPECT_TRUE(pc::DosNameOf(*alias)) << *alias << " is no DOS name";
  }
}

class HostNamesTest : public VirtualPcTest {
 protected:
  std::string Read(const char* path) {
    auto opened = Dos21({.ax = 0x3D00}, path);
    if (opened.carry) return "error " + std::to_string(opened.regs.ax);
    char buffer[64] = {};
    platform::NearBuffer b(buffer, sizeof buffer, true);
    auto r = Dos21({.ax = 0x3F00,
                    .bx = opened.regs.ax,
                    .cx = sizeof buffer,
                    .dx = b.offset(),
                    .ds = b.segment()});
    platform::CopyFromFar(buffer, b.segment(), b.offset(), r.regs.ax);
    Dos21({.ax = 0x3E00, .bx = opened.regs.ax});
    return std::string(buffer, r.regs.ax);
  }
  std::vector<std::string> HostNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder('C'))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(HostNamesTest, LongNamesGetAliasesAndACasePairShowsOnce) {
  WriteFile('C', "README.TXT", "upper");
  WriteFile('C', "readme.txt", "lower");
  WriteFile('C', "ReadMe.Txt", "mixed");
  WriteFile('C', "notes.txt", "notes");
  WriteFile('C', "Notes.TXT", "notes, mixed");
  WriteFile('C', "Long File Name.text", "long");
  WriteFile('C', "longfile-two.text", "two");
  WriteFile('C', ".profile", "hidden on the host");
  EXPECT_EQ(FindNames("C:\\*.*", 0),
            (std::vector<std::string>{"LONGFI~1.TEX", "LONGFI~2.TEX", "NOTES.TXT", "NOTES~1.TXT",
                                      "README.TXT", "README~1.TXT", "README~2.TXT"}));
  // The name spelt as DOS spells it, then in lower case, gets the plain name; the others are
  // numbered in the order of their host names.
  const std::pair<const char*, const char*> opens[] = {
      {"C:\\README.TXT", "upper"},         {"C:\\README~1.TXT", "mixed"},
      {"C:\\README~2.TXT", "lower"},       {"C:\\NOTES.TXT", "notes"},
      {"C:\\NOTES~1.TXT", "notes, mixed"}, {"C:\\LONGFI~1.TEX", "long"},
      {"C:\\LONGFI~2.TEX", "two"},         {"C:\\LONGFI~3.TEX", "error 2"},
  };
  for (const auto& [path, contents] : opens) EXPECT_EQ(Read(path), contents) << path;
}

TEST_F(HostNamesTest, AliasesStayForTheRun) {
  WriteFile('C', "longname-b.text", "b");
  WriteFile('C', "readme.txt", "first");
  EXPECT_EQ(FindNames("C:\\*.*", 0), (std::vector<std::string>{"LONGNA~1.TEX", "README.TXT"}));
  // Names the host adds later take what is left, wherever they sort.
  WriteFile('C', "longname-a.text", "a");
  WriteFile('C', "README.TXT", "second");
  EXPECT_EQ(FindNames("C:\\*.*", 0), (std::vector<std::string>{"LONGNA~1.TEX", "LONGNA~2.TEX",
                                                               "README.TXT", "README~1.TXT"}));
  EXPECT_EQ(Read("C:\\LONGNA~1.TEX"), "b");
  EXPECT_EQ(Read("C:\\LONGNA~2.TEX"), "a");
  EXPECT_EQ(Read("C:\\README.TXT"), "first");
  EXPECT_EQ(Read("C:\\README~1.TXT"), "second");
  // A name that goes gives its alias up; the others keep theirs.
  fs::remove(Folder('C') / "longname-b.text");
  EXPECT_EQ(FindNames("C:\\LONG*.*", 0), (std::vector<std::string>{"LONGNA~2.TEX"}));
}

TEST_F(HostNamesTest, AnAliasOpensCopiesRenamesAndDeletes) {
  WriteFile('C', "Quarterly Report.doc", "report");
  WriteFile('C', "meeting-minutes.txt", "minutes");
  WriteFile('C', "Z-archive.text", "old");
  std::string out;
  EXPECT_EQ(Command(dos(), "copy C:\\QUARTE~1.DOC C:\\REPORT.DOC", &out), 0) << out;
  EXPECT_EQ(ReadFile('C', "REPORT.DOC"), "report");
  platform::NearBuffer to("C:\\MINUTES.TXT", 15);
  EXPECT_FALSE(
      Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\MEETIN~1.TXT").carry);
  EXPECT_EQ(ReadFile('C', "MINUTES.TXT"), "minutes");
  EXPECT_FALSE(Dos21({.ax = 0x4100}, "C:\\Z-ARCH~1.TEX").carry);
  EXPECT_EQ(HostNames(),
            (std::vector<std::string>{"MINUTES.TXT", "Quarterly Report.doc", "REPORT.DOC"}));
  // The command processor's own commands take aliases as well.
  EXPECT_EQ(Command(dos(), "ren C:\\QUARTE~1.DOC Q1.DOC", &out), 0) << out;
  EXPECT_EQ(Command(dos(), "del C:\\REPORT.DOC", &out), 0) << out;
  EXPECT_EQ(HostNames(), (std::vector<std::string>{"MINUTES.TXT", "Q1.DOC"}));
}

TEST_F(HostNamesTest, CreatingAnAliasWritesTheFileOfTheLongName) {
  WriteFile('C', "Quarterly Report.doc", "report");
  EXPECT_EQ(FindNames("C:\\*.*", 0), (std::vector<std::string>{"QUARTE~1.DOC"}));
  auto made = Dos21({.ax = 0x3C00}, "C:\\QUARTE~1.DOC");
  ASSERT_FALSE(made.carry);
  Dos21({.ax = 0x3E00, .bx = made.regs.ax});
  EXPECT_EQ(ReadFile('C', "Quarterly Report.doc"), "");
  EXPECT_EQ(HostNames(), (std::vector<std::string>{"Quarterly Report.doc"}));
}

TEST_F(HostNamesTest, AnAliasedFolderIsEnteredListedAndWrittenIn) {
  WriteFile('C', "Program Files/Read Me First.txt", "first");
  EXPECT_EQ(FindNames("C:\\*.*", layout::attr::kDirectory), (std::vector<std::string>{"PROGRA~1"}));
  EXPECT_EQ(FindNames("C:\\PROGRA~1\\*.*", layout::attr::kDirectory),
            (std::vector<std::string>{".", "..", "README~1.TXT"}));
  ASSERT_FALSE(Dos21({.ax = 0x3B00}, "C:\\PROGRA~1").carry);
  EXPECT_EQ(Read("README~1.TXT"), "first");
  auto made = Dos21({.ax = 0x3C00}, "NEW.TXT");
  ASSERT_FALSE(made.carry);
  Dos21({.ax = 0x3E00, .bx = made.regs.ax});
  EXPECT_TRUE(fs::exists(Folder('C') / "Program Files" / "NEW.TXT"));
  EXPECT_EQ(FindNames("*.*", 0), (std::vector<std::string>{"NEW.TXT", "README~1.TXT"}));
  ASSERT_FALSE(Dos21({.ax = 0x3B00}, "\\").carry);
  platform::NearBuffer to("C:\\PROGRAMS", 12);
  EXPECT_FALSE(Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\PROGRA~1").carry);
  EXPECT_EQ(Read("C:\\PROGRAMS\\README~1.TXT"), "first");
}

TEST_F(HostNamesTest, DirShowsTheAliases) {
  WriteFile('C', "Long File Name.text", "12345");
  WriteFile('C', "short.txt", "1");
  WriteFile('C', "SHORT.TXT", "22");
  std::string out;
  EXPECT_EQ(Command(dos(), "dir C:\\", &out), 0);
  EXPECT_NE(out.find("LONGFI~1 TEX             5 "), std::string::npos) << out;
  EXPECT_NE(out.find("SHORT    TXT             2 "), std::string::npos) << out;
  EXPECT_NE(out.find("SHORT~1  TXT             1 "), std::string::npos) << out;
  EXPECT_NE(out.find("        3 file(s)              8 bytes"), std::string::npos) << out;
}

// A folder of many names alike: each gets its own alias, the number growing into the name.
TEST_F(HostNamesTest, FiveThousandAlikeNamesGetFiveThousandAliases) {
  constexpr int kFiles = 5000;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "longname-%04d.text", i);
    std::ofstream(Folder('C') / name) << i;
  }
  auto names = FindNames("C:\\*.*", 0);
  ASSERT_EQ(names.size(), size_t(kFiles));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t(kFiles));
  for (const char* alias : {"LONGNA~1.TEX", "LONGNA~9.TEX", "LONGN~10.TEX", "LONGN~99.TEX",
                            "LONG~100.TEX", "LONG~999.TEX", "LON~1000.TEX", "LON~5000.TEX"}) {
    EXPECT_TRUE(std::find(names.begin(), names.end(), alias) != names.end()) << alias;
  }
  EXPECT_EQ(Read("C:\\LONG~100.TEX"), "99");
}

}  // namespace
