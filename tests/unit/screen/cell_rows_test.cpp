// Rows of cells read and written at once: the same cells as one cell at a time, on every adapter
// and through the BIOS, whatever the working height.
#include <string>
#include <tuple>
#include <vector>

#include "screen_fixture.h"

namespace {

struct RowCase {
  const char* name;
  int16_t row, column;
  uint16_t count;
};

const RowCase kRowCases[] = {
    {"WholeTopRow", 0, 0, 80}, {"LastCell", 24, 79, 1},     {"EndsAtColumn79", 12, 60, 20},
    {"OneCellIn", 7, 1, 78},   {"BottomRowPart", 24, 0, 5}, {"Nothing", 5, 5, 0},
};

const Adapter kAdapters[] = {Adapter::kMonochrome,    Adapter::kCga,
                             Adapter::kEga,           Adapter::kVga,
                             Adapter::kEgaMonochrome, Adapter::kVgaMonochrome};

class CellRows : public ScreenTest,
                 public testing::WithParamInterface<std::tuple<Adapter, bool, RowCase>> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    const auto& [adapter, bios, c] = GetParam();
    Start(adapter);
    ScnSetBios(bios ? TRUE : FALSE);
    ScnCurOff();
    FillPattern();
    // Rows below the working height are reached all the same.
    ScnSetHeight(20);
    ScnPosition(3, 4);
    ForgetCalls();
  }
  std::vector<CellValue> Screen() const {
    std::vector<CellValue> cells;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) cells.push_back(Cell(row, column));
    }
    return cells;
  }
  // Cells of their own, told apart from the pattern.
  static std::vector<ScreenCell> NewCells(uint16_t count) {
    std::vector<ScreenCell> cells(count);
    for (uint16_t i = 0; i < count; ++i) {
      cells[i] = {static_cast<uint8_t>(0xB0 + i % 40), static_cast<uint8_t>(0x10 + i % 0x60)};
    }
    return cells;
  }
  void TearDown() override {
    if (machineReady_ && std::get<0>(GetParam()) == Adapter::kCga) {
      EXPECT_EQ(SnowCount(), 0u) << "every CGA byte waits for the retrace";
    }
    ScreenTest::TearDown();
  }
};

TEST_P(CellRows, GetReadsWhatEachCellHolds) {
  const RowCase& c = std::get<2>(GetParam());
  std::vector<ScreenCell> row(c.count + 1u, ScreenCell{0xEE, 0xEE});
  ScnGetCells(c.row, c.column, c.count, row.data());
  for (uint16_t i = 0; i < c.count; ++i) {
    uint8_t character = 0;
    uint8_t attribute = 0;
    __ScnInC(c.row, static_cast<int16_t>(c.column + i), &character, &attribute);
    ASSERT_EQ((CellValue{row[i].Character, row[i].Attribute}), (CellValue{character, attribute}))
        << i;
  }
  EXPECT_EQ((CellValue{row[c.count].Character, row[c.count].Attribute}), (CellValue{0xEE, 0xEE}))
      << "nothing past the count";
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 4);
}

TEST_P(CellRows, PutLeavesTheScreenACellAtATimeWriteLeaves) {
  const auto& [adapter, bios, c] = GetParam();
  const std::vector<ScreenCell> cells = NewCells(c.count);
  ScnPutCells(c.row, c.column, c.count, cells.data());
  const std::vector<CellValue> rows = Screen();
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 4);
  const std::vector<Call> calls = Calls();

  FillPattern();
  ScnSetHeight(25);
  for (uint16_t i = 0; i < c.count; ++i) {
    ScnPosition(c.row, static_cast<int16_t>(c.column + i));
    __ScnOutC(cells[i].Character, cells[i].Attribute);
  }
  const std::vector<CellValue> one = Screen();
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i], one[i]) << "cell " << i / 80 << "," << i % 80;
  }

  // Through the BIOS: the cursor to each cell, then the cell; nothing else.
  if (!bios) {
    EXPECT_TRUE(calls.empty());
    return;
  }
  ASSERT_EQ(calls.size(), 2u * c.count);
  for (uint16_t i = 0; i < c.count; ++i) {
    EXPECT_EQ(calls[2 * i].ax, 0x0200);
    EXPECT_EQ(calls[2 * i].dx, c.row << 8 | (c.column + i)) << i;
    EXPECT_EQ(calls[2 * i + 1].ax, 0x0900 | cells[i].Character) << i;
    EXPECT_EQ(calls[2 * i + 1].bl(), cells[i].Attribute) << i;
    EXPECT_EQ(calls[2 * i + 1].cx, 1) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CellRows,
                         testing::Combine(testing::ValuesIn(kAdapters), testing::Bool(),
                                          testing::ValuesIn(kRowCases)),
                         [](const auto& test) {
                           return std::string(AdapterName(std::get<0>(test.param))) +
                                  (std::get<1>(test.param) ? "_Bios_" : "_Direct_") +
                                  std::get<2>(test.param).name;
                         });

}  // namespace
