// The video BIOS (INT 10h) and the text modes of the six adapter models. It keeps its state in
// the BIOS data area and programs its device, the display adapter (pc/video/), through its
// ports, as a PC BIOS does.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class VideoBios {
 public:
  explicit VideoBios(Machine& machine) : m_(machine) {}

  // Power-on state: mode 7 on a monochrome display, mode 3 otherwise; BIOS data area filled.
  void Reset();
  // INT 10h with the registers in the CPU.
  void Service();

  uint8_t mode() const;
  int columns() const;  // of the BIOS data area, taken as 1 to 80
  uint8_t activePage() const;
  // Segment of the text buffer that the mode in force uses: B000h for mode 7, else B800h.
  uint16_t TextSegment() const;
  uint16_t PageOffset() const;  // of the active page
  uint16_t cursorShape() const;
  bool cursorHidden() const { return (cursorShape() & 0x2000) != 0; }
  // Bit 5 of the mode-select value the BIOS keeps (0040:0065): attribute bit 7 blinks; clear,
  // it brightens the background.
  bool blinkEnabled() const;
  // Scan lines of a character cell: 8 on the CGA, 14 on the MDA, 0040:0085 on the EGA and VGA.
  int characterHeight() const;
  // Whether the EGA or VGA BIOS places a cursor shape of the CGA's 8-line cell in its taller
  // cell (bit 0 of 0040:0087 clear).
  bool cursorEmulation() const;
  void Cursor(uint8_t page, int* row, int* column) const;

  // Returns the bytes of the buffer it cleared (none when bit 7 keeps the screen).
  uint32_t SetMode(uint8_t mode);
  void SetCursor(uint8_t page, int row, int column);
  // Scrolls the window (top, left)-(bottom, right) of the active page; lines 0, or at least the
  // window's height, blanks it. Inverted windows are left alone.
  void Scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom, int right);
  void Teletype(uint8_t character, uint8_t page);
  void WriteCells(uint8_t page, uint8_t character, const uint8_t* attribute, int count);

 private:
  uint32_t CellAddress(uint8_t page, int row, int column) const;
  void WriteCrtc(uint8_t index, uint8_t value);
  void WriteAttribute(uint8_t index, uint8_t value);
  void ProgramMode();  // every register the mode in force needs, the cursor's too
  void ProgramCursorPosition();
  // 1130h: ES:BP the font BH names, CX its bytes a character, DL the rows less one.
  void FontInformation();
  void ProgramStart();
  void ProgramCursorShape();
  void SetPalette(uint8_t value);
  Machine& m_;
};

}  // namespace pc
