// The teletype writer on every output path: glyphs, control characters, the column that sticks
// at 79, and scrolling within the working height.
#include <string>
#include <tuple>
#include <vector>

#include "screen_fixture.h"

namespace {

class OutputTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    FillPattern();
    AttributeMask = 0x1E;
  }
};

TEST_P(OutputTest, GlyphsAdvanceAndStickAtColumnSeventyNine) {
  ScnPosition(4, 0);
  std::string glyphs;
  for (int i = 0; i < 85; ++i) glyphs += static_cast<char>('!' + i);
  ScnOutS(glyphs.c_str());
  for (int column = 0; column < 79; ++column) {
    ASSERT_EQ(Cell(4, column), (CellValue{static_cast<uint8_t>('!' + column), 0x1E})) << column;
  }
  EXPECT_EQ(Cell(4, 79).character, '!' + 84) << "the 85th glyph ends in column 79";
  EXPECT_EQ(ScnColumn(), 79);
  EXPECT_EQ(ScnRow(), 4);
  for (int column = 0; column < 80; ++column) {
    ASSERT_EQ(Cell(5, column), PatternCell(5, column)) << "the next row is untouched";
  }
}

TEST_P(OutputTest, EveryByteButTheFourControlsIsAGlyph) {
  for (const int c : {0, 7, 11, 12, 27, 127, 255}) {
    ScnPosition(2, 10);
    ScnOutC(static_cast<uint8_t>(c));
    EXPECT_EQ(Cell(2, 10), (CellValue{static_cast<uint8_t>(c), 0x1E})) << c;
    EXPECT_EQ(ScnColumn(), 11) << c;
  }
  EXPECT_EQ(Cell(2, 11), PatternCell(2, 11)) << "nothing else is cleared";
}

TEST_P(OutputTest, RawOutputWritesControlCharactersAsGlyphs) {
  ScnPosition(6, 20);
  for (const uint8_t c : std::initializer_list<uint8_t>{8, 9, 10, 13}) ScnOutRawC(c);
  EXPECT_EQ(Cell(6, 20).character, 8);
  EXPECT_EQ(Cell(6, 21).character, 9);
  EXPECT_EQ(Cell(6, 22).character, 10);
  EXPECT_EQ(Cell(6, 23).character, 13);
  EXPECT_EQ(ScnRow(), 6);
  EXPECT_EQ(ScnColumn(), 24);
}

TEST_P(OutputTest, Tab) {
  struct Case {
    int16_t from, to;
    int blanks;  // cells blanked from `from` on
  };
  const Case cases[] = {{0, 8, 8},   {7, 8, 1},   {8, 16, 8},  {71, 72, 1},
                        {64, 72, 8}, {72, 72, 1}, {75, 75, 1}, {79, 79, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    FillPattern();
    ScnPosition(9, c.from);
    ScnOutC(9);
    EXPECT_EQ(ScnColumn(), c.to);
    EXPECT_EQ(ScnRow(), 9);
    for (int column = 0; column < 80; ++column) {
      const bool blanked = column >= c.from && column < c.from + c.blanks;
      const CellValue expected = blanked ? CellValue{0x20, 0x1E} : PatternCell(9, column);
      ASSERT_EQ(Cell(9, column), expected) << column;
    }
  }
}

TEST_P(OutputTest, BackspaceBlanksTheCellBefore) {
  ScnPosition(3, 5);
  ScnOutC(8);
  EXPECT_EQ(ScnColumn(), 4);
  EXPECT_EQ(Cell(3, 4), (CellValue{0x20, 0x1E}));
  EXPECT_EQ(Cell(3, 5), PatternCell(3, 5));

  ScnPosition(3, 0);
  ScnOutC(8);
  EXPECT_EQ(ScnColumn(), 0);
  EXPECT_EQ(Cell(3, 0), PatternCell(3, 0)) << "at column 0 nothing changes";
}

TEST_P(OutputTest, LineFeedKeepsTheColumnAndReturnKeepsTheRow) {
  ScnPosition(3, 17);
  ScnOutC(10);
  EXPECT_EQ(ScnRow(), 4);
  EXPECT_EQ(ScnColumn(), 17);
  ScnOutC(13);
  EXPECT_EQ(ScnRow(), 4);
  EXPECT_EQ(ScnColumn(), 0);
  ScnOutS("x\r\ny");
  EXPECT_EQ(Cell(4, 0).character, 'x');
  EXPECT_EQ(Cell(5, 0).character, 'y');
  EXPECT_EQ(ScnRow(), 5);
  EXPECT_EQ(ScnColumn(), 1);
  EXPECT_EQ(Cell(3, 17), PatternCell(3, 17)) << "control characters write nothing";
  if (CursorIsOn || UseBios) {
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(CursorColumn(), 1);
  }
}

TEST_P(OutputTest, LineFeedOnTheLastWorkingRowScrollsOnlyTheWorkingRows) {
  for (const int16_t height : std::initializer_list<int16_t>{25, 20, 1}) {
    SCOPED_TRACE(height);
    FillPattern();
    ScnSetHeight(height);
    ScnPosition(height - 1, 30);
    AttributeMask = 0x9E;
    ForgetCalls();
    ScnOutC(10);
    const std::vector<Call> scrolls = VideoCalls(0x06);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].ax, 0x0601);
    EXPECT_EQ(scrolls[0].cx, 0x0000);
    EXPECT_EQ(scrolls[0].dh(), height - 1);
    EXPECT_EQ(scrolls[0].dl(), 79);
    EXPECT_EQ(scrolls[0].bh(), 0x1E);
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        CellValue expected = PatternCell(row, column);
        if (row < height - 1) expected = PatternCell(row + 1, column);
        if (row == height - 1) expected = {0x20, 0x1E};
        ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
      }
    }
    EXPECT_EQ(ScnRow(), height - 1);
    EXPECT_EQ(ScnColumn(), 30);
  }
}

TEST_P(OutputTest, LineFeedWithScrollingDisabledWrapsToTheTopRow) {
  ScnSetScrolling(FALSE);
  ScnSetHeight(20);
  ScnPosition(19, 30);
  ForgetCalls();
  ScnOutC(10);
  EXPECT_TRUE(VideoCalls(0x06).empty());
  EXPECT_EQ(ScnRow(), 0);
  EXPECT_EQ(ScnColumn(), 30);
  for (int row = 0; row < 25; ++row) {
    ASSERT_EQ(Cell(row, 30), PatternCell(row, 30)) << "nothing moves";
  }
  ScnPosition(5, 3);
  ScnScrlUp();
  EXPECT_EQ(ScnRow(), 5) << "above the last row nothing happens";
}

TEST_P(OutputTest, InvisibleGlyphsAreBlanksAndControlsStillAct) {
  ScnInvisible();
  ScnPosition(8, 0);
  ScnOutS("ab\tc\r\nd");
  for (int column = 0; column < 9; ++column) {
    ASSERT_EQ(Cell(8, column), (CellValue{0x20, 0x1E})) << column;
  }
  EXPECT_EQ(Cell(8, 9), PatternCell(8, 9));
  EXPECT_EQ(Cell(9, 0), (CellValue{0x20, 0x1E}));
  EXPECT_EQ(ScnRow(), 9);
  EXPECT_EQ(ScnColumn(), 1);
  ScnVisible();
  ScnOutC('e');
  EXPECT_EQ(Cell(9, 1).character, 'e');
}

TEST_P(OutputTest, EmptyStringWritesNothing) {
  ScnPosition(11, 11);
  ForgetCalls();
  ScnOutS("");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(ScnRow(), 11);
  EXPECT_EQ(ScnColumn(), 11);
  EXPECT_EQ(Cell(11, 11), PatternCell(11, 11));
}

TEST_P(OutputTest, CellWriteIgnoresVisibleAndKeepsThePosition) {
  ScnInvisible();
  ScnPosition(12, 40);
  __ScnOutC('k', 0x5A);
  EXPECT_EQ(Cell(12, 40), (CellValue{'k', 0x5A}));
  _ScnOutC('j');
  EXPECT_EQ(Cell(12, 40), (CellValue{0x20, 0x1E})) << "_ScnOutC obeys Visible";
  ScnVisible();
  _ScnOutC('j');
  EXPECT_EQ(Cell(12, 40), (CellValue{'j', 0x1E}));
  EXPECT_EQ(ScnColumn(), 40);
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputTest, testing::ValuesIn(kAllPaths), PathCaseName);

// ScnOutS stores runs of glyphs in one loop; the screen must come out exactly as the same text
// written glyph by glyph with ScnOutC, from any start, with the cursor shown or hidden.
struct OutSCase {
  const char* name;
  std::string text;
};

std::string Repeated(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

const OutSCase kOutSCases[] = {
    {"ShortRun", "Torvane"},
    {"RunOf79", Repeated("abcdefghijklmnopqrstuvwxyz", 3) + "A"},
    {"RunOf80", Repeated("abcdefghijklmnopqrstuvwxyz", 3) + "AB"},
    {"RunOf81", Repeated("abcdefghijklmnopqrstuvwxyz", 3) + "ABC"},
    {"RunOf200", Repeated("0123456789", 20)},
    {"Controls", "ab\tcd\bef\rgh\nij\r\nkl\t\t\tmn\b\b"},
    {"LowGlyphsAndCarriageReturn", std::string("x\x01\x07\x0B\x0Cy\x0Dz", 8)},
    {"LineFeedsScroll", "one\r\ntwo\r\nthree\r\n" + Repeated("wide ", 20) + "\nend"},
    {"HighBytes", "\x80\xB0\xDB\xFE\xFFq"},
};

struct Screen {
  std::vector<CellValue> cells;
  int row, column;
  bool operator==(const Screen&) const = default;
};

class OutSMatchesOutC : public ScreenTest,
                        public testing::WithParamInterface<std::tuple<PathCase, OutSCase>> {
 protected:
  Screen Snapshot() const {
    Screen s{{}, ScnRow(), ScnColumn()};
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) s.cells.push_back(Cell(row, column));
    }
    return s;
  }
  void Prepare(int row, int column, bool cursor, bool visible) {
    FillPattern();
    AttributeMask = 0x1E;
    Visible = visible ? TRUE : FALSE;
    if (cursor) {
      ScnCurOn();
    } else {
      ScnCurOff();
    }
    ScnPosition(static_cast<int16_t>(row), static_cast<int16_t>(column));
  }
};

TEST_P(OutSMatchesOutC, FromEveryStart) {
  const auto& [path, c] = GetParam();
  StartFor(path.path);
  for (const int row : {0, 12, 24}) {
    for (const int column : {0, 1, 40, 78, 79}) {
      for (const bool cursor : {false, true}) {
        for (const bool visible : {true, false}) {
          Prepare(row, column, cursor, visible);
          ScnOutS(c.text.c_str());
          const Screen outS = Snapshot();
          Prepare(row, column, cursor, visible);
          for (const char ch : c.text) ScnOutC(static_cast<uint8_t>(ch));
          const Screen outC = Snapshot();
          ASSERT_EQ(outS.row, outC.row) << row << "," << column << " cursor " << cursor;
          ASSERT_EQ(outS.column, outC.column) << row << "," << column << " cursor " << cursor;
          for (size_t i = 0; i < outS.cells.size(); ++i) {
            ASSERT_EQ(outS.cells[i], outC.cells[i])
                << "cell " << i / 80 << "," << i % 80 << " from " << row << "," << column
                << " cursor " << cursor << " visible " << visible;
          }
        }
      }
    }
  }
  if (path.path == Path::kCgaRetrace) {
    EXPECT_EQ(SnowCount(), 0u);
  }
}

// A run gathered from pieces (text, single characters, a NUL, repeats) and the raw writer give
// what ScnOutC and ScnOutRawC give character by character.
TEST_P(OutSMatchesOutC, RunsAndRawWritesFromEveryStart) {
  const auto& [path, c] = GetParam();
  StartFor(path.path);
  const auto* text = reinterpret_cast<const unsigned char*>(c.text.data());
  const auto half = static_cast<int16_t>(c.text.size() / 2);
  std::string whole = c.text + std::string("\0q", 2) + std::string(85, '-') + "\t\t\t";
  for (const int row : {0, 12, 24}) {
    for (const int column : {0, 1, 40, 78, 79}) {
      for (const bool cursor : {false, true}) {
        for (const bool visible : {true, false}) {
          const std::string where = std::to_string(row) + "," + std::to_string(column) +
                                    (cursor ? " cursor" : "") + (visible ? "" : " invisible");
          Prepare(row, column, cursor, visible);
          ScnRun run;
          ASSERT_EQ(run.Text(text, half), half);
          for (size_t i = static_cast<size_t>(half); i < c.text.size(); ++i) {
            run.Put(static_cast<uint8_t>(c.text[i]));
          }
          run.Put(0);
          run.Put('q');
          run.Repeat('-', 85);
          run.Repeat('\t', 3);
          run.Flush();
          const Screen gathered = Snapshot();
          Prepare(row, column, cursor, visible);
          for (const char ch : whole) ScnOutC(static_cast<uint8_t>(ch));
          ASSERT_TRUE(gathered == Snapshot()) << "run from " << where;

          Prepare(row, column, cursor, visible);
          ScnOutRawS(text, static_cast<uint16_t>(c.text.size()));
          const Screen raw = Snapshot();
          Prepare(row, column, cursor, visible);
          for (const char ch : c.text) ScnOutRawC(static_cast<uint8_t>(ch));
          ASSERT_TRUE(raw == Snapshot()) << "raw from " << where;
        }
      }
    }
  }
  if (path.path == Path::kCgaRetrace) {
    EXPECT_EQ(SnowCount(), 0u);
  }
}

TEST_F(ScreenTest, RunTextStopsAtItsNul) {
  Start(Adapter::kVga);
  ScnCurOff();
  ScnPosition(3, 0);
  ScnRun run;
  const auto* text = reinterpret_cast<const unsigned char*>("abc\0def");
  EXPECT_EQ(run.Text(text, 8), 3);
  run.Flush();
  EXPECT_EQ(RowText(3).substr(0, 4), "abc ");
  EXPECT_EQ(ScnColumn(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutSMatchesOutC,
                         testing::Combine(testing::ValuesIn(kAllPaths),
                                          testing::ValuesIn(kOutSCases)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).name;
                         });

TEST_F(ScreenTest, OutCBiosWritesOneCharacterThroughTheBios) {
  Start(Adapter::kVga);
  ScnCurOff();
  ScnPosition(2, 3);
  ForgetCalls();
  ScnOutCBios('Z');
  const std::vector<Call> writes = VideoCalls(0x09);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].al(), 'Z');
  EXPECT_EQ(Cell(2, 3).character, 'Z');
  EXPECT_EQ(ScnColumn(), 4);
  EXPECT_FALSE(ScnGetBios()) << "UseBios is put back";
  ForgetCalls();
  ScnOutC('Y');
  EXPECT_TRUE(Calls().empty());

  ScnSetBios(TRUE);
  ScnOutCBios('X');
  EXPECT_TRUE(ScnGetBios());
}

}  // namespace
