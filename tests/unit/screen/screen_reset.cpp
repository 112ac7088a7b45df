// Brings every variable of the screen module back to the value it holds at program start.
#include "screen_reset.h"

#include <cstring>

#include "lib/screen/internal.h"
#include "runtime/runtime.h"

void ResetScreenModule() {
  CurrentRow = 0;
  CurrentColumn = 0;
  CurrentHeight = 0;
  ModeOfScreen = 0;
  SavedModeOfScreen = 0;
  Palette = 0;
  SavedPalette = 0;
  AttributeMask = 0;
  SavedAttributeMask = 0;
  BwCard = FALSE;
  EGACard = FALSE;
  VGACard = FALSE;
  BWMonitor = FALSE;
  BWMonOnVGACard = FALSE;
  UseBios = FALSE;
  NonSnowColored = FALSE;
  CursorIsOn = FALSE;
  Visible = FALSE;
  if (StatusLine != nullptr) rt::Free(StatusLine);
  StatusLine = nullptr;
  std::memset(RowAddress, 0, sizeof RowAddress);
  std::memset(ScreenSaveArea, 0, sizeof ScreenSaveArea);

  scn::CursorType = 1;
  scn::firstTime = TRUE;
  scn::pretendColorIsBW = FALSE;
  scn::originalScreenMode = 2;
  scn::originalPalette = 0;
  scn::HiLite = FALSE;
  scn::RevVideo = FALSE;
  scn::Blinking = FALSE;
  scn::Underlined = FALSE;
  scn::RvsScreen = FALSE;
  scn::BlinkEnabled = TRUE;
  scn::ScrollingEnabled = TRUE;
  scn::SavedRow = 0;
  scn::SavedColumn = 0;
  scn::SavedHiLite = FALSE;
  scn::SavedRevVideo = FALSE;
  scn::SavedBlinking = FALSE;
  scn::SavedUnderlined = FALSE;
  scn::SavedVisible = TRUE;
  scn::SavedRvsScreen = FALSE;
  scn::SavedCursorIsOn = TRUE;
  scn::SavedBlkEnabled = TRUE;
  scn::SavedScrollingEnabled = TRUE;
}
