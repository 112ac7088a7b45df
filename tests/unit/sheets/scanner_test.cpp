// The sheet-string scanner: what a sheet string shows in the command box, the sheet model it
// builds, and that no sheet string reaches outside the box, its own end or the model's arrays.
#include <string>
#include <vector>

#include "lib/screen/screen.h"
#include "lib/sheets/internal.h"
#include "platform/host/host.h"
#include "runtime/runtime.h"
#include "sheet_fixture.h"

namespace {

constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';

// Inner row and column to screen row and column.
constexpr int Row(int inner) {
  return SheetTest::kCommandBox.BeginRow + 1 + inner;
}
constexpr int Column(int inner) {
  return SheetTest::kCommandBox.BeginColumn + 1 + inner;
}
constexpr int kInnerWidth =
    SheetTest::kCommandBox.EndColumn - SheetTest::kCommandBox.BeginColumn - 1;

std::string Padded(const std::string& text) {
  return text + std::string(static_cast<size_t>(kInnerWidth) - text.size(), ' ');
}

std::string FrameEdge(char left, char right, int width) {
  return left + std::string(static_cast<size_t>(width), kHorizontal) + right;
}

struct Cells {
  int startRow, startColumn, stopRow, stopColumn;
};

void ExpectCells(const StructAnswer& answer, Cells cells) {
  EXPECT_EQ(answer.StartRow, cells.startRow);
  EXPECT_EQ(answer.StartColumn, cells.startColumn);
  EXPECT_EQ(answer.StopRow, cells.stopRow);
  EXPECT_EQ(answer.StopColumn, cells.stopColumn);
}

class Scanner : public SheetTest {};

// ---------------------------------------------------------------------------------------------
// The worked example, cell by cell, for a novice and an expert on a colour and a monochrome
// display.

struct WorkedCase {
  Adapter adapter;
  bool expert;
};

class WorkedExample : public SheetTest, public testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedExample, ShowsAndRecordsEveryCell) {
  const bool expert = GetParam().expert;
  Start(GetParam().adapter, expert ? 2 : 1);
  Show(texts::WorkedExample);

  std::vector<std::string> rows = {
      Padded("Copy to:"),
      Padded(FrameEdge(kTopLeft, kTopRight, 26)),
      Padded(kVertical + std::string("Drive:   A:    B:    C:   ") + kVertical),
      Padded(FrameEdge(kBottomLeft, kBottomRight, 26)),
      Padded(FrameEdge(kTopLeft, kTopRight, 26)),
      Padded(kVertical + std::string("Directory:") + std::string(16, ' ') + kVertical),
      Padded(FrameEdge(kBottomLeft, kBottomRight, 26)),
      Padded(FrameEdge(kTopLeft, kTopRight, 26)),
      Padded(kVertical + std::string("  Start    Cancel") + std::string(9, ' ') + kVertical),
      Padded(FrameEdge(kBottomLeft, kBottomRight, 26)),
  };
  if (expert) {
    for (int row = 7; row <= 9; ++row) rows[static_cast<size_t>(row)] = Padded("");
  }
  while (rows.size() < 17) rows.push_back(Padded(""));
  for (int row = 0; row < 17; ++row) {
    EXPECT_EQ(InnerText(row), rows[static_cast<size_t>(row)]) << "inner row " << row;
    for (int column = 0; column < kInnerWidth; ++column) {
      ASSERT_EQ(Inner(row, column).attribute, BoxAttribute()) << row << "," << column;
    }
  }

  EXPECT_EQ(Sheet.MaxSection, 3);
  EXPECT_EQ(Invisible, expert ? TRUE : FALSE);
  EXPECT_EQ(LowestRow, expert ? Row(7) : Row(9));
  EXPECT_EQ(CurrentSection, 0);
  EXPECT_EQ(CurrentQuestion, 0);
  EXPECT_EQ(CurrentAnswer, 0);
  EXPECT_EQ(SavedAnswer, TRUE);

  const StructSection& drive = SectionAt(0);
  EXPECT_EQ(drive.MaxQuestion, 1);
  EXPECT_EQ(drive.FirstRow, Row(1));
  EXPECT_EQ(drive.FirstColumn, Column(0));
  EXPECT_EQ(drive.LastRow, Row(3));
  EXPECT_EQ(drive.LastColumn, Column(27));
  const StructQuestion& choice = QuestionAt(0, 0);
  EXPECT_EQ(choice.MaxAnswer, 3);
  EXPECT_EQ(choice.AnswerCount, 3);
  EXPECT_EQ(choice.FirstAnswerShown, 1);
  EXPECT_EQ(choice.CurrentAnswer, 0);
  EXPECT_EQ(choice.AnswerList, nullptr);
  EXPECT_EQ(choice.IsEntry, TRUE);
  EXPECT_EQ(choice.IsText, FALSE);
  EXPECT_EQ(choice.IsVertical, FALSE);
  const char* drives[] = {" A: ", " B: ", " C: "};
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(AnswerText(0, 0, a), drives[a]);
    EXPECT_EQ(AnswerAt(0, 0, a).MaxLength, 4);
    EXPECT_EQ(AnswerAt(0, 0, a).IsMarked, FALSE);
    ExpectCells(AnswerAt(0, 0, a), {Row(2), Column(9 + 6 * a), Row(2), Column(13 + 6 * a)});
  }

  const StructSection& directory = SectionAt(1);
  EXPECT_EQ(directory.MaxQuestion, 1);
  EXPECT_EQ(directory.FirstRow, Row(4));
  EXPECT_EQ(directory.LastRow, Row(6));
  EXPECT_EQ(directory.LastColumn, Column(27));
  EXPECT_EQ(QuestionAt(1, 0).IsText, TRUE);
  EXPECT_EQ(QuestionAt(1, 0).MaxAnswer, 1);
  EXPECT_EQ(AnswerText(1, 0, 0), std::string(12, ' '));
  EXPECT_EQ(AnswerAt(1, 0, 0).MaxLength, 12);
  ExpectCells(AnswerAt(1, 0, 0), {Row(5), Column(13), Row(5), Column(25)});

  const StructSection& start = SectionAt(2);
  EXPECT_EQ(start.MaxQuestion, 1);
  EXPECT_EQ(QuestionAt(2, 0).MaxAnswer, 2);
  EXPECT_EQ(QuestionAt(2, 0).IsText, FALSE);
  EXPECT_EQ(AnswerText(2, 0, 0), " Start ");
  EXPECT_EQ(AnswerText(2, 0, 1), " Cancel ");
  EXPECT_EQ(AnswerAt(2, 0, 0).MaxLength, 7);
  EXPECT_EQ(AnswerAt(2, 0, 1).MaxLength, 8);
  EXPECT_EQ(start.FirstRow, Row(7));
  if (expert) {
    // Nothing of the hidden section moved the output position.
    EXPECT_EQ(start.FirstColumn, Column(-1));
    EXPECT_EQ(start.LastRow, Row(7));
    EXPECT_EQ(start.LastColumn, Column(0));
    for (int a = 0; a < 2; ++a)
      ExpectCells(AnswerAt(2, 0, a), {Row(7), Column(0), Row(7), Column(0)});
  } else {
    EXPECT_EQ(start.FirstColumn, Column(0));
    EXPECT_EQ(start.LastRow, Row(9));
    EXPECT_EQ(start.LastColumn, Column(27));
    ExpectCells(AnswerAt(2, 0, 0), {Row(8), Column(2), Row(8), Column(9)});
    ExpectCells(AnswerAt(2, 0, 1), {Row(8), Column(11), Row(8), Column(19)});
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, WorkedExample,
                         testing::Values(WorkedCase{Adapter::kVga, false},
                                         WorkedCase{Adapter::kVga, true},
                                         WorkedCase{Adapter::kMonochrome, false},
                                         WorkedCase{Adapter::kMonochrome, true}),
                         [](const testing::TestParamInfo<WorkedCase>& test) {
                           return std::string(AdapterName(test.param.adapter)) +
                                  (test.param.expert ? "Expert" : "Novice");
                         });

// ---------------------------------------------------------------------------------------------
// Questions.

TEST_F(Scanner, YesNoIsAHorizontalChoiceOfFourteenCells) {
  Show(texts::YesNo);
  const StructQuestion& question = QuestionAt(0, 0);
  EXPECT_EQ(question.MaxAnswer, 2);
  EXPECT_EQ(question.IsText, FALSE);
  EXPECT_EQ(question.IsVertical, FALSE);
  EXPECT_EQ(AnswerText(0, 0, 0), " Yes ");
  EXPECT_EQ(AnswerText(0, 0, 1), " No ");
  EXPECT_EQ(AnswerAt(0, 0, 0).MaxLength, 5);
  EXPECT_EQ(AnswerAt(0, 0, 1).MaxLength, 4);
  ExpectCells(AnswerAt(0, 0, 0), {Row(1), Column(2), Row(1), Column(7)});
  ExpectCells(AnswerAt(0, 0, 1), {Row(1), Column(9), Row(1), Column(13)});
  // From the blank of its '[' to the blank of its ']'.
  EXPECT_EQ(InnerText(1, 1, 15), "  Yes    No    ");
}

struct KindCase {
  int32_t sheet;
  const char* name;
  bool isText;
  std::vector<std::string> answers;
};

class QuestionKinds : public SheetTest, public testing::WithParamInterface<KindCase> {};

TEST_P(QuestionKinds, TextFieldOnlyWhenTheWholeQuestionIsBlank) {
  Show(GetParam().sheet);
  const StructQuestion& question = QuestionAt(0, 0);
  EXPECT_EQ(question.IsText, GetParam().isText ? TRUE : FALSE);
  ASSERT_EQ(question.MaxAnswer, static_cast<int16_t>(GetParam().answers.size()));
  for (size_t a = 0; a < GetParam().answers.size(); ++a) {
    EXPECT_EQ(AnswerText(0, 0, static_cast<int>(a)), GetParam().answers[a]);
    EXPECT_EQ(AnswerAt(0, 0, static_cast<int>(a)).MaxLength,
              static_cast<int16_t>(GetParam().answers[a].size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, QuestionKinds,
    testing::Values(
        KindCase{texts::TextField, "TenBlanks", true, {std::string(10, ' ')}},
        KindCase{texts::EmptyField, "Empty", true, {""}},
        KindCase{texts::BlankFirstAnswer, "BlankFirstThenMore", false, {" ", "A", "B"}},
        KindCase{texts::SingleAnswer, "SingleNonBlank", false, {" OK "}},
        KindCase{texts::MarkersInAnswer, "MarkersInsideAnswers", false, {"a{b}c<d>e[f", "g"}}),
    [](const testing::TestParamInfo<KindCase>& test) { return std::string(test.param.name); });

TEST_F(Scanner, LineFeedAfterTheLastAnswerMakesTheQuestionVertical) {
  Show(texts::VerticalAfterLast);
  EXPECT_EQ(QuestionAt(0, 0).MaxAnswer, 2);
  EXPECT_EQ(QuestionAt(0, 0).IsVertical, TRUE);
  EXPECT_EQ(AnswerText(0, 0, 1), " B");
}

TEST_F(Scanner, VerticalAnswersStandUnderOneAnotherAfterTheirIndent) {
  Show(texts::Vertical);
  const StructQuestion& question = QuestionAt(0, 0);
  EXPECT_EQ(question.IsVertical, TRUE);
  ASSERT_EQ(question.MaxAnswer, 3);
  EXPECT_EQ(AnswerText(0, 0, 0), " Red");
  EXPECT_EQ(AnswerText(0, 0, 1), " Green");
  EXPECT_EQ(AnswerText(0, 0, 2), " Blue ");
  // Row 1 "Colour:", then each answer on a row of its own; the indent is plain text.
  ExpectCells(AnswerAt(0, 0, 0), {Row(2), Column(2), Row(2), Column(6)});
  ExpectCells(AnswerAt(0, 0, 1), {Row(3), Column(4), Row(3), Column(10)});
  ExpectCells(AnswerAt(0, 0, 2), {Row(4), Column(4), Row(4), Column(10)});
  EXPECT_EQ(InnerText(2, 1, 6), "  Red ");
  EXPECT_EQ(InnerText(3, 1, 10), "    Green ");
  EXPECT_EQ(InnerText(4, 1, 11), "    Blue   ");
}

// ---------------------------------------------------------------------------------------------
// Limits: 6 sections, 8 questions, 11 answers.

TEST_F(Scanner, SeventhSectionAndTheRestArePlainText) {
  Show(texts::SevenSections);
  EXPECT_EQ(Sheet.MaxSection, 6);
  EXPECT_EQ(InnerText(0, 18, 9), "{g[x|y]} ");
  EXPECT_EQ(InnerText(1, 0, 2), "z ");
  // Each of the six gets its frame on its one row: ╚═╝ over opener, text and closer.
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(SectionAt(s).FirstRow, SectionAt(s).LastRow);
    EXPECT_EQ(InnerText(0, 3 * s, 3), std::string{kBottomLeft} + kHorizontal + kBottomRight);
  }
}

TEST_F(Scanner, NinthQuestionIsPlainTextWithItsMarkers) {
  Show(texts::NineQuestions);
  EXPECT_EQ(SectionAt(0).MaxQuestion, 8);
  for (int q = 0; q < 8; ++q) {
    EXPECT_EQ(AnswerText(0, q, 0), std::string(1, static_cast<char>('a' + q)));
  }
  // Eight questions of four cells each from inner column 1, then the rest as it stands.
  EXPECT_EQ(InnerText(1, 33, 7), " [i|j] ");
  EXPECT_EQ(InnerText(2, 1, 2), "x ");
  EXPECT_EQ(SectionAt(0).LastRow, Row(3));
}

TEST_F(Scanner, TextAfterTheEleventhAnswerIsPlainUpToItsBracket) {
  Show(texts::TwelveAnswers);
  const StructQuestion& question = QuestionAt(0, 0);
  ASSERT_EQ(question.MaxAnswer, 11);
  EXPECT_EQ(question.AnswerCount, 11);
  for (int a = 0; a < 11; ++a) {
    EXPECT_EQ(AnswerText(0, 0, a), std::string(1, static_cast<char>('a' + a)));
  }
  // k ends at its bar; "|l", a new line (the question turns vertical), "m", then the blank of
  // the ']' and the section's text "x".
  EXPECT_EQ(question.IsVertical, TRUE);
  EXPECT_EQ(InnerText(1, 32, 4), "k |l");
  EXPECT_EQ(InnerText(2, 1, 4), "m x ");
  EXPECT_EQ(SectionAt(0).MaxQuestion, 1);
}

// ---------------------------------------------------------------------------------------------
// Markers out of place and strings that break the grammar.

TEST_F(Scanner, MarkersOutsideSectionsArePlain) {
  Show(texts::MarkersOutside);
  EXPECT_EQ(Sheet.MaxSection, 0);
  EXPECT_EQ(InnerText(0, 0, 12), "a}b>c[d|e]f ");
}

TEST_F(Scanner, OpenersBarsAndBracketsInASectionArePlain) {
  Show(texts::MarkersInSection);
  EXPECT_EQ(Sheet.MaxSection, 1);
  EXPECT_EQ(SectionAt(0).MaxQuestion, 0);
  EXPECT_EQ(InnerText(1, 1, 10), "a{b<c|d]e ");
}

TEST_F(Scanner, SectionLeftOpenEndsTheScan) {
  Show(texts::OpenSection);
  EXPECT_EQ(Sheet.MaxSection, 1);
  EXPECT_EQ(SectionAt(0).MaxQuestion, 1);
  EXPECT_EQ(QuestionAt(0, 0).MaxAnswer, 2);
  EXPECT_EQ(AnswerText(0, 0, 0), " A ");
  EXPECT_EQ(AnswerText(0, 0, 1), " B");
}

TEST_F(Scanner, CarriageReturnsAreSkippedOutsideSectionsAndObeyedInside) {
  const std::vector<CellValue> before = Screen();
  Show(texts::CarriageReturns);
  EXPECT_EQ(InnerText(0, 0, 3), "ab ");
  EXPECT_EQ(InnerText(1, 0, 3), "c d");
  // Inside the section the return went to column 0, left of the box: "e" and the closer's
  // blank fall there and are not drawn.
  EXPECT_EQ(SectionAt(0).LastRow, Row(1));
  EXPECT_EQ(SectionAt(0).LastColumn, 1);
  EXPECT_TRUE(OutsideBoxUnchanged(before));
  EXPECT_EQ(Cell(Row(1), kCommandBox.BeginColumn).character, static_cast<uint8_t>(kVertical));
}

TEST_F(Scanner, EndingLineFeedShowsNoEmptyLine) {
  Show(texts::EndsWithLineFeed);
  EXPECT_EQ(LowestRow, Row(1));
  EXPECT_EQ(InnerText(1, 0, 4), "Two ");
}

TEST_F(Scanner, EndingLineFeedInsideASectionIsANewLine) {
  Show(texts::SectionEndsWithLineFeed);
  EXPECT_EQ(Sheet.MaxSection, 1);
  EXPECT_EQ(LowestRow, Row(1));
  EXPECT_EQ(SectionAt(0).LastRow, Row(1));
  EXPECT_EQ(SectionAt(0).LastColumn, Column(0));
}

// ---------------------------------------------------------------------------------------------
// Hidden sections.

TEST_F(Scanner, HiddenSectionShowsNothingAndALaterBraceStillShowsItsBlanks) {
  Start(Adapter::kVga, 2);
  Show(texts::HiddenFirst);
  EXPECT_EQ(Invisible, TRUE);
  EXPECT_EQ(Sheet.MaxSection, 2);
  EXPECT_EQ(AnswerText(0, 0, 0), " A ");
  EXPECT_EQ(AnswerText(1, 0, 0), " B ");
  // The '{' and '}' blanks moved the position two cells; nothing inside the sections did.
  ExpectCells(AnswerAt(0, 0, 0), {Row(0), Column(0), Row(0), Column(0)});
  ExpectCells(AnswerAt(1, 0, 0), {Row(0), Column(1), Row(0), Column(1)});
  EXPECT_EQ(LowestRow, Row(0));
  // The hidden first section's frame would stand on the box's own frame: it is not drawn.
  EXPECT_EQ(InnerText(0), Padded(""));
  EXPECT_EQ(Cell(Row(0), kCommandBox.BeginColumn).character, static_cast<uint8_t>(kVertical));
}

TEST_F(Scanner, NoviceSeesTheHiddenSection) {
  Show(texts::HiddenFirst);
  EXPECT_EQ(Invisible, FALSE);
  ExpectCells(AnswerAt(0, 0, 0), {Row(0), Column(2), Row(0), Column(5)});
}

TEST_F(Scanner, NextSheetStartsVisibleAgain) {
  Start(Adapter::kVga, 2);
  Show(texts::HiddenFirst);
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  EXPECT_EQ(Invisible, FALSE);
  EXPECT_EQ(InnerText(1, 1, 15), "  Yes    No    ");
}

// ---------------------------------------------------------------------------------------------
// One sheet after another.

TEST_F(Scanner, EmptySheetClearsDownToThePreviousLowestRow) {
  Show(texts::Tall);
  ASSERT_EQ(LowestRow, Row(11));
  ASSERT_EQ(CmdShowCommand(texts::Empty), 1);
  EXPECT_EQ(Sheet.MaxSection, 0);
  EXPECT_EQ(LowestRow, Row(0));
  for (int row = 0; row < 17; ++row) EXPECT_EQ(InnerText(row), Padded("")) << row;
}

TEST_F(Scanner, ShorterSheetLeavesNoTraceOfTheTallerOne) {
  Show(texts::WorkedExample);
  ASSERT_EQ(CmdShowCommand(texts::Short), 1);
  EXPECT_EQ(InnerText(0), Padded("Short"));
  for (int row = 1; row < 17; ++row) EXPECT_EQ(InnerText(row), Padded("")) << row;
  EXPECT_EQ(Sheet.MaxSection, 0);
}

TEST_F(Scanner, ClearingStopsAtTheLastWorkingRow) {
  const std::vector<CellValue> before = Screen();
  Show(texts::PastBottom);
  // The text ran past the box; rows below it and the bottom frame stay as they were.
  EXPECT_EQ(LowestRow, 24);
  EXPECT_EQ(InnerText(16, 0, 7), "Row 16 ");
  ASSERT_EQ(CmdShowCommand(texts::Short), 1);
  EXPECT_EQ(InnerText(0), Padded("Short"));
  for (int row = 1; row < 17; ++row) EXPECT_EQ(InnerText(row), Padded("")) << row;
  EXPECT_TRUE(OutsideBoxUnchanged(before));
  EXPECT_EQ(Cell(kCommandBox.EndRow, 40).character, static_cast<uint8_t>(kHorizontal));
}

TEST_F(Scanner, NewSheetResetsQuestionSettingsButNotHelp) {
  Show(texts::YesNo);
  StructQuestion& question = QuestionAt(0, 0);
  question.IsEntry = FALSE;
  question.CurrentAnswer = 1;
  question.AnswerList = reinterpret_cast<STRINGLIST>(&question);  // any non-null value
  AnswerAt(0, 0, 1).IsMarked = TRUE;
  AnswerAt(0, 0, 1).HelpTextDesignator = 77;
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  EXPECT_EQ(question.IsEntry, TRUE);
  EXPECT_EQ(question.CurrentAnswer, 0);
  EXPECT_EQ(question.AnswerList, nullptr);
  EXPECT_EQ(AnswerAt(0, 0, 1).IsMarked, FALSE);
  EXPECT_EQ(AnswerAt(0, 0, 1).HelpTextDesignator, 77);
}

TEST_F(Scanner, AnswerCopiesAreFreedWithEachNewSheet) {
  CmdDrawCommandBox();
  // Each sheet takes its string and six answer copies; left behind, they would fill the heap.
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(CmdShowCommand(texts::WorkedExample), 1) << i;
  }
  EXPECT_TRUE(rt::HeapIsSound());
  EXPECT_EQ(AnswerText(1, 0, 0), std::string(12, ' '));
}

// ---------------------------------------------------------------------------------------------
// Nothing outside the box, the string or the model.

TEST_F(Scanner, LongTextIsCutAtTheBoxsRightFrame) {
  FillPattern();
  const std::vector<CellValue> before = Screen();
  Show(texts::LongLine);
  EXPECT_EQ(AnswerAt(0, 0, 0).MaxLength, 100);
  EXPECT_EQ(AnswerText(0, 0, 0), std::string(100, 'x'));
  EXPECT_EQ(AnswerAt(0, 0, 0).StopColumn, 79);
  EXPECT_EQ(InnerText(0, 2), std::string(static_cast<size_t>(kInnerWidth - 2), 'x'));
  for (int row = kCommandBox.BeginRow + 1; row < kCommandBox.EndRow; ++row) {
    EXPECT_EQ(Cell(row, kCommandBox.EndColumn).character, static_cast<uint8_t>(kVertical)) << row;
  }
  EXPECT_TRUE(OutsideBoxUnchanged(before));
}

TEST_F(Scanner, BackspacesAndTabsStayInsideTheBox) {
  FillPattern();
  const std::vector<CellValue> before = Screen();
  Show(texts::ControlCharacters);
  EXPECT_TRUE(OutsideBoxUnchanged(before));
  for (int row = kCommandBox.BeginRow + 1; row < kCommandBox.EndRow; ++row) {
    EXPECT_EQ(Cell(row, kCommandBox.BeginColumn).character, static_cast<uint8_t>(kVertical));
    EXPECT_EQ(Cell(row, kCommandBox.EndColumn).character, static_cast<uint8_t>(kVertical));
  }
}

TEST_F(Scanner, StringIndexStopsBeforeItWouldOverflow) {
  CmdDrawCommandBox();
  // The opener is byte 32766, the last a 16-bit index reaches; its '[' is not read.
  std::string text(32766, 'x');
  text += "{[ A ]}";
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.push_back(0);
  sheet::CmdSetCommand(bytes.data());
  EXPECT_EQ(Sheet.MaxSection, 1);
  EXPECT_EQ(SectionAt(0).MaxQuestion, 0);
  Sheet.SheetString = nullptr;  // the test's own buffer

  // A single answer that runs past the index's reach ends there too.
  std::string field = "{[" + std::string(40000, ' ') + "]}";
  std::vector<unsigned char> longer(field.begin(), field.end());
  longer.push_back(0);
  sheet::CmdSetCommand(longer.data());
  EXPECT_EQ(QuestionAt(0, 0).MaxAnswer, 1);
  EXPECT_EQ(AnswerAt(0, 0, 0).MaxLength, 32765);
  EXPECT_EQ(QuestionAt(0, 0).IsText, TRUE);
  Sheet.SheetString = nullptr;
}

TEST_F(Scanner, NoMemoryForAnAnswerCopyEndsTheProgram) {
  CmdDrawCommandBox();
  // The sheet string itself is the one allocation allowed; the first answer copy fails.
  rt::FailAllocationsAfter(1);
  try {
    CmdShowCommand(texts::WorkedExample);
    FAIL() << "the program went on";
  } catch (const platform::host::ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    EXPECT_FALSE(ended.resident);
  }
  rt::FailAllocationsAfter(-1);
  // " A: " and its blank end at inner column 14 of row 2; the message's line feed goes down one.
  EXPECT_EQ(InnerText(3, 14, 19), "Not enough memory. ");
}

}  // namespace
