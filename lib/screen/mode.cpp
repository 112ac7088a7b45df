// Video mode, palette, adapter queries and the working height.
#include "internal.h"
#include "platform/seam.h"

void ScnSetModeOfScreen(int16_t NewMode) {
  if (NewMode == ModeOfScreen && !scn::firstTime) return;
  scn::Video(static_cast<uint16_t>(NewMode));
  Palette = platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette);
  ModeOfScreen = NewMode;
  scn::firstTime = FALSE;
}

int16_t ScnGetModeOfScreen() {
  return ModeOfScreen;
}

void ScnSetPalette(uint8_t NewPalette) {
  if (BwCard) return;
  OutPort(layout::port::kColorSelect, NewPalette);
  platform::PokeByte(layout::bda::kSegment, layout::bda::kPalette, NewPalette);
  Palette = NewPalette;
}

BOOLEAN ScnIsEGACard() {
  return EGACard;
}
BOOLEAN ScnIsBWCard() {
  return BwCard;
}
BOOLEAN ScnIsBWMonitor() {
  return BWMonitor;
}
BOOLEAN ScnGetBios() {
  return UseBios;
}
void ScnSetBios(BOOLEAN Whether) {
  UseBios = Whether;
}
BOOLEAN ScnGetSnowFree() {
  return NonSnowColored;
}
void ScnSetSnowFree(BOOLEAN Whether) {
  NonSnowColored = Whether;
}

void ScnSetHeight(int16_t NewHeight) {
  if (NewHeight >= 1 && NewHeight <= scn::kRows) CurrentHeight = NewHeight;
}

int16_t ScnHeight() {
  return CurrentHeight;
}
int16_t ScnMaxHeight() {
  return scn::kRows;
}
int16_t ScnWidth() {
  return scn::kColumns;
}
