// The teletype control characters of INT 10h 0Eh: backspace, tab, line feed and carriage return.
// entry.S passes on every call whose page or cursor lies outside the tables, so the cell
// addresses computed here always fall inside the four pages.
#include "serve.h"

#include "machine.h"
#include "state.h"

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kBottomRow = kRows - 1;
constexpr uint8_t kLastColumn = kColumns - 1;
constexpr uint8_t kLastTabColumn = 72;
constexpr uint8_t kTabWidth = 8;

uint16_t CursorOffset(uint8_t page) {
  return static_cast<uint16_t>((fv_page_table[page] + fv_cell) * 2);
}

void PutCharacter(uint8_t page, uint8_t character) {
  fv::WriteCharacter(fv_text_segment, CursorOffset(page), character);
}

// Our own BIOS calls arrive at the entry with the busy flag set and so reach the previous handler.
void MoveHardwareCursor() {
  fv::VideoRegisters r{0x0200, 0x0000, 0, fv_cursor};
  fv::Video(r);
}

void ScrollUpOneLine() {
  const uint16_t cell = fv::ReadCell(fv_text_segment, CursorOffset(0));
  fv::VideoRegisters r{0x0601, static_cast<uint16_t>(cell & 0xFF00), 0x0000,
                       static_cast<uint16_t>(kBottomRow << 8 | kLastColumn)};
  fv::Video(r);
}

// The teletype rule for a character written as itself, as entry.S applies it: no wrap at the end
// of the row.
void Glyph(uint8_t page, uint8_t character) {
  PutCharacter(page, character);
  if (fv_column == kLastColumn) return;
  ++fv_column;
  ++fv_cell;
  MoveHardwareCursor();
}

}  // namespace

extern "C" void FvPlaceCursor() {
  fv_off_screen = fv_row >= kRows || fv_column >= kColumns;
  if (!fv_off_screen) fv_cell = static_cast<uint16_t>(fv_row_table[fv_row] + fv_column);
}

extern "C" void FvTeletypeControl(uint32_t character, uint32_t page32) {
  const uint8_t page = static_cast<uint8_t>(page32);
  switch (static_cast<uint8_t>(character)) {
    case 0x08:
      if (fv_column > 0) {
        --fv_column;
        --fv_cell;
        PutCharacter(page, kSpace);
      }
      MoveHardwareCursor();
      break;
    case 0x09:
      if (fv_column < kLastTabColumn) {
        do {
          Glyph(0, kSpace);
        } while (fv_column % kTabWidth != 0);
      } else {
        PutCharacter(page, kSpace);
      }
      break;
    case 0x0A:
      if (fv_row == kBottomRow) {
        ScrollUpOneLine();
      } else {
        ++fv_row;
        fv_cell = static_cast<uint16_t>(fv_cell + kColumns);
      }
      MoveHardwareCursor();
      break;
    default:  // 0Dh
      fv_cell = static_cast<uint16_t>(fv_cell - fv_column);
      fv_column = 0;
      MoveHardwareCursor();
      break;
  }
}
