#include "pc/bios/video_bios.h"

#include <algorithm>

#include "pc/bios/bios.h"
#include "pc/bios/rom_fonts.h"
#include "pc/machine.h"
#include "pc/video/display_adapter.h"
#include "pc/video/vga_registers.h"

namespace pc {

namespace {

bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// Bit 7 of 0040:0087: the last mode set asked to keep the screen (mode number bit 7).
constexpr uint8_t kKeptScreen = 0x80;

// What the BIOS's loops count as instructions (Machine::Charge): a cell written or cleared, as
// a STOSW; a row a scroll moves or blanks, as a REP MOVSW or STOSW and the loop around it.
constexpr uint64_t kInstructionsPerCell = 1;
constexpr uint64_t kInstructionsPerScrolledRow = 5;

// The font of a character height, as 1130h and the vector 43h give it.
uint16_t FontFor(int height) {
  return height == 16 ? RomFonts::k8x16 : height == 8 ? RomFonts::k8x8 : RomFonts::k8x14;
}

}  // namespace

uint8_t VideoBios::mode() const {
  return m_.Read8(bda::Linear(bda::kVideoMode));
}

int VideoBios::columns() const {
  // The word is the program's to write; the text modes here have 40 or 80 columns, and a width
  // the program made up must not make each scroll copy thousands of rows' worth of cells.
  return std::clamp<int>(m_.Read16(bda::Linear(bda::kColumns)), 1, 80);
}

uint8_t VideoBios::activePage() const {
  return m_.Read8(bda::Linear(bda::kActivePage));
}

uint16_t VideoBios::TextSegment() const {
  return mode() == 7 ? kMonoTextSegment : kColorTextSegment;
}

uint16_t VideoBios::PageOffset() const {
  return m_.Read16(bda::Linear(bda::kPageOffset));
}

uint16_t VideoBios::cursorShape() const {
  return m_.Read16(bda::Linear(bda::kCursorShape));
}

bool VideoBios::blinkEnabled() const {
  return (m_.Read8(bda::Linear(bda::kModeSelect)) & 0x20) != 0;
}

int VideoBios::characterHeight() const {
  if (!IsEgaClass(m_.adapter())) return m_.adapter() == Adapter::kCga ? 8 : 14;
  int height = m_.Read16(bda::Linear(bda::kCharHeight));
  return height >= 1 && height <= 32 ? height : 14;
}

bool VideoBios::cursorEmulation() const {
  return IsEgaClass(m_.adapter()) && (m_.Read8(bda::Linear(bda::kEgaInfo)) & 1) == 0;
}

void VideoBios::Cursor(uint8_t page, int* row, int* column) const {
  uint16_t pos = m_.Read16(bda::Linear(uint16_t(bda::kCursorPos + 2 * (page & 7))));
  *row = pos >> 8;
  *column = pos & 0xFF;
}

void VideoBios::SetCursor(uint8_t page, int row, int column) {
  m_.Write16(bda::Linear(uint16_t(bda::kCursorPos + 2 * (page & 7))),
             uint16_t((uint8_t(row) << 8) | uint8_t(column)));
  if ((page & 7) == activePage()) ProgramCursorPosition();
}

// ---- The adapter's registers, programmed through its ports as a PC BIOS does; the screen
// shows what they say.

void VideoBios::WriteCrtc(uint8_t index, uint8_t value) {
  const uint16_t port = mode() == 7 ? layout::port::kMonoCrtcIndex : layout::port::kColorCrtcIndex;
  m_.Out(port, index);
  m_.Out(uint16_t(port + 1), value);
}

void VideoBios::WriteAttribute(uint8_t index, uint8_t value) {
  m_.In(mode() == 7 ? layout::port::kMonoStatus : layout::port::kColorStatus);  // flip-flop
  m_.Out(layout::port::kAttribute, uint8_t(index | 0x20));  // the palette stays the display's
  m_.Out(layout::port::kAttribute, value);
}

void VideoBios::ProgramCursorPosition() {
  int row = 0;
  int column = 0;
  Cursor(activePage(), &row, &column);
  const uint16_t cell = uint16_t(PageOffset() / 2 + row * columns() + column);
  WriteCrtc(0x0E, uint8_t(cell >> 8));
  WriteCrtc(0x0F, uint8_t(cell));
}

void VideoBios::ProgramStart() {
  const uint16_t cell = uint16_t(PageOffset() / 2);
  WriteCrtc(0x0C, uint8_t(cell >> 8));
  WriteCrtc(0x0D, uint8_t(cell));
}

void VideoBios::ProgramCursorShape() {
  const uint16_t shape = cursorShape();
  if (!IsEgaClass(m_.adapter())) {
    WriteCrtc(0x0A, uint8_t(shape >> 8));
    WriteCrtc(0x0B, uint8_t(shape));
    return;
  }
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  const int height = characterHeight();
  // The EGA's and VGA's BIOS put a shape of the CGA's cell into the same part of the taller
  // cell, a two-line underline staying two lines at the bottom.
  if (cursorEmulation() && height > 8 && start < 8 && end < 8) {
    const int bottom = (end + 1) * height / 8 - 1;
    start = end == start + 1 ? bottom - 1 : start * height / 8;
    end = bottom;
  }
  WriteCrtc(0x0A, uint8_t(start | (cursorHidden() ? 0x20 : 0)));
  WriteCrtc(0x0B, uint8_t(end));
}

void VideoBios::ProgramMode() {
  const Adapter a = m_.adapter();
  const uint8_t mode = this->mode();
  const uint8_t columns = uint8_t(this->columns());
  if (IsEgaClass(a)) {
    // I/O at the monochrome or colour addresses, the text buffer's window, blinking on.
    m_.Out(layout::port::kMiscWrite, mode == 7 ? 0x66 : 0x67);
    m_.Out(layout::port::kGraphicsIndex, 0x06);
    m_.Out(layout::port::kGraphicsData, mode == 7 ? 0x0A : 0x0E);
    WriteAttribute(0x10, mode == 7 ? 0x0E : 0x0C);
    WriteCrtc(0x01, uint8_t(columns - 1));
    WriteCrtc(0x09, uint8_t(characterHeight() - 1));
  } else {
    m_.Out(mode == 7 ? layout::port::kMonoModeSelect : layout::port::kColorModeSelect,
           m_.Read8(bda::Linear(bda::kModeSelect)));
    WriteCrtc(0x01, columns);
    WriteCrtc(0x09, uint8_t(characterHeight() - 1));
  }
  ProgramCursorShape();
  ProgramStart();
  ProgramCursorPosition();
}

uint32_t VideoBios::CellAddress(uint8_t page, int row, int column) const {
  uint16_t pageSize = m_.Read16(bda::Linear(bda::kPageSize));
  uint32_t offset = uint32_t(page & 7) * pageSize + 2u * uint32_t(row * columns() + column);
  return Machine::Linear(TextSegment(), 0) + (offset & 0x7FFF);
}

void VideoBios::Reset() {
  m_.Write16(bda::Linear(bda::kEquipment), EquipmentWordFor(m_.adapter()));
  m_.Write16(bda::Linear(bda::kMemoryKb), 640);
  if (IsEgaClass(m_.adapter())) {
    // Display combination in the EGA info bytes: bit 1 set for a monochrome display.
    m_.Write8(bda::Linear(bda::kEgaInfo), IsMonochromeDisplay(m_.adapter()) ? 0x62 : 0x60);
    m_.Write8(bda::Linear(bda::kEgaSwitches), IsMonochromeDisplay(m_.adapter()) ? 0x0B : 0x09);
    if (IsVgaClass(m_.adapter())) m_.Write8(bda::Linear(bda::kVgaFlags), 0x11);
    InstallRomFonts(m_);
  }
  SetMode(IsMonochromeDisplay(m_.adapter()) ? 7 : 3);
}

uint32_t VideoBios::SetMode(uint8_t requested) {
  bool keep = (requested & 0x80) != 0 && IsEgaClass(m_.adapter());
  uint8_t mode = requested & 0x7F;
  Adapter a = m_.adapter();
  // The monochrome adapter knows one mode; the CGA has no mode 7.
  if (a == Adapter::kMda) mode = 7;
  if (a == Adapter::kCga && mode > 6) return 0;
  m_.Write8(bda::Linear(bda::kVideoMode), mode);
  int cols = (mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D) ? 40 : 80;
  m_.Write16(bda::Linear(bda::kColumns), uint16_t(cols));
  m_.Write16(bda::Linear(bda::kPageSize), cols == 40 ? 0x0800 : 0x1000);
  m_.Write16(bda::Linear(bda::kPageOffset), 0);
  for (int p = 0; p < 8; ++p) SetCursor(uint8_t(p), 0, 0);
  m_.Write16(bda::Linear(bda::kCursorShape), mode == 7 ? 0x0B0C : 0x0607);
  m_.Write8(bda::Linear(bda::kActivePage), 0);
  m_.Write16(bda::Linear(bda::kCrtcPort),
             mode == 7 ? layout::port::kMonoCrtcIndex : layout::port::kColorCrtcIndex);
  m_.Write8(bda::Linear(bda::kModeSelect), mode == 7 ? 0x29 : mode == 2 ? 0x2D : 0x29);
  if (a != Adapter::kMda) m_.Write8(bda::Linear(bda::kPalette), mode == 6 ? 0x3F : 0x30);
  if (IsEgaClass(a)) {
    m_.Write8(bda::Linear(bda::kRows), 24);
    m_.Write16(bda::Linear(bda::kCharHeight), IsVgaClass(a) ? 16 : 14);
    const uint8_t info = m_.Read8(bda::Linear(bda::kEgaInfo));
    m_.Write8(bda::Linear(bda::kEgaInfo), uint8_t(keep ? info | kKeptScreen : info & ~kKeptScreen));
    m_.SetVector(0x1F, {RomFonts::kSegment, uint16_t(RomFonts::k8x8 + 128 * 8)});
    m_.SetVector(0x43, {RomFonts::kSegment, FontFor(characterHeight())});
  }
  ProgramMode();
  if (keep) return 0;
  uint32_t base = Machine::Linear(mode == 7 ? kMonoTextSegment : kColorTextSegment, 0);
  uint32_t size = mode == 7 ? 0x1000 : (a == Adapter::kCga ? 0x4000 : 0x8000);
  if (IsTextMode(mode)) {
    for (uint32_t i = 0; i < size; i += 2) m_.Write16(base + i, 0x0720);
  } else {
    for (uint32_t i = 0; i < size; ++i) m_.Write8(base + i, 0);
  }
  return size;
}

void VideoBios::Scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom,
                       int right) {
  uint8_t page = activePage();
  int rows = 25;
  int cols = columns();
  bottom = std::min(bottom, rows - 1);
  right = std::min(right, cols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  m_.Charge(kInstructionsPerScrolledRow * uint64_t(height));
  // A row's cells lie one after the other unless the page wraps round in the buffer: then they
  // go one by one. A teletype at the bottom scrolls for each line, so this is kept cheap.
  uint32_t width = uint32_t(right - left + 1) * 2;
  auto whole = [&](int r) {
    return CellAddress(page, r, right) == CellAddress(page, r, left) + width - 2;
  };
  auto copyRow = [&](int to, int from) {
    if (whole(to) && whole(from)) {
      m_.MoveBlock(CellAddress(page, to, left), CellAddress(page, from, left), width);
      return;
    }
    for (int c = left; c <= right; ++c) {
      m_.Write16(CellAddress(page, to, c), m_.Read16(CellAddress(page, from, c)));
    }
  };
  auto blankRow = [&](int r) {
    uint16_t blank = uint16_t((attribute << 8) | 0x20);
    if (whole(r)) {
      uint32_t at = CellAddress(page, r, left);
      for (uint32_t i = 0; i < width; i += 2) m_.Write16(at + i, blank);
      return;
    }
    for (int c = left; c <= right; ++c) m_.Write16(CellAddress(page, r, c), blank);
  };
  if (up) {
    for (int r = top; r + lines <= bottom; ++r) copyRow(r, r + lines);
    for (int r = bottom - lines + 1; r <= bottom; ++r) blankRow(r);
  } else {
    for (int r = bottom; r - lines >= top; --r) copyRow(r, r - lines);
    for (int r = top; r < top + lines; ++r) blankRow(r);
  }
}

void VideoBios::WriteCells(uint8_t page, uint8_t character, const uint8_t* attribute, int count) {
  int row = 0;
  int column = 0;
  Cursor(page, &row, &column);
  int cols = columns();
  int cell = row * cols + column;
  int last = 25 * cols;  // a count running past the page stops at its end
  int i = 0;
  for (; i < count && cell < last; ++i, ++cell) {
    uint32_t at = CellAddress(page, cell / cols, cell % cols);
    m_.Write8(at, character);
    if (attribute) m_.Write8(at + 1, *attribute);
  }
  m_.Charge(kInstructionsPerCell * uint64_t(i));
}

void VideoBios::Teletype(uint8_t character, uint8_t page) {
  page &= 7;
  int row = 0;
  int column = 0;
  Cursor(page, &row, &column);
  int cols = columns();
  // The new line takes the attribute of the cell the cursor is on, as the PC BIOS does.
  auto lineFeed = [&](int attributeColumn) {
    if (row < 24) {
      ++row;
      return;
    }
    uint8_t attribute = m_.Read8(CellAddress(page, row, attributeColumn) + 1);
    Scroll(true, 1, attribute, 0, 0, 24, cols - 1);
  };
  switch (character) {
    case 0x07:
      break;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0A:
      lineFeed(column);
      break;
    case 0x0D:
      column = 0;
      break;
    default:
      m_.Write8(CellAddress(page, row, column), character);
      if (++column >= cols) {
        column = 0;
        lineFeed(cols - 1);
      }
      break;
  }
  SetCursor(page, row, column);
}

void VideoBios::SetPalette(uint8_t value) {
  m_.Write8(bda::Linear(bda::kPalette), value);
  m_.Out(layout::port::kColorSelect, value);
}

void VideoBios::FontInformation() {
  Machine& m = m_;
  FarPtr font;
  switch (m.bh()) {
    case 0x00:
      font = m.Vector(0x1F);
      break;
    case 0x01:
      font = m.Vector(0x43);
      break;
    case 0x02:
      font = {RomFonts::kSegment, RomFonts::k8x14};
      break;
    case 0x03:
      font = {RomFonts::kSegment, RomFonts::k8x8};
      break;
    case 0x04:
      font = {RomFonts::kSegment, uint16_t(RomFonts::k8x8 + 128 * 8)};
      break;
    case 0x05:
      font = {RomFonts::kSegment, RomFonts::kNoAlternates};
      break;
    case 0x06:
    case 0x07:
      if (!IsVgaClass(m.adapter())) return;  // the EGA has no 16-line font
      font = {RomFonts::kSegment, m.bh() == 6 ? RomFonts::k8x16 : RomFonts::kNoAlternates};
      break;
    default:
      return;
  }
  m.set_seg(Seg::kEs, font.segment);
  m.set_bp(font.offset);
  m.set_cx(uint16_t(characterHeight()));
  m.set_dl(m.Read8(bda::Linear(bda::kRows)));
}

void VideoBios::Service() {
  Machine& m = m_;
  Adapter a = m.adapter();
  switch (m.ah()) {
    case 0x00:
      m.Charge(kInstructionsPerCell * SetMode(m.al()) / 2);  // the buffer cleared a word at a time
      break;
    case 0x01:
      m.Write16(bda::Linear(bda::kCursorShape), m.cx());
      ProgramCursorShape();
      break;
    case 0x02:
      SetCursor(m.bh(), m.dh(), m.dl());
      break;
    case 0x03: {
      int row = 0;
      int column = 0;
      Cursor(m.bh(), &row, &column);
      m.set_dx(uint16_t((row << 8) | column));
      m.set_cx(cursorShape());
      break;
    }
    case 0x05: {
      uint8_t page = m.al() & 7;
      m.Write8(bda::Linear(bda::kActivePage), page);
      m.Write16(bda::Linear(bda::kPageOffset),
                uint16_t(page * m.Read16(bda::Linear(bda::kPageSize))));
      ProgramStart();
      ProgramCursorPosition();
      break;
    }
    case 0x06:
    case 0x07:
      Scroll(m.ah() == 0x06, m.al(), m.bh(), m.ch(), m.cl(), m.dh(), m.dl());
      break;
    case 0x08: {
      int row = 0;
      int column = 0;
      Cursor(m.bh(), &row, &column);
      m.set_ax(m.Read16(CellAddress(m.bh(), row, column)));
      break;
    }
    case 0x09: {
      uint8_t attribute = m.bl();
      WriteCells(m.bh(), m.al(), &attribute, m.cx());
      break;
    }
    case 0x0A:
      WriteCells(m.bh(), m.al(), nullptr, m.cx());
      break;
    case 0x0B: {
      if (a == Adapter::kMda) break;
      uint8_t palette = m.Read8(bda::Linear(bda::kPalette));
      if (m.bh() == 0) {
        palette = uint8_t((palette & 0xE0) | (m.bl() & 0x1F));
      } else if (m.bh() == 1) {
        palette = uint8_t((palette & 0xDF) | ((m.bl() & 1) << 5));
      }
      SetPalette(palette);
      break;
    }
    case 0x0E:
      // On the page shown, whatever BH says, as the IBM BIOS and SeaBIOS's do.
      Teletype(m.al(), activePage());
      break;
    case 0x0F: {
      const uint8_t kept = IsEgaClass(a) ? m.Read8(bda::Linear(bda::kEgaInfo)) & kKeptScreen : 0;
      m.set_ax(uint16_t((columns() << 8) | mode() | kept));
      m.set_bh(activePage());
      break;
    }
    case 0x11:
      if (m.al() == 0x30 && IsEgaClass(a)) FontInformation();
      break;
    case 0x12:
      if (m.bl() == 0x10 && IsEgaClass(a)) {
        m.set_bh(IsMonochromeDisplay(a) ? 1 : 0);
        m.set_bl(3);  // 256 KiB
        m.set_ch(0);
        m.set_cl(IsMonochromeDisplay(a) ? 0x0B : 0x09);
      }
      break;
    case 0x13: {
      // Write string: ES:BP, CX characters, at DH, DL of page BH; AL bit 0 moves the cursor,
      // bit 1 says the string holds character and attribute pairs.
      uint8_t page = m.bh();
      int row = 0;
      int column = 0;
      Cursor(page, &row, &column);
      SetCursor(page, m.dh(), m.dl());
      uint32_t at = Machine::Linear(m.es(), m.bp());
      bool pairs = (m.al() & 2) != 0;
      // One INT for up to 65535 characters, each perhaps a scroll: counted, one a character.
      m.Charge(m.cx());
      uint8_t attribute = m.bl();
      for (unsigned i = 0; i < m.cx(); ++i) {
        uint8_t c = m.Read8(at++);
        if (pairs) attribute = m.Read8(at++);
        if (c == 7 || c == 8 || c == 10 || c == 13) {
          Teletype(c, page);
          continue;
        }
        WriteCells(page, c, &attribute, 1);
        int r = 0;
        int col = 0;
        Cursor(page, &r, &col);
        SetCursor(page, r, col);
        Teletype(c, page);  // advances, wrapping and scrolling as teletype output does
      }
      if (!(m.al() & 1)) SetCursor(page, row, column);
      break;
    }
    case 0x10:
      // 1003h: BL = 0 gives bright backgrounds for attribute bit 7, BL = 1 blinking.
      if (m.al() == 0x03 && IsEgaClass(a) && m.bl() <= 1) {
        uint8_t select = m.Read8(bda::Linear(bda::kModeSelect));
        m.Write8(bda::Linear(bda::kModeSelect), uint8_t(m.bl() ? select | 0x20 : select & ~0x20));
        const uint8_t control = mode() == 7 ? 0x0E : 0x0C;
        WriteAttribute(0x10, uint8_t(m.bl() ? control : control & ~0x08));
      }
      break;
    case 0x1A:
      if (IsVgaClass(a) && m.al() <= 1) {
        if (m.al() == 0) m.set_bx(IsMonochromeDisplay(a) ? 0x0007 : 0x0008);
        m.set_al(0x1A);
      }
      break;
    default:
      break;
  }
}

}  // namespace pc
