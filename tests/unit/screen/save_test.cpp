// One-level save and restore of the picture of the working rows and the screen's settings.
#include "layouts/ports.h"
#include "screen_fixture.h"

namespace {

class SaveTest : public PathTest {};

void SetFlags(bool on) {
  scn::HiLite = on;
  scn::RevVideo = on;
  scn::Blinking = on;
  scn::Underlined = on;
  Visible = !on;
  scn::RvsScreen = on;
  scn::BlinkEnabled = !on;
  scn::ScrollingEnabled = !on;
}

TEST_P(SaveTest, RestoreBringsBackPicturePositionAttributeAndFlags) {
  FillPattern();
  ScnSetHeight(20);
  ScnPosition(5, 6);
  AttributeMask = 0x3A;
  SetFlags(true);
  ScnSave();
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 80; ++column) {
      const ScreenCell& saved = ScreenSaveArea[row * 80 + column];
      ASSERT_EQ((CellValue{saved.Character, saved.Attribute}), PatternCell(row, column));
    }
  }
  EXPECT_EQ(ScreenSaveArea[20 * 80].Character, 0x20) << "rows below the height keep what they held";

  ScnClrScn();
  ScnOutS("changed");
  ScnPosition(15, 70);
  AttributeMask = 0x47;
  SetFlags(false);
  ScnCurOff();
  ScnSetHeight(25);
  ScnClrScn();
  ScnSetHeight(20);

  ScnRestore();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const CellValue expected = row < 20 ? PatternCell(row, column) : CellValue{0x20, 0x47};
      ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
    }
  }
  EXPECT_EQ(ScnRow(), 5);
  EXPECT_EQ(ScnColumn(), 6);
  EXPECT_EQ(AttributeMask, 0x3A);
  EXPECT_TRUE(scn::HiLite);
  EXPECT_TRUE(scn::RevVideo);
  EXPECT_TRUE(scn::Blinking);
  EXPECT_TRUE(scn::Underlined);
  EXPECT_FALSE(Visible);
  EXPECT_TRUE(scn::RvsScreen);
  EXPECT_FALSE(scn::BlinkEnabled);
  EXPECT_FALSE(scn::ScrollingEnabled);
  EXPECT_TRUE(CursorIsOn) << "shown at the save";
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 6);
}

TEST_P(SaveTest, CursorHiddenAtTheSaveStaysHidden) {
  FillPattern();
  ScnCurOff();
  ScnPosition(2, 2);
  ScnSave();
  ScnCurOn();
  ScnPosition(9, 9);
  ForgetCalls();
  ScnRestore();
  EXPECT_FALSE(CursorIsOn);
  const std::vector<Call> shapes = VideoCalls(0x01);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].cx, 0x2000);
  EXPECT_EQ(ScnRow(), 2);
}

TEST_P(SaveTest, RestoreIsRepeatableAndUsesTheHeightInForce) {
  FillPattern();
  ScnSave();
  ScnSetHeight(25);
  ScnClrScn();
  ScnRestore();
  EXPECT_EQ(Cell(24, 79), PatternCell(24, 79));

  ScnSetHeight(25);
  ScnClrScn();
  ScnSetHeight(10);
  ScnRestore();
  for (int row = 0; row < 25; ++row) {
    const CellValue expected =
        row < 10 ? PatternCell(row, 33) : CellValue{0x20, scn::FillAttribute()};
    ASSERT_EQ(Cell(row, 33), expected) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveTest, testing::ValuesIn(kAllPaths), PathCaseName);

TEST_F(ScreenTest, RestoreSetsTheSavedModeAndPalette) {
  Start(Adapter::kCga);
  ScnSetPalette(0x21);
  ScnSave();
  ScnSetModeOfScreen(2);
  ScnSetPalette(0x05);
  ForgetCalls();
  ScnRestore();
  const std::vector<Call> modeSets = VideoCalls(0x00);
  ASSERT_EQ(modeSets.size(), 1u);
  EXPECT_EQ(modeSets[0].ax, 0x0003);
  EXPECT_EQ(ModeOfScreen, 3);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), 0x21);
  EXPECT_EQ(Palette, 0x21);

  ForgetCalls();
  ScnRestore();
  EXPECT_TRUE(VideoCalls(0x00).empty()) << "the mode in force is not set again";
}

TEST_F(ScreenTest, GetSavedCCountsFromOne) {
  Start(Adapter::kVga);
  FillPattern();
  ScnSave();
  struct Case {
    int16_t row, column;
  };
  for (const Case c : {Case{1, 1}, Case{25, 80}, Case{13, 41}}) {
    uint8_t character = 0;
    uint8_t attribute = 0;
    ScnGetSavedC(c.row, c.column, &character, &attribute);
    EXPECT_EQ((CellValue{character, attribute}), PatternCell(c.row - 1, c.column - 1));
  }
}

TEST_F(ScreenTest, GetSavedCOutsideThePictureReadsNothing) {
  Start(Adapter::kVga);
  struct Case {
    int16_t row, column;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{26, 1}, Case{1, 81}, Case{-5, -5}}) {
    uint8_t character = 0xAA;
    uint8_t attribute = 0xBB;
    ScnGetSavedC(c.row, c.column, &character, &attribute);
    EXPECT_EQ(character, 0xAA) << c.row << "," << c.column;
    EXPECT_EQ(attribute, 0xBB);
  }
}

}  // namespace
