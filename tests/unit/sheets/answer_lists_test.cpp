// Answer slots drawn plain, marked and with the pointer; marking and pointing by answer number;
// answer lists attached to a question and scrolled through its slots.
#include <cstring>
#include <string>
#include <vector>

#include "asking_fixture.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"

namespace {

constexpr uint8_t kPointer = 0x10;

class AnswerListTest : public AskingTest {};

// --- Drawing a slot -------------------------------------------------------------------------

TEST_F(AnswerListTest, MarkedChoiceIsReversedOverItsTextOnlyAndThePointerReplacesItsBlanks) {
  Ask(texts::WideSlot);
  ASSERT_EQ(Slot(1).MaxLength, 8);
  CmdString(Text(" Yes "), 1);
  CmdMarkAnswer(1);
  std::vector<CellValue> cells = SlotCells(1, 0, 9);
  EXPECT_EQ(SlotText(1, 0, 9), " Yes     ");
  for (int at = 0; at < 5; ++at) EXPECT_EQ(cells[at].attribute, Reverse()) << at;
  for (int at = 5; at < 9; ++at) EXPECT_EQ(cells[at].attribute, Normal()) << at;

  CmdPointTo(1);
  cells = SlotCells(1, 0, 9);
  EXPECT_EQ(cells[0].character, kPointer);
  EXPECT_EQ(SlotText(1, 1, 8), "Yes     ");
  for (int at = 0; at < 5; ++at) EXPECT_EQ(cells[at].attribute, Reverse()) << at;
  for (int at = 5; at < 9; ++at) EXPECT_EQ(cells[at].attribute, Normal()) << at;
}

TEST_F(AnswerListTest, UnmarkedChoiceCoversItsWidthAndOneBlankAndNothingAfter) {
  Ask(texts::WideSlot);
  PutSlotMarker(1, 8);
  PutSlotMarker(1, 9);
  CmdString(Text(" Yes "), 1);
  CmdUnMark(1);
  EXPECT_EQ(Shown(1), " Yes     ");
  for (const CellValue& cell : SlotCells(1, 0, 9)) EXPECT_EQ(cell.attribute, Normal());
  EXPECT_TRUE(HasSlotMarker(1, 9));
}

TEST_F(AnswerListTest, PointerOnAChoiceBlanksTheTextsLastCell) {
  Ask(texts::YesNo);
  CmdPointTo(2);
  EXPECT_EQ(SlotText(2, 0, 4), "\x10No ");
  EXPECT_EQ(SlotCells(2, 3, 1)[0].attribute, Reverse());
  CmdOffPointer(2);
  EXPECT_EQ(SlotText(2, 0, 4), " No ");
  EXPECT_EQ(SlotCells(2, 0, 1)[0].attribute, Reverse()) << "the mark stays";
}

// A text shorter than two cells has no trailing blank to give up: the pointer stays visible,
// and the slot still covers its width and one blank.
TEST_F(AnswerListTest, PointerStaysOnChoicesOfNoneOrOneCharacter) {
  Ask(texts::WideSlot);
  for (const char* text : {"", "Y"}) {
    SCOPED_TRACE(text);
    PutSlotMarker(1, 9);
    CmdString(Text(text), 1);
    CmdPointTo(1);
    EXPECT_EQ(SlotCells(1, 0, 1)[0].character, kPointer);
    EXPECT_EQ(SlotText(1, 1, 8), std::string(8, ' '));
    EXPECT_TRUE(HasSlotMarker(1, 9));
    CmdOffPointer(1);
  }
}

TEST_F(AnswerListTest, TextFieldIsOneReversedBarFromThePointerCell) {
  Ask(texts::TextField);
  ASSERT_TRUE(sheet::Question().IsText);
  ASSERT_EQ(Slot(1).MaxLength, 10);
  PutSlotMarker(1, 10);
  PutSlotMarker(1, 11);
  CmdString(Text("abc"), 1);
  CmdPointTo(1);
  // The pointer cell and the field: StartColumn - 1 through StartColumn + MaxLength - 1.
  const std::vector<CellValue> bar = SlotCells(1, -1, 11);
  EXPECT_EQ(bar[0].character, kPointer);
  EXPECT_EQ(SlotText(1, 0, 10), "abc       ");
  for (const CellValue& cell : bar) EXPECT_EQ(cell.attribute, Reverse());
  EXPECT_TRUE(HasSlotMarker(1, 10));

  CmdOffPointer(1);
  EXPECT_EQ(SlotCells(1, -1, 1)[0], (CellValue{' ', Reverse()}));
  CmdUnMark(1);
  for (const CellValue& cell : SlotCells(1, -1, 11)) EXPECT_EQ(cell.attribute, Normal());
}

TEST_F(AnswerListTest, FullTextFieldReachesOneCellFurther) {
  Ask(texts::TextField);
  PutSlotMarker(1, 11);
  CmdString(Text("0123456789"), 1);
  CmdMarkAnswer(1);
  EXPECT_EQ(SlotText(1, 0, 11), "0123456789 ");
  for (const CellValue& cell : SlotCells(1, -1, 12)) EXPECT_EQ(cell.attribute, Reverse());
  EXPECT_TRUE(HasSlotMarker(1, 11));
}

TEST_F(AnswerListTest, EmptyTextFieldStillShowsItsPointerCellAndOneBlank) {
  Ask(texts::EmptyField);
  ASSERT_EQ(Slot(1).MaxLength, 0);
  PutSlotMarker(1, 1);
  CmdPointTo(1);
  EXPECT_EQ(SlotCells(1, -1, 2), (std::vector<CellValue>{{kPointer, Reverse()}, {' ', Reverse()}}));
  EXPECT_TRUE(HasSlotMarker(1, 1));
}

// A slot's text may hold any byte (a list entry, a carriage return inside a section): it is
// drawn as glyphs inside the slot, so it cannot move the output elsewhere.
TEST_F(AnswerListTest, ControlCharactersInASlotAreGlyphsInsideIt) {
  Ask(texts::WideSlot);
  const std::vector<CellValue> before = Screen();
  PutSlotMarker(1, 9);
  CmdString(Text("\r\t\b\nX"), 1);
  CmdMarkAnswer(1);
  EXPECT_EQ(SlotText(1, 0, 5), "\r\t\b\nX");
  EXPECT_TRUE(HasSlotMarker(1, 9));
  EXPECT_TRUE(OutsideBoxUnchanged(before));
}

// The scanner draws only inside the command box's frame, and so does every redraw of a slot
// that reaches past it.
TEST_F(AnswerListTest, SlotReachingPastTheBoxIsDrawnOnlyInsideIt) {
  Ask(texts::LongLine);
  ASSERT_GT(Slot(1).StartColumn + Slot(1).MaxLength, CommandBox.EndColumn);
  const std::vector<CellValue> before = Screen();
  const CellValue frame = Cell(Slot(1).StartRow, CommandBox.EndColumn);
  CmdPointTo(1);
  EXPECT_EQ(SlotText(1, 0, 3), "\x10xx");
  CmdOffPointer(1);
  CmdUnMark(1);
  EXPECT_TRUE(OutsideBoxUnchanged(before));
  EXPECT_EQ(Cell(Slot(1).StartRow, CommandBox.EndColumn), frame);
}

// On a monochrome adapter and on a CGA the slots go through the same character output: the
// mark is the display's reverse video, and a CGA shows no snow.
TEST_F(AnswerListTest, MarkAndPointerOnMonochromeAndCgaDisplays) {
  for (Adapter adapter : {Adapter::kMonochrome, Adapter::kCga}) {
    SCOPED_TRACE(AdapterName(adapter));
    Start(adapter);
    Ask(texts::YesNo);
    const uint8_t reverse = Reverse();
    CmdPointTo(1);
    EXPECT_EQ(
        SlotCells(1, 0, 5),
        (std::vector<CellValue>{
            {0x10, reverse}, {'Y', reverse}, {'e', reverse}, {'s', reverse}, {' ', reverse}}));
    EXPECT_EQ(SlotCells(1, 5, 1)[0], (CellValue{' ', Normal()}));
    EXPECT_EQ(SnowCount(), 0u);
  }
}

// --- Marking and pointing by number ---------------------------------------------------------

TEST_F(AnswerListTest, MarkingMakesTheAnswerCurrentAndOutOfRangeNumbersChangeNothing) {
  Ask(texts::YesNo);
  CmdMarkAnswer(2);
  EXPECT_EQ(CmdGetAnswer(), 2);
  EXPECT_TRUE(Slot(2).IsMarked);
  EXPECT_FALSE(Slot(1).IsMarked);
  EXPECT_FALSE(CursorIsOn);

  const std::vector<CellValue> before = Screen();
  for (int16_t number : std::initializer_list<int16_t>{0, 3, -1}) {
    SCOPED_TRACE(number);
    CmdMarkAnswer(number);
    CmdPointTo(number);
    CmdUnMark(number);
    EXPECT_EQ(CmdGetAnswer(), 2);
    EXPECT_FALSE(sheet::PointerIsOn);
  }
  EXPECT_EQ(Screen(), before);
}

TEST_F(AnswerListTest, UnMarkClearsOnlyThatSlot) {
  Ask(texts::YesNo);
  CmdMarkAnswer(1);
  CmdMarkAnswer(2);
  CmdUnMark(1);
  EXPECT_FALSE(Slot(1).IsMarked);
  EXPECT_TRUE(Slot(2).IsMarked);
  EXPECT_EQ(SlotCells(1, 0, 1)[0].attribute, Normal());
  EXPECT_EQ(SlotCells(2, 0, 1)[0].attribute, Reverse());
}

TEST_F(AnswerListTest, OffPointerWhileThePointerIsOffRedrawsNothing) {
  Ask(texts::YesNo);
  CmdMarkAnswer(1);
  PutSlotMarker(1, 0);
  CmdOffPointer(1);
  EXPECT_TRUE(HasSlotMarker(1, 0));
  CmdPointTo(1);
  EXPECT_TRUE(sheet::PointerIsOn);
  CmdOffPointer(1);
  EXPECT_FALSE(sheet::PointerIsOn);
  EXPECT_EQ(SlotCells(1, 0, 1)[0], (CellValue{' ', Reverse()}));
}

TEST_F(AnswerListTest, SmokeyChangesNothing) {
  Ask(texts::YesNo);
  CmdPointTo(2);
  const std::vector<CellValue> before = Screen();
  CmdSmokey(1);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CmdGetAnswer(), 2);
  EXPECT_TRUE(sheet::PointerIsOn);
}

// --- Answer lists ---------------------------------------------------------------------------

TEST_F(AnswerListTest, ShortListLeavesTheLastSlotsBlankAndItsEndCannotBePointedPast) {
  Ask(texts::ListSheet);
  ASSERT_EQ(sheet::Question().MaxAnswer, 5);
  CmdSetList(MakeList(3));
  EXPECT_EQ(sheet::Question().AnswerCount, 3);
  EXPECT_EQ(CmdMaxAnswer(), 5);
  EXPECT_EQ(CmdGetAnswer(), 1);
  EXPECT_EQ(Shown(1), " Entry 1   ");
  EXPECT_EQ(Shown(3), " Entry 3   ");
  EXPECT_EQ(Shown(4), std::string(11, ' '));
  EXPECT_EQ(Shown(5), std::string(11, ' '));

  const std::vector<CellValue> before = Screen();
  CmdPointTo(4);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CmdGetAnswer(), 1);
}

TEST_F(AnswerListTest, LongListScrollsToThePointedAnswerAndRedrawsOnlyWhatMoved) {
  Ask(texts::ListSheet);
  CmdSetList(MakeList(40));
  EXPECT_EQ(sheet::Question().AnswerCount, 40);
  EXPECT_EQ(CmdMaxAnswer(), 5);
  EXPECT_EQ(Shown(5), " Entry 5   ");

  CmdPointTo(7);
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 3);
  EXPECT_EQ(Shown(1), " Entry 3   ");
  EXPECT_EQ(Shown(5),
            "\x10"
            "Entry 7   ");
  EXPECT_EQ(CmdGetAnswer(), 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(CmdGetString()), "Entry 7");

  CmdOffPointer(7);
  CmdUnMark(7);
  CmdPointTo(2);
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 2);
  EXPECT_EQ(Shown(1),
            "\x10"
            "Entry 2   ");
  EXPECT_EQ(Shown(5), " Entry 6   ");
  for (int slot = 2; slot <= 5; ++slot) EXPECT_FALSE(Slot(slot).IsMarked) << slot;

  CmdOffPointer(2);
  CmdUnMark(2);
  for (int slot = 1; slot <= 5; ++slot) PutSlotMarker(slot, 10);
  PutSlotMarker(1, 0);
  CmdPointTo(4);
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 2);
  EXPECT_EQ(SlotText(3, 0, 10),
            "\x10"
            "Entry 4  ");
  EXPECT_TRUE(HasSlotMarker(1, 0));
  for (int slot : {1, 2, 4, 5}) EXPECT_TRUE(HasSlotMarker(slot, 10)) << slot;
}

// Answers 2 to 6 are shown; pointing one past either end scrolls by one, pointing at either end
// does not scroll.
TEST_F(AnswerListTest, ListScrollsOnlyForAnswersOutsideTheSlots) {
  struct Case {
    int16_t answer;
    int16_t first;
  };
  for (const Case& c : {Case{6, 2}, Case{2, 2}, Case{7, 3}, Case{1, 1}}) {
    SCOPED_TRACE(c.answer);
    Start();
    Ask(texts::ListSheet);
    CmdSetList(MakeList(40));
    CmdPointTo(6);
    CmdOffPointer(6);
    CmdPointTo(2);
    CmdOffPointer(2);
    ASSERT_EQ(sheet::Question().FirstAnswerShown, 2);
    CmdPointTo(c.answer);
    EXPECT_EQ(sheet::Question().FirstAnswerShown, c.first);
    EXPECT_EQ(SlotText(c.answer - c.first + 1, 0, 1), "\x10");
  }
}

TEST_F(AnswerListTest, PointingPastTheLastSlotsOfAListStopsAtItsEnd) {
  Ask(texts::ListSheet);
  CmdSetList(MakeList(40));
  CmdPointTo(40);
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 36);
  EXPECT_EQ(Shown(5),
            "\x10"
            "Entry 40  ");
  const std::vector<CellValue> before = Screen();
  CmdPointTo(41);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CmdGetAnswer(), 40);
}

TEST_F(AnswerListTest, LongEntryIsCutToTheSlot) {
  Ask(texts::ListSheet);
  STRINGLIST list = StrLstMake();
  StrLstAdd(list, Text("abcdefghijklmnopqrst"));
  CmdSetList(list);
  EXPECT_EQ(Shown(1), " abcdefghi ");
  EXPECT_EQ(strlen(reinterpret_cast<const char*>(Slot(1).AnswerString)), 10u);
  StrLstFree(list);
}

TEST_F(AnswerListTest, EmptyListBlanksEverySlotAndLeavesTheAnswerAlone) {
  Ask(texts::ListSheet);
  CmdSetAnswer(3);
  CmdSetList(MakeList(0));
  EXPECT_EQ(sheet::Question().AnswerCount, 0);
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(Shown(slot), std::string(11, ' ')) << slot;
  EXPECT_EQ(CmdGetAnswer(), 3);
  const std::vector<CellValue> before = Screen();
  CmdPointTo(1);
  CmdMarkAnswer(1);
  EXPECT_EQ(Screen(), before);
}

TEST_F(AnswerListTest, NewListStartsAtItsFirstEntryAgain) {
  Ask(texts::ListSheet);
  CmdSetList(MakeList(40));
  CmdPointTo(30);
  CmdOffPointer(30);
  CmdSetList(MakeList(3));
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 1);
  EXPECT_EQ(CmdGetAnswer(), 1);
  EXPECT_EQ(Shown(1), " Entry 1   ");
  for (int slot = 1; slot <= 5; ++slot) EXPECT_FALSE(Slot(slot).IsMarked) << slot;
}

}  // namespace
