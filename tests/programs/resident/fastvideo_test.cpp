// FASTVIDE.COM in dospc: the real program, run by the emulated CPU over a watched previous
// handler that chains to our BIOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "fastvideo_fixture.h"
#include "layouts/bios_data.h"
#include "layouts/flags.h"

namespace resident_test {
namespace {

namespace flags = layout::flags;
constexpr uint16_t kIf = flags::kInterrupt;
constexpr uint16_t kArithmetic = flags::kCarry | flags::kParity | flags::kAdjust | flags::kZero |
                                 flags::kSign | flags::kOverflow;
constexpr uint16_t kAllFlags = kArithmetic | flags::kInterrupt | flags::kDirection;

// ---- Installation ---------------------------------------------------------------------------

TEST_F(FastvideoTest, InstallsOverThePreviousHandlerAndStaysResidentWithTheComputedSize) {
  EXPECT_EQ(firstRun.stop, pc::Stop::kExit);
  EXPECT_EQ(firstRun.status, 0);
  EXPECT_EQ(firstRun.output, "");

  EXPECT_EQ(machine().Vector(0x10), (pc::FarPtr{fastvideo(), Symbol("fv_entry")}));
  EXPECT_EQ(Word("fv_previous", 0), previous().offset);
  EXPECT_EQ(Word("fv_previous", 1), previous().segment);
  const MemoryBlock block = BlockOf(fastvideo());
  EXPECT_EQ(block.owner, fastvideo());
  // The prefix, the resident code and the private stack in whole paragraphs, not one more; DS is
  // the prefix here.
  EXPECT_EQ(block.paragraphs, (Symbol("fv_resident_end") + 15) / 16);
  EXPECT_EQ(Symbol("fv_resident_end") - Symbol("fv_stack"), kPrivateStackSize);
  EXPECT_GT(Symbol("fv_stack"), Symbol("fv_entry"));

  EXPECT_EQ(Word("fv_text_segment"), 0xB800);
  for (int page = 0; page < 4; ++page) EXPECT_EQ(Word("fv_page_table", page), page * 2048);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Word("fv_row_table", row), row * 80);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(Byte("fv_busy"), 0);

  // The cursor came from the handler in place before the hook: one call, 03h on page 0.
  ASSERT_EQ(installCalls().size(), 1u);
  EXPECT_EQ(installCalls()[0].ah(), 0x03);
  EXPECT_EQ(installCalls()[0].bx >> 8, 0);
}

TEST_F(FastvideoTest, VectorIsReadAndWrittenWithInterruptsOff) {
  machine().ClearLogs();
  InstallFastvideo();
  // IntrGetVector and IntrSetVector, each a CLI ... STI; nothing else of the installation
  // touches the interrupt flag.
  std::vector<bool> changes;
  for (const pc::FlagEvent& e : machine().flagEvents()) changes.push_back(e.enabled);
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true}));
}

TEST_F(FastvideoTest, SecondRunHooksAgainOverTheFirst) {
  const ProgramEnd second = InstallFastvideo();
  EXPECT_EQ(second.status, 0);
  ASSERT_NE(second.psp, fastvideo());
  EXPECT_EQ(machine().Vector(0x10), (pc::FarPtr{second.psp, Symbol("fv_entry")}));
  EXPECT_EQ(WordAt(second.psp, "fv_previous", 0), Symbol("fv_entry"));
  EXPECT_EQ(WordAt(second.psp, "fv_previous", 1), fastvideo());
  EXPECT_EQ(BlockOf(second.psp).paragraphs, BlockOf(fastvideo()).paragraphs);

  ForgetCalls();
  Teletype("x");  // served by the second copy
  EXPECT_EQ(Cell(0, 5, 10).character, 'x');
  EXPECT_EQ(WordAt(second.psp, "fv_cursor") & 0xFF, 11);
  EXPECT_EQ(CallsOf(0x0E).size(), 0u);
  Video(0x0300);  // passed on by both
  EXPECT_EQ(CallsOf(0x03).size(), 1u);
}

// ---- Teletype -------------------------------------------------------------------------------

struct Written {
  int page, row, column;
  uint8_t character;
};
struct Place {
  int page, row, column;
};

struct TeletypeCase {
  const char* name;
  int row, column;
  std::string text;
  uint8_t page;
  int endRow, endColumn;
  std::vector<Written> written;  // the character changes, the attribute stays
  std::vector<Place> untouched;
  size_t cursorMoves;  // 02h calls that reach the previous handler
};

std::vector<Written> Spaces(int page, int row, int from, int to) {
  std::vector<Written> w;
  for (int c = from; c <= to; ++c) w.push_back({page, row, c, ' '});
  return w;
}

std::string EightyOne() {
  std::string s;
  for (int i = 0; i < 81; ++i) s += static_cast<char>('0' + i % 43);
  return s;
}

std::vector<Written> EightyOneWritten() {
  const std::string s = EightyOne();
  std::vector<Written> w;
  for (int c = 0; c < 79; ++c) w.push_back({0, 9, c, static_cast<uint8_t>(s[c])});
  w.push_back({0, 9, 79, static_cast<uint8_t>(s[80])});
  return w;
}

const TeletypeCase kTeletypeCases[] = {
    {"TabAtColumn3", 3, 3, "\t", 0, 3, 8, Spaces(0, 3, 3, 7), {{0, 3, 2}, {0, 3, 8}}, 5},
    {"TabAtColumn8", 3, 8, "\t", 0, 3, 16, Spaces(0, 3, 8, 15), {{0, 3, 16}}, 8},
    {"TabAtColumn71", 3, 71, "\t", 0, 3, 72, Spaces(0, 3, 71, 71), {{0, 3, 72}}, 1},
    {"TabAtColumn72", 3, 72, "\t", 0, 3, 72, Spaces(0, 3, 72, 72), {{0, 3, 73}}, 0},
    {"TabAtColumn79OnPage2", 3, 79, "\t", 2, 3, 79, Spaces(2, 3, 79, 79), {{0, 3, 79}}, 0},
    {"TabSpacesGoToPage0", 3, 3, "\t", 1, 3, 8, Spaces(0, 3, 3, 7), {{1, 3, 3}, {1, 3, 7}}, 5},
    {"BackspaceAtColumn0", 4, 0, "\b", 0, 4, 0, {}, {{0, 4, 0}}, 1},
    {"BackspaceAtColumn5", 4, 5, "\b", 0, 4, 4, Spaces(0, 4, 4, 4), {{0, 4, 5}, {0, 4, 3}}, 1},
    {"BackspaceOnPage1", 4, 5, "\b", 1, 4, 4, Spaces(1, 4, 4, 4), {{0, 4, 4}}, 1},
    {"CarriageReturn", 6, 40, "\r", 0, 6, 0, {}, {{0, 6, 0}, {0, 6, 40}}, 1},
    {"LineFeed", 6, 40, "\n", 0, 7, 40, {}, {{0, 6, 40}, {0, 7, 40}}, 1},
    {"VerticalTabAndFormFeedAreGlyphs",
     7,
     0,
     "\x0b\x0c",
     0,
     7,
     2,
     {{0, 7, 0, 0x0B}, {0, 7, 1, 0x0C}},
     {{0, 7, 2}},
     2},
    {"GlyphOnPage3", 8, 10, "Z", 3, 8, 11, {{3, 8, 10, 'Z'}}, {{0, 8, 10}}, 1},
    {"EightyOneGlyphsFromColumn0",
     9,
     0,
     EightyOne(),
     0,
     9,
     79,
     EightyOneWritten(),
     {{0, 10, 0}},
     79},
    {"GlyphAtColumn79StaysThere", 9, 79, "Q", 0, 9, 79, {{0, 9, 79, 'Q'}}, {{0, 10, 0}}, 0},
};

class FastvideoTeletype : public FastvideoTest,
                          public ::testing::WithParamInterface<TeletypeCase> {};

TEST_P(FastvideoTeletype, FollowsTheTeletypeRules) {
  const TeletypeCase& c = GetParam();
  SetCursor(c.row, c.column);
  ForgetCalls();
  Teletype(c.text, c.page);

  EXPECT_EQ(CursorRow(), c.endRow);
  EXPECT_EQ(CursorColumn(), c.endColumn);
  for (const Written& w : c.written) {
    const pc::Cell cell = Cell(w.page, w.row, w.column);
    EXPECT_EQ(cell.character, w.character) << "page " << w.page << " column " << w.column;
    EXPECT_EQ(cell.attribute, Painted(w.page, w.row, w.column).attribute)
        << "page " << w.page << " column " << w.column;
  }
  for (const Place& p : c.untouched) {
    EXPECT_EQ(Cell(p.page, p.row, p.column), Painted(p.page, p.row, p.column))
        << "page " << p.page << " column " << p.column;
  }
  // Only hardware cursor moves reach the previous handler: page 0, the program's cursor.
  EXPECT_EQ(calls().size(), c.cursorMoves);
  for (const HandlerCall& call : calls()) {
    EXPECT_EQ(call.ah(), 0x02);
    EXPECT_EQ(call.bx >> 8, 0);
  }
  if (!calls().empty()) {
    EXPECT_EQ(calls().back().dx, (c.endRow << 8) | c.endColumn);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastvideoTeletype, ::testing::ValuesIn(kTeletypeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FastvideoTest, LineFeedOnTheBottomRowScrollsTheScreenUpOneLine) {
  SetCursor(24, 0);
  ForgetCalls();
  Teletype("AB\r\n");

  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CursorColumn(), 0);
  const auto scrolls = CallsOf(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  const uint8_t attribute = Painted(0, 24, 0).attribute;  // of the cell under the cursor
  EXPECT_EQ(scrolls[0].ax, 0x0601);
  EXPECT_EQ(scrolls[0].bx, attribute << 8);
  EXPECT_EQ(scrolls[0].cx, 0x0000);
  EXPECT_EQ(scrolls[0].dx, 0x184F);
  // Made from the private stack, with interrupts enabled while fastvideo serves.
  EXPECT_EQ(scrolls[0].ss, fastvideo());
  EXPECT_NE(scrolls[0].frameFlags & kIf, 0);
  // Then the hardware cursor, at row 24, column 0.
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls().back().ah(), 0x02);
  EXPECT_EQ(calls().back().dx, 0x1800);
  // The BIOS moved everything up: the two letters are on row 23, row 24 is blank.
  EXPECT_EQ(Cell(0, 23, 0).character, 'A');
  EXPECT_EQ(Cell(0, 23, 1).character, 'B');
  EXPECT_EQ(Cell(0, 23, 2), Painted(0, 24, 2));
  EXPECT_EQ(Cell(0, 0, 5), Painted(0, 1, 5));
  EXPECT_EQ(Cell(0, 24, 0), (pc::Cell{' ', attribute}));
  EXPECT_EQ(Cell(0, 24, 79), (pc::Cell{' ', attribute}));
}

// ---- Writing and reading at the cursor ------------------------------------------------------

TEST_F(FastvideoTest, WriteCharacterAndAttributeWithCount80FillsTheRow) {
  SetCursor(12, 0);
  ForgetCalls();
  const pc::CpuState out = Video(0x0941, 0x004F, 80);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Cell(0, 12, c), (pc::Cell{'A', 0x4F})) << c;
  EXPECT_EQ(Cell(0, 11, 79), Painted(0, 11, 79));
  EXPECT_EQ(Cell(0, 13, 0), Painted(0, 13, 0));
  EXPECT_EQ(CursorRow(), 12);
  EXPECT_EQ(CursorColumn(), 0);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(out.eax, Marked(0x0941).eax);
}

TEST_F(FastvideoTest, WriteCharacterKeepsAttributesAndCount0WritesNothing) {
  SetCursor(12, 5);
  const std::vector<uint8_t> before = Memory();
  Video(0x0A7A, 0x0000, 0);
  const std::vector<uint8_t> after = Memory();
  EXPECT_TRUE(
      std::equal(before.begin() + 0xB8000, before.begin() + 0xC0000, after.begin() + 0xB8000))
      << "the text buffer changed";
  Video(0x0A7A, 0x00FF, 3);  // BL is not used by 0Ah
  for (int c = 5; c < 8; ++c) {
    EXPECT_EQ(Cell(0, 12, c), (pc::Cell{'z', Painted(0, 12, c).attribute})) << c;
  }
  EXPECT_EQ(Cell(0, 12, 8), Painted(0, 12, 8));
}

TEST_F(FastvideoTest, WritesGoToThePageOfTheCall) {
  SetCursor(2, 2);
  Video(0x0923, 0x0217, 2);  // page 2
  EXPECT_EQ(Cell(2, 2, 2), (pc::Cell{'#', 0x17}));
  EXPECT_EQ(Cell(2, 2, 3), (pc::Cell{'#', 0x17}));
  EXPECT_EQ(Cell(0, 2, 2), Painted(0, 2, 2));
  EXPECT_EQ(Cell(1, 2, 2), Painted(1, 2, 2));
  EXPECT_EQ(Cell(3, 2, 2), Painted(3, 2, 2));
}

TEST_F(FastvideoTest, ReadAfterWriteGivesCharacterAndAttribute) {
  SetCursor(14, 14);
  Video(0x0951, 0x005A, 1);
  const pc::CpuState out = Video(0x0800, 0x0000);
  EXPECT_EQ(out.eax, (Marked(0x0800).eax & 0xFFFF0000u) | 0x5A51u);
  EXPECT_EQ(out.ebx, Marked(0, 0x0000).ebx);
  const pc::CpuState page1 = Video(0x0800, 0x0100);
  const pc::Cell painted = Painted(1, 14, 14);
  EXPECT_EQ(page1.eax & 0xFFFF,
            static_cast<uint32_t>((painted.attribute << 8) | painted.character));
}

TEST_F(FastvideoTest, SetCursorOnPage1MovesTheOneCursor) {
  ForgetCalls();
  SetCursor(7, 9, 1);
  ASSERT_EQ(calls().size(), 1u);  // forwarded as given
  EXPECT_EQ(calls()[0].ax, 0x0200);
  EXPECT_EQ(calls()[0].bx, 0x0100);
  EXPECT_EQ(calls()[0].dx, 0x0709);
  Video(0x0958, 0x0031, 1);  // page 0
  EXPECT_EQ(Cell(0, 7, 9), (pc::Cell{'X', 0x31}));
  EXPECT_EQ(Cell(1, 7, 9), Painted(1, 7, 9));
}

TEST_F(FastvideoTest, SetCursorGivesBackWhatThePreviousHandlerReturns) {
  whileInPrevious = [](pc::Machine& m, const HandlerCall& call) {
    if (call.ah() == 0x02) {
      m.set_ax(0x7777);
      m.set_cx(0xCAFE);
    }
    return false;  // on to the BIOS, which leaves them
  };
  const pc::CpuState in = Marked(0x0200, 0x0000, 0x1111, 0x0304, kIf | flags::kCarry);
  const pc::CpuState out = Video(in);
  EXPECT_EQ(out.eax, (in.eax & 0xFFFF0000u) | 0x7777u);
  EXPECT_EQ(out.ecx, (in.ecx & 0xFFFF0000u) | 0xCAFEu);
  EXPECT_EQ(out.ebx, in.ebx);
  EXPECT_EQ(out.edx, in.edx);
  EXPECT_EQ(out.eflags & 0xFFFF, in.eflags);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 4);
}

// ---- Passing calls on ------------------------------------------------------------------------

TEST_F(FastvideoTest, UnservedFunctionIsAnsweredByThePreviousHandlerWithItsRegistersAndFlags) {
  whileInPrevious = [](pc::Machine& m, const HandlerCall& call) {
    if (call.ah() != 0x7E) return false;
    m.set_ax(0x1234);
    m.set_bx(0x5678);
    m.set_cx(0x9ABC);
    m.set_dx(0xDEF0);
    m.set_si(0x1111);
    m.set_di(0x2222);
    m.set_flags(flags::kAlwaysOne | flags::kCarry | flags::kZero | flags::kSign);  // interrupts off
    return true;
  };
  const pc::CpuState in = Marked(0x7E00, 0x0102, 0x0304, 0x0506, kIf | kArithmetic);
  const pc::CpuState out = Video(in);

  ASSERT_EQ(CallsOf(0x7E).size(), 1u);
  const HandlerCall reached = CallsOf(0x7E)[0];
  EXPECT_EQ(reached.ax, 0x7E00);
  EXPECT_EQ(reached.bx, 0x0102);
  EXPECT_EQ(reached.cx, 0x0304);
  EXPECT_EQ(reached.dx, 0x0506);
  // On the caller's stack, right under the caller's interrupt frame, with the caller's
  // arithmetic flags: the entry left no trace.
  EXPECT_EQ(reached.ss, callerStackSegment());
  EXPECT_EQ(reached.sp, kCallerStackTop - 6);
  EXPECT_EQ(reached.flags & kArithmetic, in.eflags & kArithmetic);

  EXPECT_EQ(out.eax, (in.eax & 0xFFFF0000u) | 0x1234u);
  EXPECT_EQ(out.ebx, (in.ebx & 0xFFFF0000u) | 0x5678u);
  EXPECT_EQ(out.ecx, (in.ecx & 0xFFFF0000u) | 0x9ABCu);
  EXPECT_EQ(out.edx, (in.edx & 0xFFFF0000u) | 0xDEF0u);
  EXPECT_EQ(out.esi, (in.esi & 0xFFFF0000u) | 0x1111u);
  EXPECT_EQ(out.edi, (in.edi & 0xFFFF0000u) | 0x2222u);
  EXPECT_EQ(out.ebp, in.ebp);
  EXPECT_EQ(out.eflags & 0xFFFF, 0x00C3u);
  EXPECT_EQ(out.ds, in.ds);
  EXPECT_EQ(out.es, in.es);
  EXPECT_EQ(out.ss, callerStackSegment());
  EXPECT_EQ(out.esp, kCallerStackTop);
  EXPECT_EQ(Byte("fv_busy"), 0);
}

TEST_F(FastvideoTest, ReadCursorIsAnsweredByTheBiosAndTeletypeIsServedAgainAfterIt) {
  ForgetCalls();
  const pc::CpuState out = Video(0x0300, 0x0000);
  ASSERT_EQ(CallsOf(0x03).size(), 1u);
  EXPECT_EQ(out.edx & 0xFFFF, 0x050Au);  // the BIOS cursor fastvideo started from

  ForgetCalls();
  Teletype("k");
  EXPECT_EQ(Cell(0, 5, 10).character, 'k');
  EXPECT_EQ(CursorColumn(), 11);
  EXPECT_EQ(CallsOf(0x0E).size(), 0u);
}

TEST_F(FastvideoTest, CallWhileBusyIsPassedOnOnThePrivateStack) {
  bool nested = false;
  whileInPrevious = [&](pc::Machine& m, const HandlerCall& call) {
    // fastvideo's own hardware cursor move, made while it is busy: an interrupt handler that
    // writes a character now finds it busy.
    if (call.ah() == 0x02 && call.ss == fastvideo() && !nested) {
      nested = true;
      pc::Regs r;
      r.ax = 0x0E51;
      m.CallInterrupt(0x10, r);
    }
    return false;
  };
  ForgetCalls();
  Teletype("a");
  ASSERT_TRUE(nested);
  const auto passed = CallsOf(0x0E);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].ax, 0x0E51);
  EXPECT_EQ(passed[0].ss, fastvideo());
  EXPECT_GE(passed[0].sp, Symbol("fv_stack"));
  EXPECT_LT(passed[0].sp, Symbol("fv_stack") + kPrivateStackSize);
  EXPECT_EQ(CursorColumn(), 11);  // the 'Q' went to the BIOS, not through fastvideo's cursor
  EXPECT_EQ(Byte("fv_busy"), 0);
  Teletype("b");  // and the next call is served again
  EXPECT_EQ(Cell(0, 5, 11).character, 'b');
}

// ---- Registers and flags of the served functions ---------------------------------------------

struct ServedCase {
  const char* name;
  uint16_t ax, bx, cx;
  int row, column;
  bool changesAx;  // 08h gives back the cell in AX
};

const ServedCase kServed[] = {
    {"ReadCell", 0x0800, 0x0000, 0, 3, 3, true},
    {"WriteCellAndAttribute", 0x0961, 0x0035, 4, 3, 3, false},
    {"WriteCell", 0x0A62, 0x0100, 4, 3, 3, false},
    {"TeletypeGlyph", 0x0E63, 0x0000, 0, 3, 3, false},
    {"TeletypeTab", 0x0E09, 0x0000, 0, 3, 3, false},
    {"TeletypeBackspace", 0x0E08, 0x0000, 0, 3, 3, false},
    {"TeletypeLineFeedScrolling", 0x0E0A, 0x0000, 0, 24, 3, false},
};

const uint16_t kFlagSets[] = {kIf, kAllFlags, kAllFlags & ~kIf, flags::kCarry | flags::kDirection,
                              0x0000};

class FastvideoServedRegisters
    : public FastvideoTest,
      public ::testing::WithParamInterface<std::tuple<ServedCase, uint16_t>> {};

TEST_P(FastvideoServedRegisters, ComeBackAsTheCallerHadThem) {
  const auto& [c, flags] = GetParam();
  SetCursor(c.row, c.column);
  const pc::CpuState in = Marked(c.ax, c.bx, c.cx, 0x1234, flags);
  const pc::CpuState out = Video(in);

  const pc::Cell cell = Painted(c.bx >> 8, c.row, c.column);
  const uint32_t ax =
      c.changesAx ? (in.eax & 0xFFFF0000u) | (cell.attribute << 8) | cell.character : in.eax;
  pc::CpuState expected = in;
  expected.eax = ax;
  ExpectCallerStateBack(expected, out);
  EXPECT_EQ(Byte("fv_busy"), 0);
  if (c.ax == 0x0961) {  // the fill runs forwards even when the caller's direction flag is set
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(0, 3, 3 + i), (pc::Cell{'a', 0x35})) << i;
    EXPECT_EQ(Cell(0, 3, 2), Painted(0, 3, 2));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastvideoServedRegisters,
                         ::testing::Combine(::testing::ValuesIn(kServed),
                                            ::testing::ValuesIn(kFlagSets)),
                         [](const auto& test) {
                           char flags[8];
                           snprintf(flags, sizeof flags, "%04X", std::get<1>(test.param));
                           return std::string(std::get<0>(test.param).name) + "_flags" + flags;
                         });

// ---- The private stack ----------------------------------------------------------------------

// What the stack must keep free beyond fastvideo's own deepest use, for the previous handler's
// scroll and for a hardware interrupt taken inside it; docs/resident-programs.md says why.
constexpr uint32_t kReserveForBiosAndInterrupts = 256;

TEST_F(FastvideoTest, PrivateStackHoldsTheDeepestPath) {
  const uint32_t stack = fastvideo() * 16u + Symbol("fv_stack");
  for (uint32_t i = 0; i < kPrivateStackSize; ++i) machine().Write8(stack + i, 0xA5);
  bool ticked = false;
  whileInPrevious = [&](pc::Machine& m, const HandlerCall& call) {
    if (call.ah() == 0x06) {  // the timer comes in while the BIOS scrolls
      ticked = true;
      pc::Regs r;
      m.CallInterrupt(0x08, r);
    }
    return false;
  };
  SetCursor(24, 40);
  Teletype("\n");
  ASSERT_TRUE(ticked);
  EXPECT_EQ(Cell(0, 23, 40), Painted(0, 24, 40));  // it did scroll

  uint32_t used = 0;
  for (uint32_t i = 0; i < kPrivateStackSize; ++i) {
    if (machine().Read8(stack + i) != 0xA5) {
      used = kPrivateStackSize - i;
      break;
    }
  }
  RecordProperty("deepest_use_bytes", static_cast<int>(used));
  std::printf("[ MEASURE  ] private stack: %u of %u bytes at the deepest path\n", used,
              unsigned(kPrivateStackSize));
  EXPECT_GT(used, 0u);
  EXPECT_LE(used + kReserveForBiosAndInterrupts, kPrivateStackSize);
}

// ---- Out of the tables -----------------------------------------------------------------------

// Every byte outside the text buffer that changed, other than the caller's stack, the BIOS data
// area and fastvideo's own block.
std::vector<uint32_t> ChangedOutsideTextBuffer(const std::vector<uint8_t>& before,
                                               const std::vector<uint8_t>& after,
                                               uint32_t callerBlock, uint32_t ownBlock,
                                               uint32_t ownSize) {
  std::vector<uint32_t> changed;
  for (uint32_t a = 0; a < before.size(); ++a) {
    if (before[a] == after[a]) continue;
    if (a >= 0xB8000 && a < 0xC0000) continue;
    if (a >= layout::bda::Linear(0) && a < layout::bda::Linear(layout::bda::kSize)) continue;
    if (a >= callerBlock && a < callerBlock + 0x10000) continue;
    if (a >= ownBlock && a < ownBlock + ownSize) continue;
    changed.push_back(a);
  }
  return changed;
}

struct OutOfRangeCase {
  const char* name;
  uint8_t row, column, page;
};

const OutOfRangeCase kOutOfRange[] = {
    {"Row25", 25, 0, 0},      {"Column80", 24, 80, 0},          {"Row200", 200, 10, 0},
    {"Column255", 0, 255, 0}, {"RowAndColumn255", 255, 255, 0}, {"Page4", 10, 10, 4},
    {"Page7", 24, 79, 7},     {"Page255", 0, 0, 255},
};

const uint16_t kDrawing[] = {0x0800, 0x0958, 0x0A58, 0x0E58, 0x0E0A, 0x0E09, 0x0E08};

class FastvideoOutOfRange
    : public FastvideoTest,
      public ::testing::WithParamInterface<std::tuple<OutOfRangeCase, uint16_t>> {};

TEST_P(FastvideoOutOfRange, IsPassedOnAndWritesNothingOfItsOwn) {
  const auto& [c, ax] = GetParam();
  SetCursor(c.row, c.column);
  EXPECT_EQ(CursorRow(), c.row);
  EXPECT_EQ(CursorColumn(), c.column);
  ForgetCalls();
  const std::vector<uint8_t> before = Memory();

  const uint16_t bx = static_cast<uint16_t>((c.page << 8) | 0x4E);
  const pc::CpuState out = Video(Marked(ax, bx, 3, 0x4321));

  // The call went to the previous handler as it came, and nothing else did.
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].ax, ax);
  EXPECT_EQ(calls()[0].bx, bx);
  EXPECT_EQ(calls()[0].ss, callerStackSegment());
  EXPECT_EQ(CursorRow(), c.row);
  EXPECT_EQ(CursorColumn(), c.column);
  EXPECT_EQ(Byte("fv_busy"), 0);
  EXPECT_EQ(out.esp, kCallerStackTop);
  const std::vector<uint8_t> after = Memory();
  EXPECT_EQ(ChangedOutsideTextBuffer(before, after, callerStackSegment() * 16u, fastvideo() * 16u,
                                     BlockOf(fastvideo()).paragraphs * 16u),
            std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, FastvideoOutOfRange,
                         ::testing::Combine(::testing::ValuesIn(kOutOfRange),
                                            ::testing::ValuesIn(kDrawing)),
                         [](const auto& test) {
                           char ax[8];
                           snprintf(ax, sizeof ax, "%04X", std::get<1>(test.param));
                           return std::string(std::get<0>(test.param).name) + "_ax" + ax;
                         });

struct CountCase {
  const char* name;
  uint16_t ax;
  uint8_t page;
  int row, column;
  uint16_t count;
  int cells;  // written from the cursor
};

const CountCase kCounts[] = {
    {"AttributeWriteStopsAtTheEndOfPage0", 0x0958, 0, 24, 70, 0xFFFF, 10},
    {"AttributeWriteStopsAtTheEndOfPage3", 0x0958, 3, 24, 70, 0xFFFF, 10},
    {"CharacterWriteStopsAtTheEndOfPage1", 0x0A58, 1, 24, 79, 2, 1},
    {"WholePageFromTheTop", 0x0A58, 2, 0, 0, 2001, 2000},
    {"MiddleOfThePageOn", 0x0958, 0, 12, 40, 5000, 1000},
    {"ExactlyToTheEnd", 0x0958, 3, 20, 0, 400, 400},
};

class FastvideoCounts : public FastvideoTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(FastvideoCounts, StopAtTheEndOfThePage) {
  const CountCase& c = GetParam();
  SetCursor(c.row, c.column);
  const std::vector<uint8_t> before = Memory();
  Video(c.ax, static_cast<uint16_t>((c.page << 8) | 0x4E), c.count);
  const std::vector<uint8_t> after = Memory();

  const uint32_t first = CellAddress(c.page, c.row, c.column);
  const uint32_t end = first + 2u * static_cast<uint32_t>(c.cells);
  for (uint32_t a = first; a < end; a += 2) {
    EXPECT_EQ(after[a], 'X') << std::hex << a;
    EXPECT_EQ(after[a + 1], c.ax == 0x0958 ? 0x4E : before[a + 1]) << std::hex << a;
  }
  EXPECT_EQ(end, CellAddress(c.page, 24, 79) + 2);
  std::vector<uint32_t> changedElsewhere;
  for (uint32_t a = 0; a < after.size(); ++a) {
    if (after[a] == before[a] || (a >= first && a < end)) continue;
    if (a >= layout::bda::Linear(0) && a < layout::bda::Linear(layout::bda::kSize))
      continue;  // the BIOS cursor
    if (a >= callerStackSegment() * 16u && a < callerStackSegment() * 16u + 0x10000) continue;
    if (a >= fastvideo() * 16u && a < fastvideo() * 16u + BlockOf(fastvideo()).paragraphs * 16u)
      continue;
    changedElsewhere.push_back(a);
  }
  EXPECT_EQ(changedElsewhere, std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, FastvideoCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace resident_test
