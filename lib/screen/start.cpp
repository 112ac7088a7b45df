// Start and stop of the screen: adapter detection, the start-up state and the way back.
#include "internal.h"
#include "platform/seam.h"

namespace {

bool EquipmentSaysMonochrome() {
  SYSINT_REGS regs{};
  sysint(0x11, &regs, &regs);
  return (regs.AXregister & layout::bda::kInitialVideo) == layout::bda::kInitialMonochrome;
}

}  // namespace

namespace scn {

int16_t ScnGetMode() {
  return static_cast<uint8_t>(VideoAnswer(0x0F00));
}

void ScnGetCardType() {
  BwCard = FALSE;
  EGACard = FALSE;
  VGACard = FALSE;
  BWMonOnVGACard = FALSE;

  if (static_cast<uint8_t>(VideoAnswer(0x1A00)) == 0x1A) {
    VGACard = TRUE;
  } else if (static_cast<uint8_t>(VideoAnswer(0x1200, 0x0010) >> 16) != 0x10) {
    EGACard = TRUE;
  } else {
    // CGA, monochrome adapter or compatible; the monitor setting is left to the caller.
    if (EquipmentSaysMonochrome()) BwCard = TRUE;
    return;
  }

  if (EquipmentSaysMonochrome()) {
    BWMonitor = TRUE;
    BWMonOnVGACard = TRUE;
  } else {
    BWMonitor = FALSE;
  }
}

}  // namespace scn

int16_t ScnInit() {
  UseBios = MultiTasking();
  scn::originalScreenMode = scn::ScnGetMode();
  scn::originalPalette =
      static_cast<int16_t>(platform::PeekWord(layout::bda::kSegment, layout::bda::kPalette));

  NonSnowColored = FALSE;
  scn::ScnGetCardType();

  if (BwCard) {
    BWMonitor = TRUE;
    AttributeMask = 0x0F;
    ModeOfScreen = 2;
  } else {
    AttributeMask = BWMonitor ? 0x0F : 0x1F;
    ModeOfScreen = 3;
    if (EGACard || VGACard) {
      NonSnowColored = TRUE;
      // An EGA or VGA driving a monochrome display is only served reliably by its BIOS.
      if (BWMonitor) UseBios = TRUE;
    }
  }

  ScnSetModeOfScreen(ModeOfScreen);
  Palette = scn::LowByte(scn::originalPalette);

  for (int16_t row = 0; row < scn::kRows; ++row) {
    RowAddress[row] = static_cast<int16_t>(row * scn::kColumns);
    for (int16_t column = 0; column < scn::kColumns; ++column) {
      ScreenCell& cell = ScreenSaveArea[RowAddress[row] + column];
      cell.Character = scn::kBlank;
      cell.Attribute = AttributeMask;
    }
  }

  StatusLine = nullptr;
  SavedAttributeMask = AttributeMask;
  SavedModeOfScreen = ModeOfScreen;
  SavedPalette = Palette;

  Visible = TRUE;
  CursorIsOn = TRUE;
  CurrentRow = 0;
  CurrentColumn = 0;
  CurrentHeight = scn::kRows;
  return 1;
}

// Also safe before ScnInit: nothing detected then means mode 2, palette 0 and the colour
// adapter's cursor.
void ScnTerm() {
  ScnRevOff();
  ScnNoBlink();
  ScnNoUnderLine();
  ScnSetHeight(scn::kRows);
  scn::Video(scn::Word(0x00, scn::LowByte(scn::originalScreenMode)));
  ScnSetPalette(scn::LowByte(scn::originalPalette));
  AttributeMask = 0x0F;
  ScnClrScn();
  ScnCurOn();
}
