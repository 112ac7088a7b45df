// FILER.EXE in DOSBox: copy, rename and delete by keys on vgaonly and hercules leave the same
// files as in dospc.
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

struct Unused {
  const char* name;
  std::vector<Key> keys;  // DOSBox keys, with pauses where a sheet is drawn
  const char* dospcKeys;  // the same keys for dospc
};

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Key kF5 = dosbox::FunctionKey(5);
const Key kF6 = dosbox::FunctionKey(6);
const Key kF8 = dosbox::FunctionKey(8);

std::vector<Key> Scenario1() {
  // A pause after each key that brings up a sheet: the sheet discards keys typed ahead.
  return std::vector<Key>{kF5, dosbox::kPause, dosbox::kLeft, dosbox::kLeft, dosbox::kEnter} +
         dosbox::Keys("\\DEST") +
         std::vector<Key>{dosbox::kEnter, dosbox::kEnter, dosbox::kPause, dosbox::kDown, kF6,
                          dosbox::kPause} +
         dosbox::Keys("RENAMED.TXT") +
         std::vector<Key>{dosbox::kEnter, dosbox::kEnter, dosbox::kPause, dosbox::kEnd, kF8,
                          dosbox::kPause} +
         dosbox::Keys("y") + std::vector<Key>{dosbox::kEnter, dosbox::kPause, dosbox::AltKey('x')};
}

constexpr char kDospcKeys[] =
    "<F5><Left><Left><Enter>\\DEST<Enter><Enter><Down><F6>RENAMED.TXT<Enter><Enter><End><F8>y"
    "<Enter><Alt-x>";

// The files each drive holds afterwards, relative to its folder.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string name = fs::relative(e.path(), root).generic_string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

TEST_P(FilerInDosbox, CopyRenameAndDeleteLeaveTheFilesDospcLeaves) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  filer_test::Drives inDospc;
  Populate(inDospc.c(), inDospc.a());
  const filer_test::Result expected = inDospc.Run({.keys = kDospcKeys});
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
  s.keys = Scenario1();
  s.command = "C:\\FILER.EXE";
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 0) << r.Text();
  EXPECT_EQ(Tree(c.path()), Tree(inDospc.c()));
  EXPECT_EQ(Tree(a.path()), Tree(inDospc.a()));
  EXPECT_EQ(Tree(a.path()), std::vector<std::string>{"DEST/ALPHA.TXT"});
  // BETA.TXT became RENAMED.TXT, the last in the list, which End and F8 then deleted.
  EXPECT_EQ(Tree(c.path()), (std::vector<std::string>{"WORK/ALPHA.TXT", "WORK/GAMMA.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(Machines, FilerInDosbox,
                         ::testing::Values(dosbox::Machine::kVga, dosbox::Machine::kHercules),
                         [](const auto& info) {
                           return info.param == dosbox::Machine::kVga ? "VgaOnly" : "Hercules";
                         });

}  // namespace
