// The text screen as the display shows it, drawn into a picture: the cells of the active page
// in the adapter's colours (or the monochrome display's look), with a console font, blinking
// cells in their visible phase and the cursor with its scan lines.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pc/machine.h"
#include "pc/picture/console_font.h"
#include "pc/picture/image.h"

namespace pc {

// What decides the look of the screen, read from the display adapter's registers.
struct ScreenView {
  Adapter adapter = Adapter::kVga;
  bool monochromeLook = false;        // the monochrome buffer window (mode 7): MDA attributes
  int columns = 80;                   // 40 or 80; a 40-column cell is drawn twice as wide
  std::array<Cell, 25 * 80> cells{};  // row after row, `columns` cells a row
  bool blink = true;                  // attribute bit 7 blinks; otherwise bright background
  bool cursorShown = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  // The cursor's scan lines in the adapter's own character cell (start, end as the CRTC has
  // them) and that cell's height.
  int cursorStart = 0;
  int cursorEnd = 0;
  int cellHeight = 16;
};

ScreenView ViewOf(const Machine& machine);

// The colours of the 16 attribute colours on a colour display.
extern const std::array<Rgb, 16> kColorPalette;

// The picture: columns x 25 cells of the font's size (640 x 400 with an 8x16 font).
Image DrawScreen(const ScreenView& view, const ConsoleFont& font);

// The machine's screen as a PNG file. False with a one-line reason.
bool WriteScreenPicture(const Machine& machine, const ConsoleFont& font,
                        const std::filesystem::path& file, std::string* error);

}  // namespace pc
