// Helpers shared by the screen module's files, and its own part of the state, kept out of the
// public header. The unit tests include it to look at the module.
#pragma once

#include "layouts/bios_data.h"
#include "layouts/memory.h"
#include "layouts/ports.h"
#include "screen.h"

namespace scn {

constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;
constexpr uint16_t kMonoSegment = layout::memory::kMonoTextSegment;
constexpr uint16_t kColorSegment = layout::memory::kColorTextSegment;
constexpr uint8_t kBlank = 0x20;

// The module's own part of the state, by the names its files use.
inline constexpr int32_t& CursorType = state.CursorType;
inline constexpr BOOLEAN& firstTime = state.firstTime;
inline constexpr BOOLEAN& pretendColorIsBW = state.pretendColorIsBW;
inline constexpr int16_t& originalScreenMode = state.originalScreenMode;
inline constexpr int16_t& originalPalette = state.originalPalette;
inline constexpr BOOLEAN& HiLite = state.HiLite;
inline constexpr BOOLEAN& RevVideo = state.RevVideo;
inline constexpr BOOLEAN& Blinking = state.Blinking;
inline constexpr BOOLEAN& Underlined = state.Underlined;
inline constexpr BOOLEAN& RvsScreen = state.RvsScreen;
inline constexpr BOOLEAN& BlinkEnabled = state.BlinkEnabled;
inline constexpr BOOLEAN& ScrollingEnabled = state.ScrollingEnabled;
inline constexpr int16_t& SavedRow = state.SavedRow;
inline constexpr int16_t& SavedColumn = state.SavedColumn;
inline constexpr BOOLEAN& SavedHiLite = state.SavedHiLite;
inline constexpr BOOLEAN& SavedRevVideo = state.SavedRevVideo;
inline constexpr BOOLEAN& SavedBlinking = state.SavedBlinking;
inline constexpr BOOLEAN& SavedUnderlined = state.SavedUnderlined;
inline constexpr BOOLEAN& SavedVisible = state.SavedVisible;
inline constexpr BOOLEAN& SavedRvsScreen = state.SavedRvsScreen;
inline constexpr BOOLEAN& SavedCursorIsOn = state.SavedCursorIsOn;
inline constexpr BOOLEAN& SavedBlkEnabled = state.SavedBlkEnabled;
inline constexpr BOOLEAN& SavedScrollingEnabled = state.SavedScrollingEnabled;

// Module-private workers.
void ScnGetCardType();
int16_t ScnGetMode();
void _ScnRevColors(uint8_t* AttrMask);
void _ScnRvs();
void _ScnDrawBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn,
                 BOOLEAN Clear);
void _ScnShowStatusLine();

// Interrupt 10h with the four general registers; the rest of the block is zero. Nothing comes
// back: a 16-byte record returned by value would cost every caller a realigned stack frame.
void Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
// The same for the few callers that need an answer: AX as the BIOS left it in the low word, BX in
// the high word.
uint32_t VideoAnswer(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

// Interrupt 10h function 06h or 07h over a window, blanking in the fill attribute.
void BiosScroll(uint8_t function, uint8_t lines, int16_t upperRow, int16_t leftColumn,
                int16_t lowerRow, int16_t rightColumn);

// Writes the glyphs from `text` on up to the first character of 13 or below, from the current
// position in the current attribute, straight into video memory (UseBios clear), advancing the
// column as ScnOutC does: it sticks at 79, where later glyphs overwrite the last cell. Returns the
// first character not written.
const char* StoreGlyphs(const char* text);
// The same for `count` bytes of `text`, every one of them a glyph.
void StoreGlyphCount(const char* text, uint16_t count);

// Moves the hardware cursor to the current position when it is shown or the BIOS does the output.
void CursorFollowUp();

inline uint8_t FillAttribute() {
  return AttributeMask & 0x7F;
}
inline uint8_t LowByte(int16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
inline uint16_t Word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}

// Byte offset of a cell in the text buffer. Rows outside the table are computed rather than
// looked up, so a stray row can never read past RowAddress.
inline uint16_t CellOffset(int16_t row, int16_t column) {
  const int16_t first =
      (row >= 0 && row < kRows) ? RowAddress[row] : static_cast<int16_t>(row * kColumns);
  return static_cast<uint16_t>(2 * (first + column));
}

}  // namespace scn
