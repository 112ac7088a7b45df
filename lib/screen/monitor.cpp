// The monochrome and colour looks, and the attribute of the saved picture that goes with them.
#include "internal.h"

void ScnSetAttribute() {
  for (ScreenCell& cell : ScreenSaveArea) cell.Attribute = AttributeMask;
}

void ScnBWMonitor() {
  const bool egaOrVga = EGACard || VGACard;
  // A colour EGA or VGA only looks monochrome; its text stays in colour memory.
  if (egaOrVga && !BWMonitor && !BWMonOnVGACard) scn::pretendColorIsBW = TRUE;
  BWMonitor = TRUE;
  AttributeMask = 0x0F;
  SavedAttributeMask = 0x0F;
  if (BwCard) {
    ModeOfScreen = 2;
    SavedModeOfScreen = 2;
  } else {
    ModeOfScreen = 3;
    SavedModeOfScreen = 3;
    if (egaOrVga && !UseBios && !scn::pretendColorIsBW) UseBios = TRUE;
  }
  ScnSetAttribute();
}

void ScnColorMonitor() {
  if (BwCard || BWMonOnVGACard) return;
  scn::pretendColorIsBW = FALSE;
  BWMonitor = FALSE;
  ModeOfScreen = 3;
  SavedModeOfScreen = 3;
  AttributeMask = 0x1F;
  SavedAttributeMask = 0x1F;
  ScnSetAttribute();
}
