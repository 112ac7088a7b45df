// Windows on the virtual PC, through direct video memory and through the video BIOS: what they
// save, what they give back, the slot table, clamping and running out of memory.
#include "lib/windows/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "lib/screen/screen.h"
#include "lib/windows/window_table.h"
#include "runtime/runtime.h"
#include "virtual_pc.h"

namespace {

using Screen = std::array<uint8_t, 4000>;

enum class Path { kDirect, kBios };

class Windows : public VirtualPcTest, public ::testing::WithParamInterface<Path> {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    ScnInit();
    ScnSetBios(GetParam() == Path::kBios ? TRUE : FALSE);
    WndInit();
    FillScreen();
  }

  void TearDown() override {
    rt::FailAllocationsAfter(-1);
    for (WindowSpecifier slot = 0; slot < kWindowSlots; ++slot) WndClose(slot);
    WndInit();
    VirtualPcTest::TearDown();
  }

  // A screen where every cell differs from its neighbours in character and attribute.
  void FillScreen() {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) Poke(row, column, Pattern(row, column));
    }
  }

  static pc::Cell Pattern(int row, int column) {
    return {static_cast<uint8_t>('!' + (row * 80 + column) % 90),
            static_cast<uint8_t>((row * 17 + column * 3) % 256 | 0x01)};
  }

  void Poke(int row, int column, pc::Cell cell) {
    const uint32_t at = pc::Machine::Linear(machine().display().TextSegment(),
                                            static_cast<uint16_t>(2 * (row * 80 + column)));
    machine().Write8(at, cell.character);
    machine().Write8(at + 1, cell.attribute);
  }

  // Draws over a rectangle the way a menu would, through the library.
  void Scribble(int top, int left, int bottom, int right, uint8_t c = '#') {
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        ScnPosition(static_cast<int16_t>(row), static_cast<int16_t>(column));
        __ScnOutC(c, 0x4E);
      }
    }
  }

  Screen Cells() { return machine().display().Cells(); }

  WindowSpecifier Open(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    WindowSpecifier handle = 0xEEEE;
    WndOpen(top, left, bottom, right, &handle);
    return handle;
  }
};

TEST_P(Windows, OpenAndCloseWithoutDrawingChangesNothing) {
  ScnPosition(5, 7);
  ScnCurOff();
  const Screen before = Cells();
  const WindowSpecifier handle = Open(2, 3, 10, 20);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(Cells(), before) << "opening draws nothing";
  WndClose(handle);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(ScnRow(), 5);
  EXPECT_EQ(ScnColumn(), 7);
  EXPECT_EQ(CursorIsOn, TRUE) << "the cursor ends switched on";
  EXPECT_EQ(windows[0], nullptr);
}

TEST_P(Windows, CloseGivesBackTheRectangleOnly) {
  const WindowSpecifier handle = Open(3, 10, 8, 30);
  Scribble(3, 10, 8, 30);
  Scribble(9, 10, 9, 30, '@');  // outside the window
  ScnPosition(20, 1);
  WndClose(handle);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const pc::Cell cell = CellAt(row, column);
      if (row == 9 && column >= 10 && column <= 30) {
        EXPECT_EQ(cell.character, '@');
      } else {
        ASSERT_EQ(cell, Pattern(row, column)) << row << "," << column;
      }
    }
  }
  EXPECT_EQ(ScnRow(), 20);
  EXPECT_EQ(ScnColumn(), 1);
}

TEST_P(Windows, WindowsClosedInReverseOrderGiveTheScreenBack) {
  const Screen before = Cells();
  const WindowSpecifier a = Open(2, 2, 12, 40);
  Scribble(2, 2, 12, 40, 'A');
  const WindowSpecifier b = Open(8, 20, 20, 60);
  Scribble(8, 20, 20, 60, 'B');
  const WindowSpecifier c = Open(0, 0, 24, 79);
  Scribble(0, 0, 24, 79, 'C');
  EXPECT_EQ((std::array<WindowSpecifier, 3>{a, b, c}), (std::array<WindowSpecifier, 3>{0, 1, 2}));
  WndClose(c);
  EXPECT_EQ(CellAt(15, 50).character, 'B');
  EXPECT_EQ(CellAt(3, 3).character, 'A');
  WndClose(b);
  EXPECT_EQ(CellAt(10, 30).character, 'A');
  EXPECT_EQ(CellAt(15, 50), Pattern(15, 50));
  WndClose(a);
  EXPECT_EQ(Cells(), before);
}

TEST_P(Windows, EleventhOpenGetsHandleTenAndChangesNothing) {
  for (WindowSpecifier expected = 0; expected < 10; ++expected) {
    EXPECT_EQ(Open(expected, 0, expected, 5), expected);
  }
  std::array<Window*, kWindowSlots> table{};
  for (WindowSpecifier slot = 0; slot < kWindowSlots; ++slot) table[slot] = windows[slot];
  const Screen before = Cells();
  ForgetLogs();
  EXPECT_EQ(Open(0, 0, 24, 79), 10);
  EXPECT_EQ(Cells(), before);
  EXPECT_TRUE(Interrupts(0x10).empty()) << "nothing read or drawn";
  for (WindowSpecifier slot = 0; slot < kWindowSlots; ++slot) EXPECT_EQ(windows[slot], table[slot]);
  for (WindowSpecifier bad : std::initializer_list<WindowSpecifier>{10, 11, 0x7FFF, 0xFFFF})
    WndClose(bad);
  for (WindowSpecifier slot = 0; slot < kWindowSlots; ++slot) EXPECT_EQ(windows[slot], table[slot]);
}

TEST_P(Windows, LowestFreeSlotWins) {
  const WindowSpecifier a = Open(1, 1, 2, 2);
  const WindowSpecifier b = Open(3, 3, 4, 4);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  WndClose(a);
  EXPECT_EQ(Open(5, 5, 6, 6), 0);
  EXPECT_EQ(Open(5, 5, 6, 6), 2);
}

struct ClampCase {
  int16_t top, left, bottom, right;
  int16_t wantTop, wantLeft, wantBottom, wantRight;
};

TEST_P(Windows, EachCoordinateIsClampedToTheScreen) {
  constexpr ClampCase kCases[] = {
      {-3, 5, 30, 10, 0, 5, 24, 10},
      {4, 70, 6, 100, 4, 70, 6, 79},
      {-100, -1, -5, -7, 0, 0, 0, 0},
      {25, 80, 99, 200, 24, 79, 24, 79},
      {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 0, 0, 24, 79},
  };
  for (const ClampCase& c : kCases) {
    const WindowSpecifier handle = Open(c.top, c.left, c.bottom, c.right);
    ASSERT_LT(handle, kWindowSlots);
    const Window& w = *windows[handle];
    EXPECT_EQ(w.startRow, c.wantTop);
    EXPECT_EQ(w.startColumn, c.wantLeft);
    EXPECT_EQ(w.endRow, c.wantBottom);
    EXPECT_EQ(w.endColumn, c.wantRight);
    WndClose(handle);
  }
  // The clamped rectangle is what comes back: rows 0 and 24 included.
  const Screen before = Cells();
  const WindowSpecifier handle = Open(-3, 70, 30, 100);
  Scribble(0, 70, 24, 79);
  WndClose(handle);
  EXPECT_EQ(Cells(), before);
}

TEST_P(Windows, InvertedRectangleCoversNoCells) {
  constexpr ClampCase kCases[] = {
      {10, 5, 9, 20, 10, 5, 9, 20},    // start row after end row
      {5, 30, 9, 29, 5, 30, 9, 29},    // start column after end column
      {10, 30, 8, 28, 10, 30, 8, 28},  // both: no cells, not a positive product
  };
  for (const ClampCase& c : kCases) {
    const WindowSpecifier handle = Open(c.top, c.left, c.bottom, c.right);
    ASSERT_EQ(handle, 0);
    EXPECT_EQ(windows[0]->contents, nullptr);
    Scribble(std::min(c.top, c.bottom), std::min(c.left, c.right), std::max(c.top, c.bottom),
             std::max(c.left, c.right));
    const Screen drawn = Cells();
    ScnPosition(3, 4);
    WndClose(handle);
    EXPECT_EQ(Cells(), drawn) << "closing writes nothing";
    EXPECT_EQ(ScnRow(), 3);
    EXPECT_EQ(ScnColumn(), 4);
    EXPECT_EQ(windows[0], nullptr);
  }
}

TEST_P(Windows, OneCellWindowKeepsItsAttribute) {
  Poke(12, 40, {'Q', 0x1F});
  const WindowSpecifier handle = Open(12, 40, 12, 40);
  ASSERT_NE(windows[handle]->contents, nullptr);
  EXPECT_EQ(windows[handle]->contents[0].wndChar, 'Q');
  EXPECT_EQ(windows[handle]->contents[0].wndAttr, 0x1F);
  Scribble(12, 39, 12, 41, 'Z');
  WndClose(handle);
  EXPECT_EQ(CellAt(12, 40), (pc::Cell{'Q', 0x1F}));
  EXPECT_EQ(CellAt(12, 39).character, 'Z');
  EXPECT_EQ(CellAt(12, 41).character, 'Z');
}

TEST_P(Windows, SavedCellsAreInRowOrder) {
  const WindowSpecifier handle = Open(4, 10, 6, 13);
  const WindowWordArray* cells = windows[handle]->contents;
  ASSERT_NE(cells, nullptr);
  for (int i = 0; i < 12; ++i) {
    const pc::Cell want = Pattern(4 + i / 4, 10 + i % 4);
    EXPECT_EQ(cells[i].wndChar, want.character) << i;
    EXPECT_EQ(cells[i].wndAttr, want.attribute) << i;
  }
}

TEST_P(Windows, ClosingTwiceDoesNothingTheSecondTime) {
  const WindowSpecifier handle = Open(2, 2, 4, 4);
  WndClose(handle);
  Scribble(2, 2, 4, 4);
  const Screen drawn = Cells();
  WndClose(handle);
  EXPECT_EQ(Cells(), drawn);
}

TEST_P(Windows, NoMemoryForTheRecordOpensNothing) {
  const Screen before = Cells();
  rt::FailAllocationsAfter(0);
  ForgetLogs();
  EXPECT_EQ(Open(1, 1, 5, 5), 10);
  rt::FailAllocationsAfter(-1);
  EXPECT_TRUE(Interrupts(0x10).empty());
  EXPECT_EQ(Cells(), before);
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(Open(1, 1, 5, 5), 0);
}

TEST_P(Windows, NoMemoryForTheContentsOpensAWindowThatSavesNothing) {
  rt::FailAllocationsAfter(1);
  const WindowSpecifier handle = Open(1, 1, 5, 5);
  rt::FailAllocationsAfter(-1);
  ASSERT_EQ(handle, 0);
  ASSERT_NE(windows[0], nullptr);
  EXPECT_EQ(windows[0]->contents, nullptr);
  Scribble(1, 1, 5, 5);
  const Screen drawn = Cells();
  ScnPosition(7, 8);
  ScnCurOff();
  WndClose(handle);
  EXPECT_EQ(Cells(), drawn);
  EXPECT_EQ(ScnRow(), 7);
  EXPECT_EQ(ScnColumn(), 8);
  EXPECT_EQ(CursorIsOn, TRUE);
  EXPECT_EQ(windows[0], nullptr);
}

// Whether closing will give back what the window covers, for every way an open can end.
TEST_P(Windows, SavedSaysWhetherClosingGivesTheCellsBack) {
  struct Case {
    const char* what;
    int successes;  // allocations that succeed, -1 all
    int16_t endRow;
    bool saved;
  };
  const Case cases[] = {{"saved", -1, 5, true},
                        {"no record", 0, 5, false},
                        {"no contents", 1, 5, false},
                        {"no cells to save", -1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::FailAllocationsAfter(c.successes);
    const WindowSpecifier handle = Open(1, 1, c.endRow, 5);
    rt::FailAllocationsAfter(-1);
    EXPECT_EQ(WndSaved(handle), c.saved ? TRUE : FALSE);
    WndClose(handle);
    EXPECT_EQ(WndSaved(handle), FALSE) << "closed";
  }
  for (WindowSpecifier slot = 0; slot < kWindowSlots; ++slot) Open(1, 1, 2, 2);
  EXPECT_EQ(Open(1, 1, 2, 2), 10);
  EXPECT_EQ(WndSaved(10), FALSE) << "the handle of a full table";
  EXPECT_EQ(WndSaved(9), TRUE);
}

TEST_P(Windows, RowsBelowTheWorkingHeightComeBackToo) {
  ScnSetHeight(24);  // the status line keeps row 24 out of the working area
  const Screen before = Cells();
  const WindowSpecifier handle = Open(20, 0, 24, 79);
  for (int column = 0; column < 80; ++column) Poke(24, column, {'S', 0x70});
  Scribble(20, 0, 23, 79);
  ScnPosition(10, 10);
  WndClose(handle);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(ScnHeight(), 24);
  EXPECT_EQ(ScnRow(), 10);
  EXPECT_EQ(ScnColumn(), 10);
}

TEST_P(Windows, InitForgetsTheSlotsAndTermKeepsThem) {
  const WindowSpecifier handle = Open(1, 1, 2, 2);
  WndTerm();
  ASSERT_NE(windows[handle], nullptr);
  Window* forgotten = windows[handle];
  WndInit();
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(Open(3, 3, 4, 4), 0);
  // WndInit frees nothing: the forgotten window is still ours to give back.
  rt::Free(forgotten->contents);
  rt::Free(forgotten);
}

INSTANTIATE_TEST_SUITE_P(Paths, Windows, ::testing::Values(Path::kDirect, Path::kBios),
                         [](const auto& test) {
                           return std::string(test.param == Path::kBios ? "Bios" : "Direct");
                         });

}  // namespace
