// Every variable of the screen module, with the value it holds before ScnInit.
#include "internal.h"

int16_t CurrentRow = 0;
int16_t CurrentColumn = 0;
int16_t CurrentHeight = 0;
int16_t ModeOfScreen = 0;
int16_t SavedModeOfScreen = 0;
uint8_t Palette = 0;
uint8_t SavedPalette = 0;
uint8_t AttributeMask = 0;
uint8_t SavedAttributeMask = 0;
BOOLEAN BwCard = FALSE;
BOOLEAN EGACard = FALSE;
BOOLEAN VGACard = FALSE;
BOOLEAN BWMonitor = FALSE;
BOOLEAN BWMonOnVGACard = FALSE;
BOOLEAN UseBios = FALSE;
BOOLEAN NonSnowColored = FALSE;
BOOLEAN CursorIsOn = FALSE;
BOOLEAN Visible = FALSE;
char* StatusLine = nullptr;
int16_t RowAddress[25] = {};
ScreenCell ScreenSaveArea[2000] = {};

namespace scn {

int32_t CursorType = 1;
BOOLEAN firstTime = TRUE;
BOOLEAN pretendColorIsBW = FALSE;
int16_t originalScreenMode = 2;
int16_t originalPalette = 0;

BOOLEAN HiLite = FALSE;
BOOLEAN RevVideo = FALSE;
BOOLEAN Blinking = FALSE;
BOOLEAN Underlined = FALSE;
BOOLEAN RvsScreen = FALSE;
BOOLEAN BlinkEnabled = TRUE;

BOOLEAN ScrollingEnabled = TRUE;

int16_t SavedRow = 0;
int16_t SavedColumn = 0;
BOOLEAN SavedHiLite = FALSE;
BOOLEAN SavedRevVideo = FALSE;
BOOLEAN SavedBlinking = FALSE;
BOOLEAN SavedUnderlined = FALSE;
BOOLEAN SavedVisible = TRUE;
BOOLEAN SavedRvsScreen = FALSE;
BOOLEAN SavedCursorIsOn = TRUE;
BOOLEAN SavedBlkEnabled = TRUE;
BOOLEAN SavedScrollingEnabled = TRUE;

}  // namespace scn
