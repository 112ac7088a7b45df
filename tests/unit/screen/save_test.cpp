// One-level save and restore of the picture of the working rows and the screen's settings.
#include <tuple>
#include <vector>

#include "layouts/memory.h"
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

// ScnSave and ScnRestore as they were before whole rows were copied, each cell through the cell
// primitives: the yardstick the copies must match on every adapter and path.
void CellByCellSave() {
  scn::SavedRow = CurrentRow;
  scn::SavedColumn = CurrentColumn;
  scn::SavedHiLite = scn::HiLite;
  scn::SavedRevVideo = scn::RevVideo;
  scn::SavedBlinking = scn::Blinking;
  scn::SavedUnderlined = scn::Underlined;
  scn::SavedVisible = Visible;
  scn::SavedRvsScreen = scn::RvsScreen;
  scn::SavedCursorIsOn = CursorIsOn;
  scn::SavedBlkEnabled = scn::BlinkEnabled;
  scn::SavedScrollingEnabled = scn::ScrollingEnabled;
  SavedAttributeMask = AttributeMask;
  SavedModeOfScreen = ModeOfScreen;
  SavedPalette = Palette;
  for (int16_t row = 0; row < CurrentHeight; ++row) {
    for (int16_t column = 0; column < scn::kColumns; ++column) {
      ScreenCell& cell = ScreenSaveArea[row * scn::kColumns + column];
      __ScnInC(row, column, &cell.Character, &cell.Attribute);
    }
  }
}

void CellByCellRestore() {
  ScnCurOff();
  ScnSetModeOfScreen(SavedModeOfScreen);
  if (!BwCard) ScnSetPalette(SavedPalette);
  for (int16_t row = 0; row < CurrentHeight; ++row) {
    for (int16_t column = 0; column < scn::kColumns; ++column) {
      const ScreenCell& cell = ScreenSaveArea[row * scn::kColumns + column];
      ScnPosition(row, column);
      __ScnOutC(cell.Character, cell.Attribute);
    }
  }
  scn::HiLite = scn::SavedHiLite;
  scn::RevVideo = scn::SavedRevVideo;
  scn::Blinking = scn::SavedBlinking;
  scn::Underlined = scn::SavedUnderlined;
  Visible = scn::SavedVisible;
  scn::RvsScreen = scn::SavedRvsScreen;
  CursorIsOn = scn::SavedCursorIsOn;
  scn::BlinkEnabled = scn::SavedBlkEnabled;
  scn::ScrollingEnabled = scn::SavedScrollingEnabled;
  AttributeMask = SavedAttributeMask;
  ModeOfScreen = SavedModeOfScreen;
  Palette = SavedPalette;
  ScnPosition(scn::SavedRow, scn::SavedColumn);
  if (scn::SavedCursorIsOn) ScnCurOn();
}

struct Outcome {
  std::vector<CellValue> saved;   // the whole save area
  std::vector<CellValue> screen;  // both text buffers
  std::vector<std::tuple<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>> calls;
  int row, column, cursorRow, cursorColumn;
  bool cursorOn;
  bool operator==(const Outcome&) const = default;
};

class SaveMatchesCellByCell : public ScreenTest,
                              public testing::WithParamInterface<std::tuple<Adapter, bool>> {
 protected:
  // The pattern on the screen, the save area marked, a save at `height` rows, the screen cleared
  // and the cursor moved, then a restore.
  Outcome Run(int16_t height, bool cellByCell) {
    const auto [adapter, bios] = GetParam();
    Start(adapter);
    ScnSetBios(bios ? TRUE : FALSE);
    FillPattern();
    for (ScreenCell& cell : ScreenSaveArea) cell = {0x5A, 0xA5};
    ScnSetHeight(height);
    ScnPosition(3, 7);
    ScnCurOn();
    ForgetCalls();
    Outcome outcome{};
    if (cellByCell) {
      CellByCellSave();
    } else {
      ScnSave();
    }
    Record(&outcome);
    ScnSetHeight(25);
    AttributeMask = 0x47;
    ScnClrScn();
    ScnSetHeight(height);
    ScnPosition(9, 60);
    ForgetCalls();
    if (cellByCell) {
      CellByCellRestore();
    } else {
      ScnRestore();
    }
    Record(&outcome);
    for (const ScreenCell& cell : ScreenSaveArea) {
      outcome.saved.push_back({cell.Character, cell.Attribute});
    }
    for (const uint16_t segment :
         {layout::memory::kMonoTextSegment, layout::memory::kColorTextSegment}) {
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          outcome.screen.push_back(CellIn(segment, row, column));
        }
      }
    }
    outcome.row = ScnRow();
    outcome.column = ScnColumn();
    outcome.cursorRow = CursorRow();
    outcome.cursorColumn = CursorColumn();
    outcome.cursorOn = CursorIsOn;
    return outcome;
  }

  void Record(Outcome* outcome) const {
    for (const Call& call : Calls()) {
      outcome->calls.emplace_back(call.number, call.ax, call.bx, call.cx, call.dx);
    }
  }
};

TEST_P(SaveMatchesCellByCell, AtEveryHeight) {
  for (const int16_t height : {int16_t{1}, int16_t{24}, int16_t{25}}) {
    SCOPED_TRACE(height);
    const Outcome copied = Run(height, false);
    const Outcome cellByCell = Run(height, true);
    ASSERT_EQ(copied.saved.size(), cellByCell.saved.size());
    for (size_t i = 0; i < copied.saved.size(); ++i) {
      ASSERT_EQ(copied.saved[i], cellByCell.saved[i]) << "saved cell " << i / 80 << "," << i % 80;
    }
    for (size_t i = 0; i < copied.screen.size(); ++i) {
      ASSERT_EQ(copied.screen[i], cellByCell.screen[i])
          << (i < 2000 ? "mono" : "colour") << " cell " << i % 2000 / 80 << "," << i % 80;
    }
    EXPECT_EQ(copied.calls, cellByCell.calls);
    EXPECT_TRUE(copied == cellByCell);
    if (height < 25) {
      EXPECT_EQ(copied.saved[height * 80], (CellValue{0x5A, 0xA5}))
          << "rows below stay as they were";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, SaveMatchesCellByCell,
                         testing::Combine(testing::Values(Adapter::kMonochrome, Adapter::kCga,
                                                          Adapter::kEga, Adapter::kVga,
                                                          Adapter::kEgaMonochrome,
                                                          Adapter::kVgaMonochrome),
                                          testing::Bool()),
                         [](const auto& test) {
                           return std::string(AdapterName(std::get<0>(test.param))) +
                                  (std::get<1>(test.param) ? "_Bios" : "_Direct");
                         });

}  // namespace
