#include "lib/utils/path_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Parts {
  std::string drive, dir, name, ext;
};

Parts Split(const std::string& path) {
  // Fill the buffers so a component that is not stored would show.
  unsigned char drive[kPathDriveSize] = "?";
  unsigned char dir[kPathDirSize] = "?";
  unsigned char name[kPathNameSize] = "?";
  unsigned char ext[kPathExtSize] = "?";
  FileNameSplit(reinterpret_cast<const unsigned char*>(path.c_str()), drive, dir, name, ext);
  auto text = [](const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s)); };
  return {text(drive), text(dir), text(name), text(ext)};
}

std::string Merge(const char* drive, const char* dir, const char* name, const char* ext) {
  unsigned char out[kPathMergedSize + 20];
  FileNameMerge(out, reinterpret_cast<const unsigned char*>(drive),
                reinterpret_cast<const unsigned char*>(dir),
                reinterpret_cast<const unsigned char*>(name),
                reinterpret_cast<const unsigned char*>(ext));
  return reinterpret_cast<char*>(out);
}

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
};

// Named by its path, so the case's name stays the same from one build to the next.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << '"' << c.path << '"';
}

class SplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, GivesEachComponent) {
  const SplitCase& c = GetParam();
  Parts p = Split(c.path);
  EXPECT_EQ(p.drive, c.drive) << c.path;
  EXPECT_EQ(p.dir, c.dir) << c.path;
  EXPECT_EQ(p.name, c.name) << c.path;
  EXPECT_EQ(p.ext, c.ext) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    testing::Values(
        SplitCase{"A:\\INSTALL.EXE", "A:", "\\", "INSTALL", ".EXE"},
        SplitCase{"C:\\TRV", "C:", "\\", "TRV", ""},
        SplitCase{"C:\\TRV\\", "C:", "\\TRV\\", "", ""},
        SplitCase{"C:\\TRV\\..", "C:", "\\TRV\\..", "", ""}, SplitCase{"..", "", "..", "", ""},
        SplitCase{".", "", ".", "", ""}, SplitCase{"C:TRV", "C:", "", "TRV", ""},
        SplitCase{"C:", "C:", "", "", ""}, SplitCase{"\\TRV", "", "\\", "TRV", ""},
        SplitCase{"README.TXT", "", "", "README", ".TXT"}, SplitCase{"FILE.", "", "", "FILE", "."},
        SplitCase{"A.B.C", "", "", "A.B", ".C"},
        SplitCase{"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX"},
        SplitCase{"  C:\\X", "C:", "\\", "X", ""},
        // Beyond the table: both separators, dots in directories, colons elsewhere.
        SplitCase{"C:/TRV/SUB/A.B", "C:", "/TRV/SUB/", "A", ".B"},
        SplitCase{"SUB\\FILE", "", "SUB\\", "FILE", ""},
        SplitCase{"C:\\A.DIR\\FILE", "C:", "\\A.DIR\\", "FILE", ""},
        SplitCase{"C:.", "C:", ".", "", ""}, SplitCase{"C:..", "C:", "..", "", ""},
        SplitCase{"C:\\.", "C:", "\\.", "", ""}, SplitCase{"...", "", "", "..", "."},
        SplitCase{"X..", "", "", "X.", "."}, SplitCase{"AB:C", "", "", "AB:C", ""},
        SplitCase{"C:\\A:B\\X", "C:", "\\A:B\\", "X", ""}, SplitCase{"", "", "", "", ""},
        SplitCase{"   ", "", "", "", ""}, SplitCase{"C:\\TRV ", "C:", "\\", "TRV ", ""},
        SplitCase{".PROFILE", "", "", "", ".PRO"}));

TEST(FileNameSplit, CutsTheDirectoryTo65Characters) {
  std::string dir = "\\" + std::string(70, 'D') + "\\";
  Parts p = Split("C:" + dir + "F.X");
  EXPECT_EQ(p.dir, dir.substr(0, 65));
  EXPECT_EQ(p.name, "F");
  EXPECT_EQ(p.ext, ".X");
}

TEST(FileNameSplit, LooksAtOnly80CharactersAfterTheLeadingSpaces) {
  // 3 + 77 characters, then a directory end and a name beyond character 80.
  std::string path = "   C:\\" + std::string(77, 'D') + "\\NAME.EXT";
  Parts p = Split(path);
  EXPECT_EQ(p.drive, "C:");
  EXPECT_EQ(p.dir, "\\");
  EXPECT_EQ(p.name, "DDDDDDDD");
  EXPECT_EQ(p.ext, "");
  // Exactly 80 characters: the last one still counts.
  std::string exact = "C:\\" + std::string(72, 'D') + "\\A.BC";
  ASSERT_EQ(exact.size(), 80u);
  EXPECT_EQ(Split(exact).ext, ".BC");
}

TEST(FileNameSplit, StoresOnlyTheComponentsThatHaveABuffer) {
  unsigned char drive[kPathDriveSize] = "?";
  unsigned char ext[kPathExtSize] = "?";
  FileNameSplit(reinterpret_cast<const unsigned char*>("A:\\SUB\\INSTALL.COM"), drive, nullptr,
                nullptr, ext);
  EXPECT_STREQ(reinterpret_cast<char*>(drive), "A:");
  EXPECT_STREQ(reinterpret_cast<char*>(ext), ".COM");
}

TEST(FileNameSplit, KeepsTheCaseOfLetters) {
  Parts p = Split("c:\\trv\\Read.Me");
  EXPECT_EQ(p.drive, "c:");
  EXPECT_EQ(p.dir, "\\trv\\");
  EXPECT_EQ(p.name, "Read");
  EXPECT_EQ(p.ext, ".Me");
}

TEST(FileNameMerge, JoinsAndAddsTheMissingSeparators) {
  EXPECT_EQ(Merge("C:", "\\TRV", nullptr, nullptr), "C:\\TRV\\");
  EXPECT_EQ(Merge("C", "\\TRV\\", "A", ".B"), "C:\\TRV\\A.B");
  EXPECT_EQ(Merge("C:", "/TRV/", "A", ""), "C:/TRV/A");
  EXPECT_EQ(Merge("", "SUB", "FILE", ".TXT"), "SUB\\FILE.TXT");
  EXPECT_EQ(Merge("C:", nullptr, "FILE", nullptr), "C:FILE");
  EXPECT_EQ(Merge(nullptr, nullptr, nullptr, nullptr), "");
  EXPECT_EQ(Merge("", "", "", ""), "");
}

TEST(FileNameMerge, GivesBackTheNormalFormOfASplit) {
  struct {
    const char* path;
    const char* merged;
  } cases[] = {
      {"A:\\INSTALL.EXE", "A:\\INSTALL.EXE"},
      {"  C:\\TRV\\SUB", "C:\\TRV\\SUB"},
      {"C:\\TRV\\", "C:\\TRV\\"},
      {"C:\\TRV\\..", "C:\\TRV\\..\\"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"C:TRV", "C:TRV"},
  };
  for (const auto& c : cases) {
    Parts p = Split(c.path);
    EXPECT_EQ(Merge(p.drive.c_str(), p.dir.c_str(), p.name.c_str(), p.ext.c_str()), c.merged)
        << c.path;
  }
}

}  // namespace
