// Runs of slot cells (and the scanner's runs of plain characters, which go the same way) leave
// exactly the screen, position and BIOS calls that SlotGlyph a cell at a time leaves: inside the
// frame, across its edges, outside it and at the screen's last column, on every output path.
#include <string>
#include <tuple>
#include <vector>

#include "lib/sheets/answer_slots.h"
#include "sheet_fixture.h"

namespace {

struct FrameCase {
  const char* name;
  Box box;
};

const FrameCase kFrames[] = {
    {"Inside", {3, 5, 21, 74}},
    {"RightEdgeAt79", {3, 5, 21, 79}},
    {"PastTheScreen", {3, 40, 21, 85}},
    {"FromColumn0", {0, 0, 24, 30}},
};

struct Start {
  int16_t row, column;
};

const Start kStarts[] = {{4, 6},   {4, 0},   {4, 5},  {10, 70}, {10, 73},
                         {10, 78}, {10, 79}, {3, 10}, {21, 10}, {24, 79}};

std::string Glyphs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(i % 5 == 4 ? i % 14 : 'a' + i % 26);
  return s;
}

const std::string kTexts[] = {"", "x", Glyphs(10), Glyphs(68), Glyphs(80), Glyphs(90)};

struct Picture {
  std::vector<CellValue> cells;
  int row, column;
  std::vector<std::tuple<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>> calls;
  bool operator==(const Picture&) const = default;
};

class SlotRunsMatchCells : public SheetTest,
                           public testing::WithParamInterface<std::tuple<PathCase, FrameCase>> {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    const auto& [path, frame] = GetParam();
    StartFor(path.path);
    CommandBox = frame.box;
  }
  void Prepare(const ::Start& start, bool cursor) {
    FillPattern();
    AttributeMask = 0x1E;
    if (cursor) {
      ScnCurOn();
    } else {
      ScnCurOff();
    }
    ScnPosition(start.row, start.column);
    ForgetCalls();
  }
  Picture Snapshot() const {
    Picture s{Screen(), ScnRow(), ScnColumn(), {}};
    for (const Call& call : Calls()) {
      s.calls.emplace_back(call.number, call.ax, call.bx, call.cx, call.dx);
    }
    return s;
  }
};

TEST_P(SlotRunsMatchCells, FromEveryStart) {
  for (const std::string& text : kTexts) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (const ::Start& start : kStarts) {
      for (const bool cursor : {false, true}) {
        const std::string where = std::to_string(text.size()) + " from " +
                                  std::to_string(start.row) + "," + std::to_string(start.column) +
                                  (cursor ? " cursor" : "");
        Prepare(start, cursor);
        sheet::SlotGlyphs(bytes, static_cast<int32_t>(text.size()));
        const Picture run = Snapshot();
        Prepare(start, cursor);
        for (const char c : text) sheet::SlotGlyph(static_cast<uint8_t>(c));
        ASSERT_TRUE(run == Snapshot()) << where;

        Prepare(start, cursor);
        sheet::SlotBlanks(static_cast<int32_t>(text.size()));
        const Picture blanks = Snapshot();
        Prepare(start, cursor);
        for (size_t i = 0; i < text.size(); ++i) sheet::SlotGlyph(' ');
        ASSERT_TRUE(blanks == Snapshot()) << "blanks: " << where;
      }
    }
  }
  if (std::get<0>(GetParam()).path == Path::kCgaRetrace) {
    EXPECT_EQ(SnowCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotRunsMatchCells,
                         testing::Combine(testing::ValuesIn(kAllPaths), testing::ValuesIn(kFrames)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).name;
                         });

// A slot drawn in one store gives the cells, attribute and position of the same slot drawn a cell
// at a time (what a shown cursor makes it do), for every slot of sheets of every kind, marked or
// not, with the pointer on or off.
class SlotAtOnceMatchesCells : public SheetTest, public testing::WithParamInterface<Adapter> {};

TEST_P(SlotAtOnceMatchesCells, EverySlotOfEverySheet) {
  const int32_t sheets[] = {texts::WorkedExample, texts::YesNo,        texts::TextField,
                            texts::EmptyField,    texts::SingleAnswer, texts::Vertical,
                            texts::WideSlot,      texts::FiveSlots,    texts::ControlCharacters,
                            texts::LongLine,      texts::ListSheet,    texts::BlankFirstAnswer,
                            texts::NineQuestions};
  for (const int32_t designator : sheets) {
    Start(GetParam());
    Show(designator);
    for (int16_t s = 0; s < Sheet.MaxSection && s < kMaxSections; ++s) {
      for (int16_t q = 0; q < SectionAt(s).MaxQuestion && q < kMaxQuestions; ++q) {
        CurrentSection = s;
        CurrentQuestion = q;
        for (int16_t a = 0; a < QuestionAt(s, q).MaxAnswer && a < kMaxAnswers; ++a) {
          for (const bool marked : {false, true}) {
            for (const bool pointer : {false, true}) {
              const std::string where = std::to_string(designator) + ": " + std::to_string(s) +
                                        "," + std::to_string(q) + "," + std::to_string(a) +
                                        (marked ? " marked" : "") + (pointer ? " pointer" : "");
              AnswerAt(s, q, a).IsMarked = marked ? TRUE : FALSE;
              sheet::PointerIsOn = pointer ? TRUE : FALSE;
              const std::vector<CellValue> before = Screen();
              ScnPosition(1, 1);
              ForgetCalls();
              sheet::Show(s, q, a);
              EXPECT_TRUE(Calls().empty()) << where;
              const std::vector<CellValue> once = Screen();
              const int row = ScnRow(), column = ScnColumn();
              const uint8_t attribute = AttributeMask;

              for (int r = 0; r < 25; ++r) {
                for (int c = 0; c < 80; ++c) PutCell(r, c, before[static_cast<size_t>(r * 80 + c)]);
              }
              ScnPosition(1, 1);
              CursorIsOn = TRUE;
              sheet::Show(s, q, a);
              CursorIsOn = FALSE;
              ASSERT_EQ(ScnRow(), row) << where;
              ASSERT_EQ(ScnColumn(), column) << where;
              ASSERT_EQ(AttributeMask, attribute) << where;
              const std::vector<CellValue> cells = Screen();
              for (size_t i = 0; i < cells.size(); ++i) {
                ASSERT_EQ(once[i], cells[i]) << where << ": cell " << i / 80 << "," << i % 80;
              }
            }
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, SlotAtOnceMatchesCells,
                         testing::Values(Adapter::kVga, Adapter::kCga, Adapter::kMonochrome),
                         [](const auto& test) { return std::string(AdapterName(test.param)); });

}  // namespace
