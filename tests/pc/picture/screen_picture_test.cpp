// The screen drawn as the display shows it: the colour adapters' palette, blink or bright
// backgrounds, the monochrome look, the cursor's scan lines and place, 40 columns, the active
// page.
#include "pc/picture/screen_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layouts/bios_data.h"
#include "layouts/ports.h"
#include "pc/bios/video_bios.h"
#include "pc/machine.h"

namespace {

using pc::Adapter;
using pc::Rgb;

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kLightBlue{0x55, 0x55, 0xFF};
constexpr Rgb kLightRed{0xFF, 0x55, 0x55};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};
constexpr Rgb kGreen{0x00, 0xAA, 0x00};
constexpr Rgb kBrightGreen{0x55, 0xFF, 0x55};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

// In the VGA font, pixel (3, 2) of 'A' is set and (0, 0) is not; its bottom row is empty.
constexpr int kOnX = 3, kOnY = 2;

// Pixel (x, y) of the cell at row, column of an 80-column picture.
Rgb At(const pc::Image& p, int row, int column, int x, int y) {
  return p.At(column * 8 + x, row * 16 + y);
}

class ScreenPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    font_ = pc::ConsoleFont::Load(pc::kConsoleFontPath, &why);
    ASSERT_TRUE(font_) << why;
  }
  void Boot(Adapter adapter) { machine_.emplace(pc::MachineConfig{.adapter = adapter}); }
  pc::Machine& m() { return *machine_; }
  void Put(int row, int column, uint8_t character, uint8_t attribute, int columns = 80) {
    uint32_t at = pc::Machine::Linear(m().display().TextSegment(), m().video().PageOffset()) +
                  uint32_t(2 * (row * columns + column));
    m().Write8(at, character);
    m().Write8(at + 1, attribute);
  }
  // As a program does: the mode-select register's bit 5 on the MDA and CGA, INT 10h 1003h on
  // the EGA and VGA.
  void SetBlink(bool on) {
    if (!pc::IsEgaClass(m().adapter())) {
      uint8_t select = m().Read8(layout::bda::Linear(layout::bda::kModeSelect));
      m().Out(m().adapter() == Adapter::kMda ? layout::port::kMonoModeSelect
                                             : layout::port::kColorModeSelect,
              uint8_t(on ? select | 0x20 : select & ~0x20));
      return;
    }
    pc::Regs r;
    r.ax = 0x1003;
    r.bx = on ? 1 : 0;
    m().CallInterrupt(0x10, r);
  }
  void SetShape(uint16_t shape) {
    pc::Regs r;
    r.ax = 0x0100;
    r.cx = shape;
    m().CallInterrupt(0x10, r);
  }
  pc::Image Draw() { return pc::DrawScreen(pc::ViewOf(m()), *font_); }
  std::optional<pc::ConsoleFont> font_;
  std::optional<pc::Machine> machine_;
};

TEST_F(ScreenPictureTest, ColourAdaptersShowThePaletteOnA640By400Picture) {
  for (Adapter a : {Adapter::kCga, Adapter::kEga, Adapter::kVga}) {
    SCOPED_TRACE(pc::AdapterName(a));
    Boot(a);
    Put(0, 0, 'A', 0x1E);
    Put(24, 79, 'A', 0x6F);  // the last cell: white on brown
    m().video().SetCursor(0, 12, 40);
    pc::Image p = Draw();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 400);
    EXPECT_EQ(At(p, 0, 0, kOnX, kOnY), kYellow);
    EXPECT_EQ(At(p, 0, 0, 0, 0), kBlue);
    EXPECT_EQ(At(p, 0, 1, 0, 0), kBlack);  // 0720h, as the mode set left it
    EXPECT_EQ(At(p, 24, 79, kOnX, kOnY), kWhite);
    EXPECT_EQ(At(p, 24, 79, 7, 15), (Rgb{0xAA, 0x55, 0x00}));
  }
}

// Attribute bit 7 blinks while the mode-select register's blink bit is set, and the picture
// shows the visible phase; with the bit clear it brightens the background instead.
TEST_F(ScreenPictureTest, BitSevenBlinksOrBrightensTheBackground) {
  struct Case {
    bool blink;
    uint8_t attribute;
    Rgb background;
  };
  const Case cases[] = {
      {true, 0x9C, kBlue},
      {false, 0x9C, kLightBlue},
      {true, 0x1C, kBlue},
      {false, 0x1C, kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blink << " " << int(c.attribute));
    Boot(Adapter::kVga);
    SetBlink(c.blink);
    Put(3, 0, 'A', c.attribute);
    pc::Image p = Draw();
    EXPECT_EQ(At(p, 3, 0, kOnX, kOnY), kLightRed);
    EXPECT_EQ(At(p, 3, 0, 0, 0), c.background);
  }
}

TEST_F(ScreenPictureTest, ModeSevenHasTheMonochromeLook) {
  struct Case {
    uint8_t attribute;
    bool blink;
    Rgb glyph;       // a pixel of the glyph
    Rgb background;  // a pixel beside it
    Rgb bottom;      // the bottom scan line, where the underline is
  };
  const Case cases[] = {
      {0x07, true, kGreen, kBlack, kBlack},
      {0x0F, true, kBrightGreen, kBlack, kBlack},
      {0x01, true, kGreen, kBlack, kGreen},
      {0x09, true, kBrightGreen, kBlack, kBrightGreen},
      {0x70, true, kBlack, kGreen, kGreen},
      {0xF0, true, kBlack, kGreen, kGreen},
      {0xF0, false, kBlack, kBrightGreen, kBrightGreen},
      {0x00, true, kBlack, kBlack, kBlack},
      {0x08, true, kBlack, kBlack, kBlack},
      {0x87, true, kGreen, kBlack, kBlack},
      {0x87, false, kGreen, kBlack, kBlack},
      {0x17, true, kGreen, kBlack, kBlack},  // no colours: a background other than 7 is black
      {0x71, true, kGreen, kBlack, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attribute) << " blink " << c.blink);
    Boot(Adapter::kMda);
    SetBlink(c.blink);
    Put(1, 1, 'A', c.attribute);
    pc::Image p = Draw();
    EXPECT_EQ(At(p, 1, 1, kOnX, kOnY), c.glyph);
    EXPECT_EQ(At(p, 1, 1, 0, 0), c.background);
    EXPECT_EQ(At(p, 1, 1, 0, 15), c.bottom);
    EXPECT_EQ(At(p, 1, 1, 0, 14), c.background);
  }
}

TEST_F(ScreenPictureTest, MonochromeDisplaysKeepTheirPhosphor) {
  struct Case {
    Adapter adapter;
    uint8_t mode;
    Rgb glyph;  // of 'A' in 1Eh: yellow on blue
    Rgb background;
  };
  // In a colour mode a monochrome display shows each colour's brightness (30% red, 59% green,
  // 11% blue): yellow 236, blue 18.
  const Case cases[] = {
      {Adapter::kEgaMono, 7, kBrightGreen, kBlack},
      {Adapter::kVgaMono, 7, kWhite, kBlack},
      {Adapter::kVgaMono, 3, {236, 236, 236}, {18, 18, 18}},
      {Adapter::kEgaMono, 3, {0x55 * 236 / 255, 236, 0x55 * 236 / 255}, {6, 18, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << pc::AdapterName(c.adapter) << " mode " << int(c.mode));
    Boot(c.adapter);
    m().video().SetMode(c.mode);
    Put(0, 0, 'A', 0x1E);
    pc::Image p = Draw();
    EXPECT_EQ(At(p, 0, 0, kOnX, kOnY), c.glyph);
    EXPECT_EQ(At(p, 0, 0, 0, 0), c.background);
  }
}

// The scan lines of the cursor cell (a blank in 07h, black) that the cursor fills, bit 0 the top.
uint16_t CursorLines(const pc::Image& p, int row, int column) {
  uint16_t lines = 0;
  for (int y = 0; y < 16; ++y) {
    Rgb left = At(p, row, column, 0, y);
    Rgb right = At(p, row, column, 7, y);
    EXPECT_EQ(left, right) << "line " << y;
    if (left != kBlack) lines |= uint16_t(1u << y);
  }
  return lines;
}

uint16_t Lines(int from, int to) {
  uint16_t mask = 0;
  for (int y = from; y <= to; ++y) mask |= uint16_t(1u << y);
  return mask;
}

TEST_F(ScreenPictureTest, TheCursorFillsItsScanLinesScaledToTheCell) {
  struct Case {
    Adapter adapter;
    uint16_t shape;
    bool emulationOff;
    uint16_t lines;
  };
  const Case cases[] = {
      // The mode set's 0607h: the bottom two of 8 lines on the CGA, two lines on the VGA and
      // the EGA, whose BIOS move an 8-line shape to the bottom of their taller cell.
      {Adapter::kCga, 0x0607, false, Lines(12, 15)},
      {Adapter::kVga, 0x0607, false, Lines(14, 15)},
      {Adapter::kEga, 0x0607, false, Lines(14, 15)},
      {Adapter::kVga, 0x0607, true, Lines(6, 7)},
      {Adapter::kVga, 0x0007, false, Lines(0, 15)},
      {Adapter::kVga, 0x0307, false, Lines(6, 15)},
      {Adapter::kVga, 0x0E0F, false, Lines(14, 15)},
      {Adapter::kVga, 0x000F, false, Lines(0, 15)},
      {Adapter::kMda, 0x0B0C, false, Lines(13, 14)},
      {Adapter::kMda, 0x000D, false, Lines(0, 15)},
      // Start below end: split on the 6845 and the EGA, nothing on the VGA.
      {Adapter::kCga, 0x0602, false, uint16_t(Lines(0, 5) | Lines(12, 15))},
      {Adapter::kVga, 0x0602, false, 0},
      {Adapter::kVga, 0x0E02, true, 0},
      {Adapter::kEga, 0x0602, false, uint16_t(Lines(0, 5) | Lines(12, 15))},
      // Bit 5 hides it; lines past the cell are not there.
      {Adapter::kVga, 0x2607, false, 0},
      {Adapter::kCga, 0x2000, false, 0},
      {Adapter::kVga, 0x1011, false, 0},
      {Adapter::kVga, 0x0F10, true, Lines(15, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << pc::AdapterName(c.adapter) << " " << std::hex << c.shape
                                    << (c.emulationOff ? " no emulation" : ""));
    Boot(c.adapter);
    Put(5, 10, ' ', 0x07);
    m().video().SetCursor(0, 5, 10);
    if (c.emulationOff) {
      m().Write8(layout::bda::Linear(layout::bda::kEgaInfo),
                 m().Read8(layout::bda::Linear(layout::bda::kEgaInfo)) | 1);
    }
    SetShape(c.shape);
    pc::Image p = Draw();
    EXPECT_EQ(CursorLines(p, 5, 10), c.lines);
  }
}

TEST_F(ScreenPictureTest, TheCursorIsInItsCellsForegroundAndOnlyOnTheScreen) {
  Boot(Adapter::kVga);
  Put(24, 79, ' ', 0x1E);
  m().video().SetCursor(0, 24, 79);
  pc::Image p = Draw();
  EXPECT_EQ(At(p, 24, 79, 0, 15), kYellow);
  EXPECT_EQ(At(p, 24, 79, 7, 14), kYellow);
  EXPECT_EQ(At(p, 24, 79, 0, 13), kBlue);

  // A cursor past the last cell draws nothing anywhere; one past the end of a row is at the
  // start of the next, where the CRT controller's address puts it.
  SetShape(0x2607);
  pc::Image hidden = Draw();
  for (auto [row, column] : {std::pair{24, 80}, {25, 0}, {25, 79}}) {
    SCOPED_TRACE(testing::Message() << row << "," << column);
    SetShape(0x0007);
    m().video().SetCursor(0, row, column);
    EXPECT_TRUE(Draw().rgb == hidden.rgb);
  }
  m().video().SetCursor(0, 0, 80);
  EXPECT_EQ(CursorLines(Draw(), 1, 0), Lines(0, 15));
}

TEST_F(ScreenPictureTest, FortyColumnCellsAreTwiceAsWide) {
  Boot(Adapter::kCga);
  m().video().SetMode(1);
  Put(0, 1, 'A', 0x1E, 40);
  Put(24, 39, 'A', 0x1E, 40);
  pc::Image p = Draw();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 400);
  EXPECT_EQ(p.At(16 + 2 * kOnX, kOnY), kYellow);
  EXPECT_EQ(p.At(16 + 2 * kOnX + 1, kOnY), kYellow);
  EXPECT_EQ(p.At(16 + 2 * kOnX - 1, kOnY), kBlue);  // font pixel 2 of that row is clear
  EXPECT_EQ(p.At(16 + 2 * kOnX + 2, kOnY), kBlue);
  EXPECT_EQ(p.At(624 + 2 * kOnX, 384 + kOnY), kYellow);
  EXPECT_EQ(p.At(15, 0), kBlack);
}

TEST_F(ScreenPictureTest, TheActivePageIsDrawn) {
  Boot(Adapter::kVga);
  Put(0, 0, 'A', 0x07);
  m().Write8(pc::Machine::Linear(0xB800, 0x1000), 'A');
  m().Write8(pc::Machine::Linear(0xB800, 0x1001), 0x1E);
  m().set_ax(0x0501);
  m().video().Service();
  pc::Image p = Draw();
  EXPECT_EQ(At(p, 0, 0, kOnX, kOnY), kYellow);
  EXPECT_EQ(At(p, 0, 0, 0, 0), kBlue);
}

}  // namespace
