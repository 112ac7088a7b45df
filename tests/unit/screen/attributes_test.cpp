// The attribute byte: colour numbers, highlight, underline, blink, reverse video, the two looks
// and the changes that reach what is already on the screen.
#include "screen_fixture.h"

namespace {

struct ColourCase {
  int16_t colour;
  uint8_t plain;        // foreground from 53h without highlight
  uint8_t highlighted;  // the same with HiLite set
};

// Foreground starting from 53h (magenta background, cyan foreground, no intensity).
constexpr ColourCase kForegrounds[] = {
    {-1, 0x53, 0x5B}, {0, 0x53, 0x5B},  {1, 0x50, 0x58},  {2, 0x51, 0x59},  {3, 0x52, 0x5A},
    {4, 0x53, 0x5B},  {5, 0x54, 0x5C},  {6, 0x55, 0x5D},  {7, 0x56, 0x5E},  {8, 0x57, 0x5F},
    {9, 0x53, 0x5B},  {10, 0x53, 0x5B}, {11, 0x53, 0x5B}, {12, 0x53, 0x5B}, {13, 0x53, 0x5B},
    {14, 0x53, 0x5B}, {15, 0x5E, 0x5E}, {16, 0x5F, 0x5F}, {17, 0x53, 0x5B}, {200, 0x53, 0x5B},
};

struct BackgroundCase {
  int16_t colour;
  uint8_t expected;  // from A3h: blink, green background, cyan foreground
};

constexpr BackgroundCase kBackgrounds[] = {
    {-1, 0xA3}, {0, 0xA3},  {1, 0x83},  {2, 0x93},  {3, 0xA3},  {4, 0xB3},   {5, 0xC3},
    {6, 0xD3},  {7, 0xE3},  {8, 0xF3},  {9, 0xA3},  {10, 0xA3}, {11, 0xA3},  {12, 0xA3},
    {13, 0xA3}, {14, 0xA3}, {15, 0xE3}, {16, 0xA3}, {17, 0xA3}, {200, 0xA3},
};

TEST_F(ScreenTest, ForegroundColourNumbersOnAColourLook) {
  for (const Adapter adapter : {Adapter::kCga, Adapter::kVga}) {
    for (const ColourCase& c : kForegrounds) {
      SCOPED_TRACE(testing::Message() << AdapterName(adapter) << " colour " << c.colour);
      Start(adapter);
      AttributeMask = 0x53;
      ScnForeground(c.colour);
      EXPECT_EQ(AttributeMask, c.plain);
      EXPECT_FALSE(scn::HiLite);

      AttributeMask = 0x53;
      ScnHiLite();
      ScnForeground(c.colour);
      EXPECT_EQ(AttributeMask, c.highlighted);
      EXPECT_TRUE(scn::HiLite);
    }
  }
}

TEST_F(ScreenTest, ForegroundKeepsBlinkAndDropsAStrayIntensity) {
  Start(Adapter::kVga);
  AttributeMask = 0xDB;
  ScnForeground(8);
  EXPECT_EQ(AttributeMask, 0xD7);
}

TEST_F(ScreenTest, BackgroundColourNumbersOnAColourLook) {
  for (const Adapter adapter : {Adapter::kCga, Adapter::kVga}) {
    for (const bool hiLite : {false, true}) {
      for (const BackgroundCase& c : kBackgrounds) {
        SCOPED_TRACE(testing::Message() << AdapterName(adapter) << " colour " << c.colour);
        Start(adapter);
        scn::HiLite = hiLite;
        AttributeMask = 0xA3;
        ScnBackground(c.colour);
        EXPECT_EQ(AttributeMask, c.expected);
      }
    }
  }
}

TEST_F(ScreenTest, ColoursChangeNothingOnAMonochromeLook) {
  struct Look {
    Adapter adapter;
    bool switchToMonochrome;
  };
  const Look looks[] = {{Adapter::kMonochrome, false},
                        {Adapter::kVgaMonochrome, false},
                        {Adapter::kVga, true},
                        {Adapter::kCga, true}};
  for (const Look& look : looks) {
    SCOPED_TRACE(AdapterName(look.adapter));
    Start(look.adapter);
    if (look.switchToMonochrome) ScnBWMonitor();
    ASSERT_TRUE(ScnIsBWMonitor());
    for (const bool hiLite : {false, true}) {
      for (int16_t colour = -1; colour <= 17; ++colour) {
        AttributeMask = 0x53;
        scn::HiLite = hiLite;
        ScnForeground(colour);
        ScnBackground(colour);
        ASSERT_EQ(AttributeMask, 0x53) << colour;
      }
    }
  }
}

// What is written after ScnHiLite has bit 3 set, and after ScnLoLite clear, on every path.
TEST_F(ScreenTest, HighlightSetsAndClearsBitThree) {
  for (const PathCase& path : kAllPaths) {
    SCOPED_TRACE(path.name);
    StartFor(path.path);
    AttributeMask = 0x71;
    ScnPosition(3, 10);
    ScnHiLite();
    ScnOutC('h');
    ScnLoLite();
    ScnOutC('l');
    EXPECT_EQ(Cell(3, 10), (CellValue{'h', 0x79}));
    EXPECT_EQ(Cell(3, 11), (CellValue{'l', 0x71}));
    EXPECT_FALSE(scn::HiLite);
  }
  EXPECT_TRUE(ScnAttrProp());
}

TEST_F(ScreenTest, UnderlineOnlyOnTheMonochromeAdapter) {
  struct Case {
    Adapter adapter;
    bool reverse;
    uint8_t underlined, after;  // from 8Fh
    bool flag;
  };
  const Case cases[] = {
      {Adapter::kMonochrome, false, 0x89, 0x8F, true},
      {Adapter::kMonochrome, true, 0x89, 0xF8, true},
      {Adapter::kCga, false, 0x8F, 0x8F, false},
      {Adapter::kVga, false, 0x8F, 0x8F, false},
      {Adapter::kVgaMonochrome, false, 0x8F, 0x8F, false},
      {Adapter::kEgaMonochrome, true, 0x8F, 0x8F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AdapterName(c.adapter) << " reverse " << c.reverse);
    Start(c.adapter);
    scn::RevVideo = c.reverse;
    AttributeMask = 0x8F;
    ScnUnderLine();
    EXPECT_EQ(AttributeMask, c.underlined);
    EXPECT_EQ(scn::Underlined, c.flag);
    ScnNoUnderLine();
    EXPECT_EQ(AttributeMask, c.after);
    EXPECT_FALSE(scn::Underlined);
  }
}

TEST_F(ScreenTest, ReverseVideoSwapsTheColourFieldsOnce) {
  Start(Adapter::kVga);
  ScnRevOff();
  EXPECT_EQ(AttributeMask, 0x1F) << "nothing to undo";
  ScnRevOn();
  EXPECT_EQ(AttributeMask, 0x79);
  EXPECT_TRUE(scn::RevVideo);
  ScnRevOn();
  EXPECT_EQ(AttributeMask, 0x79) << "a second ScnRevOn reverses nothing";
  ScnRevOff();
  EXPECT_EQ(AttributeMask, 0x1F);
  EXPECT_FALSE(scn::RevVideo);
}

TEST_F(ScreenTest, RevColorsKeepsIntensityAndBlink) {
  struct Case {
    uint8_t before, after;
  };
  const Case cases[] = {{0x1F, 0x79}, {0x79, 0x1F}, {0x0F, 0x78}, {0x8F, 0xF8},
                        {0x00, 0x00}, {0x77, 0x77}, {0xA5, 0xD2}, {0xFF, 0xFF}};
  for (const Case& c : cases) {
    uint8_t byte = c.before;
    scn::_ScnRevColors(&byte);
    EXPECT_EQ(byte, c.after) << int{c.before};
  }
}

TEST_F(ScreenTest, BlinkIsRefusedWhileDisabled) {
  Start(Adapter::kVga);
  ScnBlink();
  EXPECT_EQ(AttributeMask, 0x9F);
  EXPECT_TRUE(scn::Blinking);
  ScnNoBlink();
  EXPECT_EQ(AttributeMask, 0x1F);
  EXPECT_FALSE(scn::Blinking);

  ScnSetBlink(FALSE);
  ScnBlink();
  EXPECT_EQ(AttributeMask, 0x1F);
  EXPECT_FALSE(scn::Blinking);

  ForgetCalls();
  ScnSetBlink(TRUE);
  EXPECT_TRUE(Calls().empty()) << "enabling touches no hardware";
  ScnBlink();
  EXPECT_EQ(AttributeMask, 0x9F);
}

TEST_F(ScreenTest, DisablingBlinkEndsABlinkInProgress) {
  Start(Adapter::kVga);
  ScnBlink();
  ScnSetBlink(FALSE);
  EXPECT_EQ(AttributeMask, 0x1F);
  EXPECT_FALSE(scn::Blinking);
}

TEST_F(ScreenTest, LooksOnEachAdapterModel) {
  struct Case {
    Adapter adapter;
    bool useBiosBefore;
    bool pretend, useBiosAfter;
    int16_t mode;
    // after ScnColorMonitor
    bool colourTaken;
  };
  const Case cases[] = {
      {Adapter::kMonochrome, false, false, false, 2, false},
      {Adapter::kCga, false, false, false, 3, true},
      {Adapter::kEga, false, true, false, 3, true},
      {Adapter::kVga, false, true, false, 3, true},
      {Adapter::kVga, true, true, true, 3, true},
      {Adapter::kEgaMonochrome, false, false, true, 3, false},
      {Adapter::kVgaMonochrome, false, false, true, 3, false},
      {Adapter::kVgaMonochrome, true, false, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AdapterName(c.adapter) << " UseBios " << c.useBiosBefore);
    Start(c.adapter);
    ScnSetBios(c.useBiosBefore);
    ScnSetHeight(10);
    ScnBWMonitor();
    EXPECT_EQ(scn::pretendColorIsBW, c.pretend);
    EXPECT_EQ(ScnGetBios(), c.useBiosAfter);
    EXPECT_TRUE(ScnIsBWMonitor());
    EXPECT_EQ(AttributeMask, 0x0F);
    EXPECT_EQ(SavedAttributeMask, 0x0F);
    EXPECT_EQ(ModeOfScreen, c.mode);
    EXPECT_EQ(SavedModeOfScreen, c.mode);
    EXPECT_TRUE(VideoCalls(0x00).empty()) << "no mode is set";
    for (const ScreenCell& cell : ScreenSaveArea) ASSERT_EQ(cell.Attribute, 0x0F);

    ScnColorMonitor();
    EXPECT_EQ(ScnGetBios(), c.useBiosAfter) << "the colour look leaves UseBios";
    EXPECT_FALSE(scn::pretendColorIsBW);
    EXPECT_EQ(ScnIsBWMonitor(), !c.colourTaken);
    const uint8_t attribute = c.colourTaken ? 0x1F : 0x0F;
    EXPECT_EQ(AttributeMask, attribute);
    EXPECT_EQ(SavedAttributeMask, attribute);
    EXPECT_EQ(ModeOfScreen, c.mode);
    for (const ScreenCell& cell : ScreenSaveArea) ASSERT_EQ(cell.Attribute, attribute);
  }
}

TEST_F(ScreenTest, LooksLeaveTheModeFlagsAlone) {
  Start(Adapter::kVga);
  ScnHiLite();
  ScnRevOn();
  ScnBWMonitor();
  ScnColorMonitor();
  EXPECT_TRUE(scn::HiLite);
  EXPECT_TRUE(scn::RevVideo);
}

TEST_F(ScreenTest, SetAttributeCoversAllTwentyFiveSavedRows) {
  Start(Adapter::kVga);
  ScnSetHeight(5);
  ScreenSaveArea[1999] = {'z', 0x00};
  AttributeMask = 0x4A;
  ForgetCalls();
  ScnSetAttribute();
  for (const ScreenCell& cell : ScreenSaveArea) ASSERT_EQ(cell.Attribute, 0x4A);
  EXPECT_EQ(ScreenSaveArea[1999].Character, 'z');
  EXPECT_EQ(ScreenSaveArea[0].Character, 0x20);
  EXPECT_TRUE(Calls().empty()) << "the screen stays as it is";
}

TEST_F(ScreenTest, BiosPalette) {
  Start(Adapter::kCga);
  ScnBiosPalette(1, 0x05);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].number, 0x10);
  EXPECT_EQ(Calls()[0].ah(), 0x0B);
  EXPECT_EQ(Calls()[0].bx, 0x0105);
}

// What the attribute operations do to cells already on the screen, on every path.
class ScreenAttributeTest : public PathTest {};

TEST_P(ScreenAttributeTest, NewAttrRecoloursTheCurrentCell) {
  FillPattern();
  ScnPosition(6, 6);
  AttributeMask = 0x2C;
  ScnNewAttr();
  EXPECT_EQ(Cell(6, 6), (CellValue{PatternCell(6, 6).character, 0x2C}));
  EXPECT_EQ(Cell(6, 7), PatternCell(6, 7));
  EXPECT_EQ(ScnRow(), 6);
  EXPECT_EQ(ScnColumn(), 6);
}

TEST_P(ScreenAttributeTest, WholeScreenReversalTwiceAndBack) {
  FillPattern();
  ScnSetHeight(20);
  ScnPosition(4, 44);
  AttributeMask = 0x1E;
  ScnRevOn();
  const uint8_t reversed = AttributeMask;

  ScnRvsOn();
  EXPECT_TRUE(scn::RvsScreen);
  EXPECT_TRUE(scn::RevVideo) << "RevVideo is not changed";
  EXPECT_EQ(AttributeMask, 0x1E);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      CellValue expected = PatternCell(row, column);
      if (row < 20) scn::_ScnRevColors(&expected.attribute);
      ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
    }
  }
  EXPECT_EQ(ScnRow(), 4);
  EXPECT_EQ(ScnColumn(), 44);
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorColumn(), 44);

  ForgetCalls();
  ScnRvsOn();
  EXPECT_TRUE(Calls().empty()) << "a second ScnRvsOn reverses nothing";

  ScnRvsOff();
  EXPECT_FALSE(scn::RvsScreen);
  EXPECT_EQ(AttributeMask, reversed);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(Cell(row, column), PatternCell(row, column)) << row << "," << column;
    }
  }
  ScnRvsOff();
  EXPECT_EQ(AttributeMask, reversed);
}

TEST_P(ScreenAttributeTest, ReversalHidesTheCursorWhileItWorks) {
  FillPattern();
  ScnCurOn();
  ForgetCalls();
  ScnRvsOn();
  const std::vector<Call> shapes = VideoCalls(0x01);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].cx, 0x2000);
  EXPECT_NE(shapes[1].cx, 0x2000);

  ScnCurOff();
  ForgetCalls();
  ScnRvsOff();
  ASSERT_EQ(VideoCalls(0x01).size(), 1u) << "a hidden cursor stays hidden";
  EXPECT_FALSE(CursorIsOn);
}

TEST_P(ScreenAttributeTest, DisablingBlinkTakesBitSevenOffTheWorkingRows) {
  FillPattern();
  int blinking = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; column += 3) {
      const CellValue cell = PatternCell(row, column);
      PutCell(row, column, {cell.character, static_cast<uint8_t>(cell.attribute | 0x80)});
      if (row < 15) ++blinking;
    }
  }
  ScnSetHeight(15);
  ScnPosition(3, 3);
  ForgetCalls();
  ScnSetBlink(FALSE);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      CellValue expected = PatternCell(row, column);
      if (row >= 15 && column % 3 == 0) expected.attribute |= 0x80;
      ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
    }
  }
  if (GetParam().path == Path::kBios) {
    EXPECT_EQ(VideoCalls(0x09).size(), static_cast<size_t>(blinking))
        << "only the blinking cells are rewritten";
  }
  if (GetParam().path == Path::kCgaRetrace) {
    EXPECT_EQ(ColourStores(), 2u * blinking) << "only the blinking cells are rewritten";
  }
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 3);
  EXPECT_TRUE(CursorIsOn);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScreenAttributeTest, testing::ValuesIn(kAllPaths), PathCaseName);

}  // namespace
