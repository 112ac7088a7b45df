// Functions 02h, 08h, 09h, 0Ah and 0Eh of INT 10h, served in the colour text buffer. The entry
// stub passes on every call whose page or cursor lies outside the tables, so the cell addresses
// computed here always fall inside the four pages.
#include "serve.h"

#include "machine.h"
#include "state.h"

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr int16_t kBottomRow = kRows - 1;
constexpr int16_t kLastColumn = kColumns - 1;
constexpr int16_t kLastTabColumn = 72;
constexpr int16_t kTabWidth = 8;

uint8_t Low(uint32_t r) {
  return static_cast<uint8_t>(r);
}
uint8_t High(uint32_t r) {
  return static_cast<uint8_t>(r >> 8);
}
void SetLow16(uint32_t& r, uint16_t value) {
  r = (r & 0xFFFF0000u) | value;
}

// Cell index of the cursor on `page`.
uint16_t CursorCell(uint8_t page) {
  return static_cast<uint16_t>(fv_page_table[page] + fv_row_table[fv_row] + fv_column);
}

uint16_t ByteOffset(uint16_t cell) {
  return static_cast<uint16_t>(cell * 2);
}

void PutCharacter(uint8_t page, uint8_t character) {
  fv::WriteCharacter(fv_text_segment, ByteOffset(CursorCell(page)), character);
}

// Our own BIOS calls arrive at the entry with the busy flag set and so reach the previous handler.
void MoveHardwareCursor() {
  fv::VideoRegisters r{0x0200, 0x0000, 0,
                       fv::Cell(static_cast<uint8_t>(fv_row), static_cast<uint8_t>(fv_column))};
  fv::Video(r);
}

void ScrollUpOneLine() {
  const uint16_t cell = fv::ReadCell(fv_text_segment, ByteOffset(CursorCell(0)));
  fv::VideoRegisters r{0x0601, static_cast<uint16_t>(cell & 0xFF00), 0x0000,
                       fv::Cell(kBottomRow, kLastColumn)};
  fv::Video(r);
}

// The teletype rule for a character that is written as itself; no wrap at the end of the row.
void Glyph(uint8_t page, uint8_t character) {
  PutCharacter(page, character);
  if (++fv_column == kColumns) {
    fv_column = kLastColumn;
  } else {
    MoveHardwareCursor();
  }
}

void Teletype(uint8_t character, uint8_t page) {
  switch (character) {
    case 0x08:
      if (fv_column > 0) {
        --fv_column;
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
      if (++fv_row == kRows) {
        fv_row = kBottomRow;
        ScrollUpOneLine();
      }
      MoveHardwareCursor();
      break;
    case 0x0D:
      fv_column = 0;
      MoveHardwareCursor();
      break;
    default:
      Glyph(page, character);
      break;
  }
}

// Cells from the cursor that a count may cover: a write stops at the end of its page.
uint16_t CellsToPageEnd() {
  return static_cast<uint16_t>(kRows * kColumns - fv_row_table[fv_row] - fv_column);
}

uint16_t Clip(uint16_t count) {
  const uint16_t room = CellsToPageEnd();
  return count < room ? count : room;
}

void SetCursor(CallFrame& f) {
  fv_row = High(f.edx);
  fv_column = Low(f.edx);
  fv::VideoRegisters r{static_cast<uint16_t>(f.eax), static_cast<uint16_t>(f.ebx),
                       static_cast<uint16_t>(f.ecx), static_cast<uint16_t>(f.edx)};
  fv::Video(r);
  SetLow16(f.eax, r.ax);
  SetLow16(f.ebx, r.bx);
  SetLow16(f.ecx, r.cx);
  SetLow16(f.edx, r.dx);
}

}  // namespace

extern "C" void FvServe(CallFrame* frame) {
  CallFrame& f = *frame;
  const uint8_t page = High(f.ebx);
  switch (High(f.eax)) {
    case 0x02:
      SetCursor(f);
      break;
    case 0x08:
      SetLow16(f.eax, fv::ReadCell(fv_text_segment, ByteOffset(CursorCell(page))));
      break;
    case 0x09:
      fv::FillCells(fv_text_segment, ByteOffset(CursorCell(page)), fv::Cell(Low(f.ebx), Low(f.eax)),
                    Clip(static_cast<uint16_t>(f.ecx)));
      break;
    case 0x0A:
      fv::FillCharacters(fv_text_segment, ByteOffset(CursorCell(page)), Low(f.eax),
                         Clip(static_cast<uint16_t>(f.ecx)));
      break;
    case 0x0E:
      Teletype(Low(f.eax), page);
      break;
    default:
      break;
  }
}
