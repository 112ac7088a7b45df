// SHEETTST.EXE in dospc: the copy sheet drawn from its text library, answered by a key script,
// and the answers read back through the accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheettest_run.h"

namespace {

using sheettest::Scenario;

class SheetProgram : public testing::TestWithParam<Scenario> {};

TEST_P(SheetProgram, AnswersComeBackThroughTheAccessors) {
  for (const char* adapter : {"vga", "mda"}) {
    sheettest::Drive drive;
    sheettest::DospcRun run = sheettest::RunInDospc(drive, GetParam(), adapter);
    ASSERT_EQ(run.status, 0) << adapter << " " << run.error;
    EXPECT_EQ(drive.Results(), GetParam().expected) << adapter;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SheetProgram, testing::ValuesIn(sheettest::Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& test) {
                           return std::string(test.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Mouse, SheetProgram, testing::ValuesIn(sheettest::MouseScenarios()),
                         [](const testing::TestParamInfo<Scenario>& test) {
                           std::string name = test.param.name;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

// The sheet as the user first sees it: rows 3 to 12, from column 6, inside the box of rows 2 to
// 20 and columns 5 to 74.
TEST(SheetProgramScreen, ShowsTheCopySheetFramed) {
  sheettest::Drive drive;
  sheettest::DospcRun run = sheettest::RunInDospc(drive, sheettest::Scenarios()[0], "vga");
  ASSERT_EQ(run.status, 0) << run.error;
  ASSERT_FALSE(run.snapshots.empty());
  const std::vector<std::string>& screen = run.snapshots.front();
  ASSERT_GE(screen.size(), 21u);
  // `count` characters of a UTF-8 row from column 6, the box's first inner column.
  auto from = [&](int row, int count) {
    std::vector<std::string> characters;
    for (char c : screen[static_cast<size_t>(row)]) {
      if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !characters.empty()) {
        characters.back() += c;
      } else {
        characters.push_back(std::string(1, c));
      }
    }
    std::string text;
    for (int column = 6; column < 6 + count && column < static_cast<int>(characters.size());
         ++column) {
      text += characters[static_cast<size_t>(column)];
    }
    return text;
  };
  std::string edge;
  for (int i = 0; i < 26; ++i) edge += "═";
  EXPECT_EQ(from(3, 8), "Copy to:");
  EXPECT_EQ(from(4, 28), "╔" + edge + "╗");
  // The pointer stands in front of the first answer, which is asked first.
  EXPECT_EQ(from(5, 28), "║Drive:  ►A:    B:    C:   ║");
  EXPECT_EQ(from(6, 28), "╚" + edge + "╝");
  EXPECT_EQ(from(8, 28), "║Directory:                ║");
  EXPECT_EQ(from(11, 28), "║  Start    Cancel         ║");
  EXPECT_EQ(from(13, 28), std::string(28, ' '));
}

}  // namespace
