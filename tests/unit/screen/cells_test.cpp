// The four cell paths: where a write lands, what it costs, and how a cell is read back.
#include "layouts/ports.h"
#include "platform/seam.h"
#include "screen_fixture.h"

namespace {

constexpr uint16_t kMono = scn::kMonoSegment;
constexpr uint16_t kColour = scn::kColorSegment;

struct DirectCase {
  Adapter adapter;
  uint16_t segment;  // where the write must land
  bool synchronised;
};

void PrintTo(const DirectCase& c, std::ostream* os) {
  *os << AdapterName(c.adapter);
}

class DirectWriteTest : public ScreenTest, public testing::WithParamInterface<DirectCase> {};

TEST_P(DirectWriteTest, WriteLandsInItsBufferWithoutAnyInterrupt) {
  const DirectCase& c = GetParam();
  Start(c.adapter);
  ScnSetBios(FALSE);
  ScnCurOff();
  ScnPosition(3, 10);
  const uint16_t other = c.segment == kMono ? kColour : kMono;
  const CellValue otherBefore = CellIn(other, 3, 10);
  ForgetCalls();

  __ScnOutC('A', 0x70);
  EXPECT_EQ(CellIn(c.segment, 3, 10), (CellValue{'A', 0x70}));
  EXPECT_EQ(CellIn(other, 3, 10), otherBefore);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 10) << "the position does not change";
  if (c.synchronised) {
    EXPECT_EQ(ColourStores(), 2u) << "character and attribute stored one by one";
    EXPECT_EQ(ColourStoresWithInterruptsOn(), 0u);
    EXPECT_GE(PortReads(layout::port::kColorStatus), 2u);
    EXPECT_EQ(SnowCount(), 0u);
  } else {
    EXPECT_EQ(PortReads(layout::port::kColorStatus), 0u);
  }
}

constexpr DirectCase kDirectCases[] = {
    {Adapter::kMonochrome, kMono, false},
    {Adapter::kCga, kColour, true},
    {Adapter::kEga, kColour, false},
    {Adapter::kVga, kColour, false},
};

INSTANTIATE_TEST_SUITE_P(Adapters, DirectWriteTest, testing::ValuesIn(kDirectCases),
                         [](const testing::TestParamInfo<DirectCase>& test) {
                           return std::string(AdapterName(test.param.adapter));
                         });

TEST_F(ScreenTest, CgaWritesOfAWholeTextShowNoSnow) {
  Start(Adapter::kCga);
  ScnCurOff();
  ForgetCalls();
  const std::string text = "The quick brown fox jumps over the lazy dog, without snow";
  for (int16_t row = 0; row < 25; ++row) {
    ScnPosition(row, 0);
    ScnOutS(text.c_str());
  }
  EXPECT_EQ(SnowCount(), 0u);
  EXPECT_EQ(ColourStores(), 25u * text.size() * 2u);
  EXPECT_EQ(ColourStoresWithInterruptsOn(), 0u);
  EXPECT_EQ(RowText(24).substr(0, 9), "The quick");
}

TEST_F(ScreenTest, BiosWriteMovesTheCursorThenWritesOneCharacter) {
  Start(Adapter::kVga);
  ScnSetBios(TRUE);
  ScnCurOff();
  ScnPosition(3, 10);
  ForgetCalls();
  __ScnOutC('A', 0x4E);
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].number, 0x10);
  EXPECT_EQ(calls[0].ah(), 0x02);
  EXPECT_EQ(calls[0].bh(), 0x00);
  EXPECT_EQ(calls[0].dx, 0x030A);
  EXPECT_EQ(calls[1].number, 0x10);
  EXPECT_EQ(calls[1].ax, 0x0941);
  EXPECT_EQ(calls[1].bx, 0x004E);
  EXPECT_EQ(calls[1].cx, 0x0001);
  EXPECT_EQ(Cell(3, 10), (CellValue{'A', 0x4E}));
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 10) << "the cursor stays on the written cell";
}

TEST_F(ScreenTest, GlyphsWithHiddenCursorAndDirectMemoryCostNoInterrupt) {
  for (const Adapter adapter : {Adapter::kMonochrome, Adapter::kCga, Adapter::kVga}) {
    SCOPED_TRACE(AdapterName(adapter));
    Start(adapter);
    ScnCurOff();
    ForgetCalls();
    ScnOutS("Hello, world");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ScnColumn(), 12);
  }
}

TEST_F(ScreenTest, GlyphsWithShownCursorMoveItOncePerGlyph) {
  Start(Adapter::kVga);
  ForgetCalls();
  ScnOutS("abc");
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].ah(), 0x02);
    EXPECT_EQ(calls[i].dl(), i + 1);
  }
  EXPECT_EQ(CursorColumn(), 3);
}

TEST_F(ScreenTest, BiosGlyphsCostTwoInterruptsAndAFollowUp) {
  Start(Adapter::kVga);
  ScnSetBios(TRUE);
  ScnCurOff();
  ScnPosition(0, 0);
  ForgetCalls();
  ScnOutS("ab");
  EXPECT_EQ(VideoCalls(0x09).size(), 2u);
  EXPECT_EQ(VideoCalls(0x02).size(), 4u);
  EXPECT_EQ(Calls().size(), 6u);
  EXPECT_EQ(CursorColumn(), 2);
}

struct ReadCase {
  const char* name;
  Adapter adapter;
  bool useBios;
  bool lookMonochrome;  // ScnBWMonitor after start
  uint16_t segment;
  bool synchronised;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class CellReadTest : public ScreenTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(CellReadTest, ReadsTheBufferOfItsAdapter) {
  const ReadCase& c = GetParam();
  Start(c.adapter);
  if (c.lookMonochrome) ScnBWMonitor();
  ScnSetBios(c.useBios);
  ScnCurOff();
  platform::PokeByte(kMono, 2 * (7 * 80 + 33), 'm');
  platform::PokeByte(kMono, 2 * (7 * 80 + 33) + 1, 0x07);
  platform::PokeByte(kColour, 2 * (7 * 80 + 33), 'c');
  platform::PokeByte(kColour, 2 * (7 * 80 + 33) + 1, 0x1E);
  ScnPosition(2, 2);
  ForgetCalls();

  uint8_t character = 0;
  uint8_t attribute = 0;
  __ScnInC(7, 33, &character, &attribute);
  EXPECT_EQ(character, c.segment == kMono ? 'm' : 'c');
  EXPECT_EQ(attribute, c.segment == kMono ? 0x07 : 0x1E);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(PortReads(layout::port::kColorStatus) > 0, c.synchronised);
  EXPECT_EQ(SnowCount(), 0u);
  EXPECT_EQ(ScnRow(), 2);
  EXPECT_EQ(ScnColumn(), 2);
}

constexpr ReadCase kReadCases[] = {
    {"Monochrome", Adapter::kMonochrome, false, false, kMono, false},
    {"Cga", Adapter::kCga, false, false, kColour, true},
    {"Ega", Adapter::kEga, false, false, kColour, false},
    {"Vga", Adapter::kVga, false, false, kColour, false},
    {"EgaMonochromeDisplay", Adapter::kEgaMonochrome, false, false, kColour, false},
    {"VgaMonochromeDisplay", Adapter::kVgaMonochrome, false, false, kColour, false},
    {"VgaLookingMonochrome", Adapter::kVga, false, true, kColour, false},
};

INSTANTIATE_TEST_SUITE_P(Adapters, CellReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& test) {
                           return std::string(test.param.name);
                         });

// Such a display shows the colour mode from B800h; direct reads and writes must agree on it.
TEST_F(ScreenTest, MonochromeDisplayOnEgaOrVgaReadsBackWhatItWrote) {
  for (const Adapter adapter : {Adapter::kEgaMonochrome, Adapter::kVgaMonochrome}) {
    SCOPED_TRACE(AdapterName(adapter));
    Start(adapter);
    ScnSetBios(FALSE);
    ScnPosition(9, 9);
    __ScnOutC('w', 0x70);
    EXPECT_EQ(Cell(9, 9), (CellValue{'w', 0x70})) << "the display shows it";
    uint8_t character = 0;
    uint8_t attribute = 0;
    __ScnInC(9, 9, &character, &attribute);
    EXPECT_EQ(character, 'w');
    EXPECT_EQ(attribute, 0x70);
  }
}

TEST_F(ScreenTest, BiosReadLeavesTheCursorOnTheCellRead) {
  Start(Adapter::kVga);
  ScnSetBios(TRUE);
  ScnPosition(5, 5);
  PutCell(10, 20, {'q', 0x3C});
  ForgetCalls();

  uint8_t character = 0;
  uint8_t attribute = 0;
  __ScnInC(10, 20, &character, &attribute);
  EXPECT_EQ(character, 'q');
  EXPECT_EQ(attribute, 0x3C);
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ah(), 0x02);
  EXPECT_EQ(calls[0].dx, 0x0A14);
  EXPECT_EQ(calls[1].ah(), 0x08);
  EXPECT_EQ(calls[1].bh(), 0x00);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(CursorColumn(), 20);
  EXPECT_EQ(ScnRow(), 5);

  ScnPosition(ScnRow(), ScnColumn());
  EXPECT_EQ(CursorRow(), 5) << "the next positioning brings it back";
  EXPECT_EQ(CursorColumn(), 5);
}

// A byte touched at the very end of a retrace would still snow, so a retrace already under way is
// waited out and the access waits for the next one; interrupts come back on after each byte.
TEST_F(ScreenTest, SynchronisedAccessWaitsOutARetraceUnderWay) {
  struct Case {
    const char* name;
    void (*access)();
    size_t bytes;
  };
  const Case cases[] = {
      {"colorout", [] { colorout(2 * 81, 'o'); }, 1},
      {"colorin", [] { colorin(2 * 81); }, 1},
      {"__ScnOutC", [] { __ScnOutC('w', 0x1E); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Adapter::kCga);
    ScnCurOff();
    while ((InPort(layout::port::kColorStatus) & layout::port::kRetrace) == 0) {
    }
    ForgetCalls();
    c.access();

    // Each byte: polls that still see the retrace under way, polls of the drawing time, and the
    // first poll of the next retrace; nothing starts inside a retrace and stops there.
    const std::vector<pc::PortRecord>& polls = machine().portLog();
    ASSERT_FALSE(polls.empty());
    EXPECT_EQ(polls.front().value & layout::port::kRetrace, layout::port::kRetrace)
        << "the test starts inside a retrace";
    size_t retraceStarts = 0;
    for (size_t i = 1; i < polls.size(); ++i) {
      if ((polls[i].value & layout::port::kRetrace) != 0 &&
          (polls[i - 1].value & layout::port::kRetrace) == 0)
        ++retraceStarts;
    }
    EXPECT_EQ(retraceStarts, c.bytes) << "each byte waits for a retrace to begin";
    EXPECT_EQ(polls.back().value & 1, 1);

    const std::vector<pc::FlagEvent>& flags = machine().flagEvents();
    ASSERT_EQ(flags.size(), 2 * c.bytes);
    for (size_t i = 0; i < flags.size(); ++i) {
      EXPECT_EQ(flags[i].enabled, i % 2 == 1) << "disabled for one byte, then enabled again";
    }
    EXPECT_TRUE(machine().InterruptsEnabled());
    EXPECT_EQ(SnowCount(), 0u);
  }
}

TEST_F(ScreenTest, ColourBytesAreSynchronisedUnlessSnowFree) {
  Start(Adapter::kCga);
  ForgetCalls();
  colorout(2 * 81, 0x1241);
  EXPECT_EQ(CellIn(kColour, 1, 1).character, 0x41) << "the low byte only";
  EXPECT_EQ(colorin(2 * 81), 0x41);
  EXPECT_EQ(ColourStoresWithInterruptsOn(), 0u);
  EXPECT_GE(PortReads(layout::port::kColorStatus), 4u);
  EXPECT_EQ(SnowCount(), 0u);

  ScnSetSnowFree(TRUE);
  ForgetCalls();
  colorout(2 * 82, 'Z');
  EXPECT_EQ(colorin(2 * 82), 'Z');
  EXPECT_EQ(PortReads(layout::port::kColorStatus), 0u);
}

}  // namespace
