// The help box: pages of a help text, the prompt between them, Esc, texts without a final line
// feed, lines wider than the box, and the failures that leave the box shown or draw nothing.
#include <string>
#include <vector>

#include "asking_fixture.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"

namespace {

constexpr const char* kPrompt = " To continue, press any key. ";

// The help box of every test here spans rows 5 to 15 and columns 10 to 69: text rows 6 to 13,
// the prompt on row 14, text from column 11 through column 68.
class HelpTest : public AskingTest {
 protected:
  void SetUp() override {
    AskingTest::SetUp();
    ASSERT_EQ(HelpBox.BeginRow, 5);
    ASSERT_EQ(HelpBox.EndRow, 15);
    Show(texts::YesNo);
    ScnPosition(2, 3);
    before_ = Screen();
  }
  // Help text row `row` (0 for the box's first text row), over the box's inner width.
  std::string HelpRow(int row) const {
    std::string text;
    for (int column = HelpBox.BeginColumn + 1; column < HelpBox.EndColumn; ++column) {
      text += static_cast<char>(Cell(HelpBox.BeginRow + 1 + row, column).character);
    }
    return text;
  }
  static std::string Line(const std::string& text) {
    return text + std::string(58 - text.size(), ' ');
  }
  std::string PromptCells() const {
    std::string text;
    for (int at = 0; at < 29; ++at) {
      text += static_cast<char>(Cell(14, HelpBox.BeginColumn + 2 + at).character);
    }
    return text;
  }
  // Shows help until it waits for a key that is not there; the box then shows that page.
  void ShowUntilPause(int32_t designator) {
    ASSERT_TRUE(RunsOutOfKeys([&] { CmdShowHelp(designator); }));
  }
  bool ScreenAsBefore() const { return Screen() == before_; }

  std::vector<CellValue> before_;
};

TEST_F(HelpTest, ShortTextPausesAfterItsLastLineAndAnyKeyGivesTheScreenBack) {
  ShowUntilPause(texts::HelpThree);
  EXPECT_TRUE(HelpBoxShown);
  EXPECT_EQ(Cell(5, 10).character, 0xC9) << "a double-line frame";
  EXPECT_EQ(Cell(15, 69).character, 0xBC);
  EXPECT_EQ(HelpRow(0), Line("First line"));
  EXPECT_EQ(HelpRow(1), Line("Second line"));
  EXPECT_EQ(HelpRow(2), Line("Third line"));
  for (int row = 3; row < 8; ++row) EXPECT_EQ(HelpRow(row), Line("")) << row;
  EXPECT_EQ(PromptCells(), kPrompt);
  EXPECT_EQ(Cell(14, 12).attribute, Reverse());
  EXPECT_EQ(Cell(14, 11), (CellValue{' ', Normal()}));
  EXPECT_EQ(Cell(14, 41), (CellValue{' ', Normal()}));
}

TEST_F(HelpTest, KeyAfterTheLastPageClosesTheBoxAndPutsThePositionBack) {
  QueueScript("x");
  EXPECT_EQ(CmdShowHelp(texts::HelpThree), 1);
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(ScnRow(), 2);
  EXPECT_EQ(ScnColumn(), 3);
  EXPECT_FALSE(CursorIsOn);
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(HelpTest, TwentyLinesShowAsPagesOfEightAndTheLastPageClearsWhatTheOneBeforeLeft) {
  ShowUntilPause(texts::HelpTwenty);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(HelpRow(row), Line("Help line " + std::to_string(row + 1))) << row;
  }
  EXPECT_EQ(PromptCells(), kPrompt);
}

TEST_F(HelpTest, SecondPageIsWrittenOverTheFirst) {
  QueueScript(" ");
  ShowUntilPause(texts::HelpTwenty);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(HelpRow(row), Line("Help line " + std::to_string(row + 9))) << row;
  }
  EXPECT_EQ(PromptCells(), kPrompt);
}

TEST_F(HelpTest, ThirdPageClearsTheRowsTheSecondLeftBelowIt) {
  QueueScript("  ");
  ShowUntilPause(texts::HelpTwenty);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(HelpRow(row), Line("Help line " + std::to_string(row + 17))) << row;
  }
  for (int row = 4; row < 8; ++row) EXPECT_EQ(HelpRow(row), Line("")) << "row " << row + 6;
  EXPECT_EQ(PromptCells(), kPrompt);
}

TEST_F(HelpTest, TwentyLinesTakeThreeKeys) {
  QueueScript("   x");
  EXPECT_EQ(CmdShowHelp(texts::HelpTwenty), 1);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(KeysLeft(), 1u);
}

TEST_F(HelpTest, EscAtTheFirstPromptEndsTheHelpAtOnce) {
  QueueScript("<Esc>x");
  EXPECT_EQ(CmdShowHelp(texts::HelpTwenty), 1);
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(KeysLeft(), 1u) << "no second page was shown and waited on";
}

// The key that ends a page is read without the sheets' key reading: a menu hot key is just a
// key here and does not back out of the sheet.
TEST_F(HelpTest, MenuHotKeyOnlyTurnsThePage) {
  MakeHotKeyMenu();
  QueueScript("<F2>");
  EXPECT_EQ(CmdShowHelp(texts::HelpThree), 1);
  EXPECT_FALSE(HotKeyHit);
}

TEST_F(HelpTest, TextWithoutAFinalLineFeedIsDrawnAndRemovedWithoutWaiting) {
  EXPECT_EQ(CmdShowHelp(texts::HelpNoFinalFeed), 1);
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_TRUE(ScreenAsBefore());
}

// A line wider than the box is cut at the box's inner edge: the frame and the screen beside
// the box stay as they were.
TEST_F(HelpTest, LineWiderThanTheBoxIsCutAtItsInnerEdge) {
  ShowUntilPause(texts::HelpWide);
  EXPECT_EQ(HelpRow(0), std::string("0123456789012345678901234567890123456789012345678901234567"));
  EXPECT_EQ(HelpRow(1), Line("next"));
  for (int row = 6; row <= 14; ++row) EXPECT_EQ(Cell(row, 69).character, 0xBA) << row;
  EXPECT_TRUE(OutsideUnchanged(before_, HelpBox));
}

TEST_F(HelpTest, TabsStopAtTheEdgeBackspacesAtTheFirstCellAndCarriageReturnsAreSkipped) {
  ShowUntilPause(texts::HelpControls);
  EXPECT_EQ(HelpRow(0), Line("start"));
  // Column 11 plus two characters is column 13; the tab fills 13 to 15.
  EXPECT_EQ(HelpRow(1), Line("ab   c"));
  EXPECT_EQ(HelpRow(2), std::string(56, 'x') + "  ");
  EXPECT_EQ(HelpRow(3), Line("cd"));
  for (int row = 6; row <= 14; ++row) {
    EXPECT_EQ(Cell(row, 10).character, 0xBA) << row;
    EXPECT_EQ(Cell(row, 69).character, 0xBA) << row;
  }
  EXPECT_TRUE(OutsideUnchanged(before_, HelpBox));
}

TEST_F(HelpTest, PromptIsCutInABoxNarrowerThanIt) {
  CmdSetBoxCorners(kCommandBox.BeginRow, kCommandBox.BeginColumn, kCommandBox.EndRow,
                   kCommandBox.EndColumn, 5, 10, 15, 25);
  ShowUntilPause(texts::HelpThree);
  std::string prompt;
  for (int column = 12; column <= 24; ++column) {
    prompt += static_cast<char>(Cell(14, column).character);
  }
  EXPECT_EQ(prompt, " To continue,");
  EXPECT_EQ(Cell(14, 25).character, 0xBA);
  EXPECT_TRUE(OutsideUnchanged(before_, Box{5, 10, 15, 25}));
}

TEST_F(HelpTest, WithoutTheTextLibraryNothingIsDrawn) {
  SheetLib = -1;
  ScnCurOn();
  EXPECT_EQ(CmdShowHelp(texts::HelpThree), -1);
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(ScnRow(), 2);
  EXPECT_EQ(ScnColumn(), 3);
  EXPECT_FALSE(CursorIsOn);
}

TEST_F(HelpTest, UnreadableTextLeavesAnEmptyBoxThatTheNextHelpUsesAndCloses) {
  EXPECT_EQ(CmdShowHelp(1000000), -1);
  EXPECT_TRUE(HelpBoxShown);
  EXPECT_EQ(Cell(5, 10).character, 0xC9);
  EXPECT_EQ(HelpRow(0), Line(""));
  EXPECT_EQ(ScnRow(), 2);
  EXPECT_EQ(ScnColumn(), 3);

  EXPECT_EQ(CmdShowHelp(texts::HelpNoFinalFeed), 1);
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(HelpTest, SetHelpTakesSlotsOneToElevenOfTheCurrentQuestion) {
  CmdSetSection(1);
  CmdSetQuestion(1);
  for (int slot = 1; slot <= kMaxAnswers; ++slot) Slot(slot).HelpTextDesignator = 5;
  CmdSetHelp(2, texts::HelpThree);
  CmdSetHelp(11, 77);
  CmdSetHelp(0, 99);
  CmdSetHelp(12, 99);
  CmdSetHelp(-1, 99);
  EXPECT_EQ(Slot(2).HelpTextDesignator, texts::HelpThree);
  EXPECT_EQ(Slot(11).HelpTextDesignator, 77);
  for (int slot : {1, 3, 10}) EXPECT_EQ(Slot(slot).HelpTextDesignator, 5) << slot;
  EXPECT_EQ(sheet::Question().Answer[0].HelpTextDesignator, 5);
  EXPECT_EQ(Sheet.Section[0].Question[1].Answer[0].HelpTextDesignator, 0);
}

}  // namespace
