// Adapter detection, start-up and shut-down, video mode, palette and the working height.
#include <vector>

#include "layouts/bios_data.h"
#include "layouts/ports.h"
#include "platform/seam.h"
#include "screen_fixture.h"

namespace {

struct Detection {
  Adapter adapter;
  bool bwCard, egaCard, vgaCard, bwMonitor, bwMonOnVgaCard, useBios, nonSnowColored;
  uint8_t attributeMask;
  int16_t mode;
};

void PrintTo(const Detection& c, std::ostream* os) {
  *os << AdapterName(c.adapter);
}

constexpr Detection kDetections[] = {
    {Adapter::kMonochrome, true, false, false, true, false, false, false, 0x0F, 2},
    {Adapter::kCga, false, false, false, false, false, false, false, 0x1F, 3},
    {Adapter::kEga, false, true, false, false, false, false, true, 0x1F, 3},
    {Adapter::kVga, false, false, true, false, false, false, true, 0x1F, 3},
    {Adapter::kEgaMonochrome, false, true, false, true, true, true, true, 0x0F, 3},
    {Adapter::kVgaMonochrome, false, false, true, true, true, true, true, 0x0F, 3},
};

class StartTest : public ScreenTest, public testing::WithParamInterface<Detection> {};

TEST_P(StartTest, InitDetectsTheAdapterAndSetsTheMode) {
  const Detection& d = GetParam();
  Boot(d.adapter);
  EXPECT_EQ(ScnInit(), 1);
  EXPECT_EQ(BwCard, d.bwCard);
  EXPECT_EQ(EGACard, d.egaCard);
  EXPECT_EQ(VGACard, d.vgaCard);
  EXPECT_EQ(ScnIsEGACard(), d.egaCard) << "false on a VGA";
  EXPECT_EQ(ScnIsBWCard(), d.bwCard);
  EXPECT_EQ(ScnIsBWMonitor(), d.bwMonitor);
  EXPECT_EQ(BWMonOnVGACard, d.bwMonOnVgaCard);
  EXPECT_EQ(ScnGetBios(), d.useBios);
  EXPECT_EQ(ScnGetSnowFree(), d.nonSnowColored);
  EXPECT_EQ(AttributeMask, d.attributeMask);
  EXPECT_EQ(ScnGetModeOfScreen(), d.mode);

  std::vector<Call> modeSets = VideoCalls(0x00);
  ASSERT_EQ(modeSets.size(), 1u);
  EXPECT_EQ(modeSets[0].ax, d.mode);
  EXPECT_TRUE(VideoCalls(0x01).empty()) << "the cursor shape is left as the mode set made it";
}

TEST_P(StartTest, TermRestoresTheStartModeAndPaletteAndClearsAllRows) {
  const Detection& d = GetParam();
  Boot(d.adapter);
  SYSINT_REGS regs{};
  regs.AXregister = 0x0F00;
  sysint(0x10, &regs, &regs);
  const uint8_t bootMode = static_cast<uint8_t>(regs.AXregister & 0xFF);
  platform::PokeByte(layout::bda::kSegment, layout::bda::kPalette, 0x25);

  ScnInit();
  ScnSetHeight(10);
  ScnRevOn();
  ScnBlink();
  ScnUnderLine();
  ScnPosition(5, 5);
  FillPattern();
  ForgetCalls();

  ScnTerm();
  const std::vector<Call> modeSets = VideoCalls(0x00);
  ASSERT_EQ(modeSets.size(), 1u);
  EXPECT_EQ(modeSets[0].al(), bootMode);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), d.bwCard ? -1 : 0x25);
  EXPECT_EQ(ScnHeight(), 25);
  EXPECT_EQ(AttributeMask, 0x0F);
  EXPECT_FALSE(scn::RevVideo);
  EXPECT_FALSE(scn::Blinking);
  EXPECT_FALSE(scn::Underlined);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(Cell(row, column), (CellValue{0x20, 0x0F})) << row << "," << column;
    }
  }
  const std::vector<Call> shapes = VideoCalls(0x01);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].cx, d.bwCard ? 0x0B0C : 0x0607);
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(ScnRow(), 0);
  EXPECT_EQ(ScnColumn(), 0);
  EXPECT_EQ(CursorRow(), 0);
  EXPECT_EQ(CursorColumn(), 0);
  EXPECT_EQ(ScnGetModeOfScreen(), d.mode) << "the library's own mode is not changed";
}

INSTANTIATE_TEST_SUITE_P(Adapters, StartTest, testing::ValuesIn(kDetections),
                         [](const testing::TestParamInfo<Detection>& test) {
                           return std::string(AdapterName(test.param.adapter));
                         });

TEST_F(ScreenTest, InitUnderAMultitaskerUsesTheBios) {
  for (const Adapter adapter : {Adapter::kCga, Adapter::kVga, Adapter::kMonochrome}) {
    SCOPED_TRACE(AdapterName(adapter));
    Boot(adapter);
    InstallMultitasker();
    ScnInit();
    EXPECT_TRUE(ScnGetBios());
  }
}

TEST_F(ScreenTest, InitSetsTheStartState) {
  Boot(Adapter::kCga);
  platform::PokeWord(layout::bda::kSegment, layout::bda::kPalette, 0x7A25);
  ScnInit();
  EXPECT_EQ(Palette, 0x25) << "the palette found at start, not the one the mode set left";
  EXPECT_EQ(scn::originalPalette, 0x7A25);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), -1) << "nothing written to the hardware";
  EXPECT_EQ(SavedAttributeMask, 0x1F);
  EXPECT_EQ(SavedModeOfScreen, 3);
  EXPECT_EQ(SavedPalette, 0x25);
  EXPECT_EQ(StatusLine, nullptr);
  EXPECT_TRUE(Visible);
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(CurrentRow, 0);
  EXPECT_EQ(CurrentColumn, 0);
  EXPECT_EQ(ScnHeight(), 25);
  EXPECT_FALSE(scn::firstTime);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(RowAddress[row], row * 80);
  }
  for (const ScreenCell& cell : ScreenSaveArea) {
    ASSERT_EQ(cell.Character, 0x20);
    ASSERT_EQ(cell.Attribute, 0x1F);
  }
}

TEST_F(ScreenTest, SecondInitKeepsTheModeAndTheModuleSettings) {
  Start(Adapter::kVga);
  ScnCurBlock();
  ScnHiLite();
  ScnRevOn();
  ScnSetScrolling(FALSE);
  ScnSetBlink(FALSE);
  ForgetCalls();

  ScnInit();
  EXPECT_TRUE(VideoCalls(0x00).empty()) << "no mode set the second time";
  EXPECT_EQ(scn::CursorType, 2);
  EXPECT_TRUE(scn::HiLite);
  EXPECT_TRUE(scn::RevVideo);
  EXPECT_FALSE(scn::ScrollingEnabled);
  EXPECT_FALSE(scn::BlinkEnabled);
  EXPECT_EQ(AttributeMask, 0x1F) << "the start attribute, whatever the flags say";
}

TEST_F(ScreenTest, TermBeforeInitSetsModeTwoAndPaletteZero) {
  Boot(Adapter::kCga);
  platform::PokeByte(layout::bda::kSegment, layout::bda::kPalette, 0x3F);
  FillPattern();
  ForgetCalls();

  ScnTerm();
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].ax, 0x0002) << "set mode 2";
  EXPECT_EQ(calls[1].ax, 0x0600) << "blank the window";
  EXPECT_EQ(calls[1].bh(), 0x0F);
  EXPECT_EQ(calls[1].cx, 0x0000);
  EXPECT_EQ(calls[1].dx, 0x184F);
  EXPECT_EQ(calls[2].ah(), 0x01);
  EXPECT_EQ(calls[2].cx, 0x0607) << "line cursor";
  EXPECT_EQ(calls[3].ah(), 0x02);
  EXPECT_EQ(calls[3].dx, 0x0000);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), 0x00);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), 0x00);
  for (int row = 0; row < 25; ++row) {
    ASSERT_EQ(RowText(row), std::string(80, ' '));
    ASSERT_EQ(Cell(row, 40).attribute, 0x0F);
  }
}

TEST_F(ScreenTest, SetModeOfScreenSkipsTheModeInForce) {
  Start(Adapter::kVga);
  ScnSetModeOfScreen(3);
  EXPECT_TRUE(Calls().empty());

  platform::PokeByte(layout::bda::kSegment, layout::bda::kPalette, 0x11);
  ScnSetModeOfScreen(2);
  ASSERT_EQ(VideoCalls(0x00).size(), 1u);
  EXPECT_EQ(VideoCalls(0x00)[0].ax, 0x0002);
  EXPECT_EQ(ScnGetModeOfScreen(), 2);
  EXPECT_EQ(Palette, platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette))
      << "the BIOS byte after the mode set";
}

TEST_F(ScreenTest, FirstModeSetAlwaysReachesTheBios) {
  Boot(Adapter::kVga);
  ModeOfScreen = 3;
  ScnSetModeOfScreen(3);
  EXPECT_EQ(VideoCalls(0x00).size(), 1u);
  EXPECT_FALSE(scn::firstTime);
}

TEST_F(ScreenTest, SetPaletteOnColourAdaptersOnly) {
  Start(Adapter::kCga);
  ScnSetPalette(0x2B);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), 0x2B);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), 0x2B);
  EXPECT_EQ(Palette, 0x2B);

  Start(Adapter::kMonochrome);
  const uint8_t before = platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette);
  const uint8_t palette = Palette;
  ScnSetPalette(0x2B);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), -1);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), before);
  EXPECT_EQ(Palette, palette);
}

TEST_F(ScreenTest, SetHeightTakesOnlyOneToTwentyFive) {
  struct Case {
    int16_t height;
    int16_t expected;
  };
  const Case cases[] = {{10, 10}, {1, 1}, {25, 25}, {0, 12}, {26, 12}, {-1, 12}, {300, 12}};
  for (const Case& c : cases) {
    Start(Adapter::kVga);
    ScnSetHeight(12);
    ScnPosition(20, 0);  // clamped to 11
    ScnSetHeight(c.height);
    EXPECT_EQ(ScnHeight(), c.expected) << c.height;
    EXPECT_EQ(ScnRow(), 11) << "the current row is not adjusted";
  }
}

TEST_F(ScreenTest, QueriesAndSwitches) {
  Start(Adapter::kCga);
  EXPECT_EQ(ScnWidth(), 80);
  EXPECT_EQ(ScnMaxHeight(), 25);
  ScnSetBios(TRUE);
  EXPECT_TRUE(ScnGetBios());
  ScnSetBios(FALSE);
  EXPECT_FALSE(ScnGetBios());
  ScnSetSnowFree(TRUE);
  EXPECT_TRUE(ScnGetSnowFree());
  ScnSetSnowFree(FALSE);
  EXPECT_FALSE(ScnGetSnowFree());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
