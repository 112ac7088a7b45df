// The screen module's state: one record with the values it holds before ScnInit. The names the
// programs and the module use are references into it, so they cost what plain variables do.
#pragma once

#include <stdint.h>

#include "lib/types.h"

struct ScreenCell {
  uint8_t Character;
  uint8_t Attribute;
};
static_assert(sizeof(ScreenCell) == 2, "a cell is a character byte and an attribute byte");

namespace scn {

struct State {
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

  // Start-up and cursor.
  int32_t CursorType = 1;  // 1 line, 2 block
  BOOLEAN firstTime = TRUE;
  BOOLEAN pretendColorIsBW = FALSE;
  int16_t originalScreenMode = 2;
  int16_t originalPalette = 0;

  // Attribute mode flags.
  BOOLEAN HiLite = FALSE;
  BOOLEAN RevVideo = FALSE;
  BOOLEAN Blinking = FALSE;
  BOOLEAN Underlined = FALSE;
  BOOLEAN RvsScreen = FALSE;
  BOOLEAN BlinkEnabled = TRUE;

  // Whether ScnScrlUp and ScnScrlDown really scroll.
  BOOLEAN ScrollingEnabled = TRUE;

  // The one saved set of settings.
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
};

extern State state;

}  // namespace scn

inline constexpr int16_t& CurrentRow = scn::state.CurrentRow;
inline constexpr int16_t& CurrentColumn = scn::state.CurrentColumn;
inline constexpr int16_t& CurrentHeight = scn::state.CurrentHeight;
inline constexpr int16_t& ModeOfScreen = scn::state.ModeOfScreen;
inline constexpr int16_t& SavedModeOfScreen = scn::state.SavedModeOfScreen;
inline constexpr uint8_t& Palette = scn::state.Palette;
inline constexpr uint8_t& SavedPalette = scn::state.SavedPalette;
inline constexpr uint8_t& AttributeMask = scn::state.AttributeMask;
inline constexpr uint8_t& SavedAttributeMask = scn::state.SavedAttributeMask;
inline constexpr BOOLEAN& BwCard = scn::state.BwCard;
inline constexpr BOOLEAN& EGACard = scn::state.EGACard;
inline constexpr BOOLEAN& VGACard = scn::state.VGACard;
inline constexpr BOOLEAN& BWMonitor = scn::state.BWMonitor;
inline constexpr BOOLEAN& BWMonOnVGACard = scn::state.BWMonOnVGACard;
inline constexpr BOOLEAN& UseBios = scn::state.UseBios;
inline constexpr BOOLEAN& NonSnowColored = scn::state.NonSnowColored;
inline constexpr BOOLEAN& CursorIsOn = scn::state.CursorIsOn;
inline constexpr BOOLEAN& Visible = scn::state.Visible;
inline constexpr char*& StatusLine = scn::state.StatusLine;
inline constexpr int16_t (&RowAddress)[25] = scn::state.RowAddress;

// The saved screen stays out of the state: ScnInit fills all of it, and inside the state, whose
// start values are not all zero, its 4,000 bytes would be stored in every program file.
extern ScreenCell ScreenSaveArea[2000];
