// One level of save and restore: the picture of the working rows and the screen's settings.
#include "internal.h"
#include "platform/seam.h"

namespace {

constexpr uint16_t kRowBytes = scn::kColumns * sizeof(ScreenCell);

// The text buffer that whole rows are copied to and from, or 0 where each cell must take its own
// way: through the BIOS, or in step with the CGA's retrace.
uint16_t WholeRowSegment() {
  if (UseBios) return 0;
  if (BwCard) return scn::kMonoSegment;
  return NonSnowColored ? scn::kColorSegment : 0;
}

}  // namespace

void ScnSave() {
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

  if (const uint16_t segment = WholeRowSegment(); segment != 0) {
    for (int16_t row = 0; row < CurrentHeight; ++row) {
      platform::CopyFromFar(&ScreenSaveArea[row * scn::kColumns], segment, scn::CellOffset(row, 0),
                            kRowBytes);
    }
    return;
  }
  for (int16_t row = 0; row < CurrentHeight; ++row) {
    for (int16_t column = 0; column < scn::kColumns; ++column) {
      ScreenCell& cell = ScreenSaveArea[row * scn::kColumns + column];
      __ScnInC(row, column, &cell.Character, &cell.Attribute);
    }
  }
}

void ScnRestore() {
  ScnCurOff();
  ScnSetModeOfScreen(SavedModeOfScreen);
  if (!BwCard) ScnSetPalette(SavedPalette);

  if (const uint16_t segment = WholeRowSegment(); segment != 0) {
    for (int16_t row = 0; row < CurrentHeight; ++row) {
      platform::CopyToFar(segment, scn::CellOffset(row, 0), &ScreenSaveArea[row * scn::kColumns],
                          kRowBytes);
    }
  } else {
    for (int16_t row = 0; row < CurrentHeight; ++row) {
      for (int16_t column = 0; column < scn::kColumns; ++column) {
        const ScreenCell& cell = ScreenSaveArea[row * scn::kColumns + column];
        ScnPosition(row, column);
        __ScnOutC(cell.Character, cell.Attribute);
      }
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

// A cell outside the 25 x 80 picture reads nothing and leaves the caller's bytes alone.
void ScnGetSavedC(int16_t row, int16_t column, uint8_t* c, uint8_t* attributeMask) {
  if (row < 1 || row > scn::kRows || column < 1 || column > scn::kColumns) return;
  const ScreenCell& cell = ScreenSaveArea[(row - 1) * scn::kColumns + (column - 1)];
  *c = cell.Character;
  *attributeMask = cell.Attribute;
}
