// FILER.EXE in DOSBox: copy, move, make and remove directory by keys on vgaonly and hercules
// leave the same files and folders as in dospc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosbox.h"
#include "filer_run.h"

namespace {

namespace fs = std::filesystem;
using dosbox::Key;

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Key kF5 = dosbox::FunctionKey(5);
const Key kF6 = dosbox::FunctionKey(6);
const Key kF7 = dosbox::FunctionKey(7);
const Key kF8 = dosbox::FunctionKey(8);
const Key kAltR = dosbox::AltKey('r');

// A sheet's field typed and confirmed: Enter ends the field, Enter chooses Start. A pause after
// each key that brings up a sheet: the sheet discards keys typed ahead.
std::vector<Key> Field(const char* text) {
  return dosbox::Keys(text) + std::vector<Key>{dosbox::kEnter, dosbox::kEnter, dosbox::kPause};
}

struct Case {
  const char* name;
  std::vector<Key> keys;       // DOSBox keys
  const char* dospcKeys;       // the same keys for dospc
  std::vector<std::string> c;  // C: afterwards
  std::vector<std::string> a;  // A: afterwards
};

// In C:\WORK: ALPHA.TXT, BETA.TXT, GAMMA.TXT; A:\DEST is empty.
std::vector<Case> Cases() {
  return {
      {"Copy",
       std::vector<Key>{kF5, dosbox::kPause} + Field("A:\\DEST"),
       "<F5>A:\\DEST<Enter><Enter>",
       {"WORK/", "WORK/ALPHA.TXT", "WORK/BETA.TXT", "WORK/GAMMA.TXT"},
       {"DEST/", "DEST/ALPHA.TXT"}},
      // F7 makes SUB and puts the pointer on it; Down, and F6 moves ALPHA.TXT into it.
      {"MakeAndMove",
       std::vector<Key>{kF7, dosbox::kPause} + Field("SUB") +
           std::vector<Key>{dosbox::kDown, kF6, dosbox::kPause} + Field("SUB"),
       "<F7>SUB<Enter><Enter><Down><F6>SUB<Enter><Enter>",
       {"WORK/", "WORK/BETA.TXT", "WORK/GAMMA.TXT", "WORK/SUB/", "WORK/SUB/ALPHA.TXT"},
       {"DEST/"}},
      // A file moved to another drive, then a directory made and removed again.
      {"MoveAcrossAndRemove",
       std::vector<Key>{dosbox::kEnd, kF6, dosbox::kPause} + Field("A:\\DEST") +
           std::vector<Key>{kF7, dosbox::kPause} + Field("GONE") +
           std::vector<Key>{kAltR, dosbox::kPause} + dosbox::Keys("y") +
           std::vector<Key>{dosbox::kEnter, dosbox::kPause},
       "<End><F6>A:\\DEST<Enter><Enter><F7>GONE<Enter><Enter><Alt-r>y<Enter>",
       {"WORK/", "WORK/ALPHA.TXT", "WORK/BETA.TXT"},
       {"DEST/", "DEST/GAMMA.TXT"}},
  };
}

// The files and folders (with a / after them) each drive holds afterwards, relative to its
// folder.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() && !e.is_directory()) continue;
    std::string name = fs::relative(e.path(), root).generic_string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (e.is_directory()) name += "/";
    if (name != "FILER.EXE" && name != "FILER.TXL") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Populate(const fs::path& c, const fs::path& a) {
  fs::create_directories(c / "WORK");
  fs::create_directories(a / "DEST");
  for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.TXT"}) {
    std::ofstream(c / "WORK" / name, std::ios::binary) << name << " contents\r\n";
  }
}

class FilerInDosbox : public ::testing::TestWithParam<dosbox::Machine> {};

TEST_P(FilerInDosbox, CopyMoveAndDirectoriesLeaveTheFilesDospcLeaves) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.name);
    filer_test::Drives inDospc;
    Populate(inDospc.c(), inDospc.a());
    const filer_test::Result expected = inDospc.Run({.keys = std::string(k.dospcKeys) + "<Alt-x>"});
    ASSERT_EQ(expected.status, 0) << expected.error;

    dosbox::TempDir c;
    dosbox::TempDir a;
    Populate(c.path(), a.path());
    for (const char* name : {"FILER.EXE", "FILER.TXL"}) {
      fs::copy_file(fs::path(TORVANE_DOS_DIR) / name, c.path() / name);
    }
    dosbox::Scenario s;
    s.machine = GetParam();
    s.mounts = {{'C', c.path()}, {'A', a.path()}};
    s.setup = {"C:", "cd \\WORK"};
    s.keys = k.keys + std::vector<Key>{dosbox::AltKey('x')};
    s.command = "C:\\FILER.EXE";
    const dosbox::Result r = dosbox::Run(s);
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.exitCode, 0) << r.Text();
    EXPECT_EQ(Tree(c.path()), k.c);
    EXPECT_EQ(Tree(a.path()), k.a);
    EXPECT_EQ(Tree(inDospc.c()), k.c);
    EXPECT_EQ(Tree(inDospc.a()), k.a);
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, FilerInDosbox,
                         ::testing::Values(dosbox::Machine::kVga, dosbox::Machine::kHercules),
                         [](const auto& test) {
                           return test.param == dosbox::Machine::kVga ? "VgaOnly" : "Hercules";
                         });

}  // namespace
