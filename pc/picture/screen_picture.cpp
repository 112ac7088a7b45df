#include "pc/picture/screen_picture.h"

#include "pc/picture/png_file.h"

namespace pc {

const std::array<Rgb, 16> kColorPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},  // brown, not dark yellow, as the colour monitors show it
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

namespace {

// The monochrome look: green on the MDA's and the EGA's monochrome monitor, white on the
// VGA's (and on a colour monitor in mode 7).
struct Phosphor {
  Rgb normal;
  Rgb bright;
};

Phosphor PhosphorOf(Adapter a) {
  if (a == Adapter::kMda || a == Adapter::kEgaMono) return {{0x00, 0xAA, 0x00}, {0x55, 0xFF, 0x55}};
  return {{0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}};
}

// A colour on a monochrome monitor: its brightness (the weights of the VGA's grey-scale
// summing) in the phosphor's colour.
Rgb OnPhosphor(Rgb c, const Phosphor& p) {
  unsigned luminance = (30u * c.r + 59u * c.g + 11u * c.b) / 100u;
  return {uint8_t(p.bright.r * luminance / 255u), uint8_t(p.bright.g * luminance / 255u),
          uint8_t(p.bright.b * luminance / 255u)};
}

struct Look {
  Rgb foreground;
  Rgb background;
  bool underline = false;
};

// Mode 7 on a monochrome display: reverse video for foreground 0 on background 7, nothing for
// foreground 0 otherwise, else the glyph on black, bright with bit 3, underlined for
// foreground 1.
Look MonochromeLook(uint8_t attribute, bool blink, const Phosphor& p) {
  int fg = attribute & 7;
  int bg = (attribute >> 4) & 7;
  if (fg == 0 && bg == 7) {
    bool brightBackground = !blink && (attribute & 0x80);
    return {{}, brightBackground ? p.bright : p.normal};
  }
  if (fg == 0) return {};
  return {(attribute & 8) ? p.bright : p.normal, {}, fg == 1};
}

Look ColorLook(uint8_t attribute, bool blink) {
  int bg = blink ? (attribute >> 4) & 7 : attribute >> 4;
  return {kColorPalette[attribute & 0x0F], kColorPalette[size_t(bg)]};
}

}  // namespace

ScreenView ViewOf(const Machine& m) {
  const DisplayAdapter::Crt crt = m.display().crt();
  ScreenView v;
  v.adapter = m.adapter();
  v.monochromeLook = crt.window == kMonoTextBuffer;
  v.columns = crt.columns == 40 ? 40 : 80;
  for (int i = 0; i < 25 * v.columns; ++i) {
    uint32_t at = DisplayAdapter::CellAddress(crt, i);
    v.cells[size_t(i)] = {m.Read8(at), m.Read8(at + 1)};
  }
  v.blink = crt.blink;
  v.cursorRow = crt.cursorRow;
  v.cursorColumn = crt.cursorColumn;
  v.cursorShown = crt.cursorShown && crt.cursorColumn < v.columns;
  v.cursorStart = crt.cursorStart;
  v.cursorEnd = crt.cursorEnd;
  v.cellHeight = crt.cellHeight;
  return v;
}

Image DrawScreen(const ScreenView& v, const ConsoleFont& font) {
  int scale = v.columns == 40 ? 2 : 1;
  int cellWidth = font.width() * scale;
  int cellHeight = font.height();
  Image picture(cellWidth * v.columns, cellHeight * 25);
  bool mono = IsMonochromeDisplay(v.adapter);
  Phosphor phosphor = PhosphorOf(v.adapter);
  // A start line below the end line splits the cursor on the MDA's, CGA's and EGA's CRTC;
  // the VGA shows no cursor then.
  auto cursorLine = [&](int y) {
    int line = y * v.cellHeight / cellHeight;  // the adapter's scan line under picture row y
    if (v.cursorStart <= v.cursorEnd) return line >= v.cursorStart && line <= v.cursorEnd;
    if (v.adapter == Adapter::kVga || v.adapter == Adapter::kVgaMono) return false;
    return line >= v.cursorStart || line <= v.cursorEnd;
  };
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < v.columns; ++column) {
      Cell cell = v.cells[size_t(row * v.columns + column)];
      Look look;
      if (v.monochromeLook) {
        look = MonochromeLook(cell.attribute, v.blink, phosphor);
      } else {
        look = ColorLook(cell.attribute, v.blink);
        if (mono) {
          look.foreground = OnPhosphor(look.foreground, phosphor);
          look.background = OnPhosphor(look.background, phosphor);
        }
      }
      bool cursor = v.cursorShown && row == v.cursorRow && column == v.cursorColumn;
      for (int y = 0; y < cellHeight; ++y) {
        bool solid = (look.underline && y == cellHeight - 1) || (cursor && cursorLine(y));
        for (int x = 0; x < cellWidth; ++x) {
          bool on = solid || font.Pixel(cell.character, x / scale, y);
          picture.Set(column * cellWidth + x, row * cellHeight + y,
                      on ? look.foreground : look.background);
        }
      }
    }
  }
  return picture;
}

bool WriteScreenPicture(const Machine& machine, const ConsoleFont& font,
                        const std::filesystem::path& file, std::string* error) {
  return WritePng(DrawScreen(ViewOf(machine), font), file, error);
}

}  // namespace pc
