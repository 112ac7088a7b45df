// Asking: the key tables of choices (horizontal and vertical) and of text fields (inserting and
// full), key letters, help, questions and sections, backing out, the expert style, and a menu
// hot key that backs out of every level.
#include <string>
#include <vector>

#include "asking_fixture.h"
#include "lib/keyboard/keyboard.h"
#include "lib/screen/internal.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"

namespace {

struct Results {
  bool prevQuestion = false;
  bool nextQuestion = false;
  bool nextSection = false;
  bool backout = false;
  bool operator==(const Results&) const = default;
};

void PrintTo(const Results& r, std::ostream* os) {
  *os << "{prev " << r.prevQuestion << ", next " << r.nextQuestion << ", section " << r.nextSection
      << ", backout " << r.backout << "}";
}

constexpr Results kNextSection = {.nextSection = true};
constexpr Results kPrevQuestion = {.prevQuestion = true};
constexpr Results kNextQuestion = {.nextQuestion = true};
constexpr Results kBackout = {.nextSection = true, .backout = true};

// One turn of a question: `keys` typed from answer (or editing position) `start`.
struct TurnCase {
  const char* name;
  const char* keys;
  int start;
  int answer;  // the answer under the pointer afterwards
  Results results;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.keys;
}

std::string CaseName(const testing::TestParamInfo<TurnCase>& info) {
  return info.param.name;
}

class AskTest : public AskingTest {
 protected:
  // One turn of the current choice question.
  Results Selection() {
    Results r;
    BOOLEAN prev = FALSE, next = FALSE, section = FALSE;
    sheet::AskSelection(&prev, &next, &section);
    r = {prev != 0, next != 0, section != 0, Backout != 0};
    return r;
  }
  Results String() {
    BOOLEAN prev = FALSE, next = FALSE, section = FALSE;
    sheet::AskString(&prev, &next, &section);
    return {prev != 0, next != 0, section != 0, Backout != 0};
  }
  int AnswerOf(int section, int question) {
    CmdSetSection(static_cast<int16_t>(section));
    CmdSetQuestion(static_cast<int16_t>(question));
    return CmdGetAnswer();
  }
  std::string FirstHelpRow() const {
    std::string text;
    for (int column = HelpBox.BeginColumn + 1; column < HelpBox.EndColumn; ++column) {
      text += static_cast<char>(Cell(HelpBox.BeginRow + 1, column).character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// --- Choices --------------------------------------------------------------------------------

// The middle question of three: Red, Green, Blue, asked from Green.
class HorizontalTurnTest : public AskTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(HorizontalTurnTest, KeyMovesThePointerOrEndsTheTurn) {
  const TurnCase& c = GetParam();
  Ask(texts::Questions);
  CmdSetQuestion(2);
  ASSERT_FALSE(sheet::Question().IsVertical);
  CmdSetAnswer(static_cast<int16_t>(c.start));
  QueueScript(c.keys);
  EXPECT_EQ(Selection(), c.results);
  EXPECT_EQ(CmdGetAnswer(), c.answer);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(sheet::PointerIsOn);
  EXPECT_TRUE(Slot(c.answer).IsMarked) << "the chosen answer stays marked";
  for (int slot = 1; slot <= 3; ++slot) {
    if (slot != c.answer) {
      EXPECT_FALSE(Slot(slot).IsMarked) << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HorizontalTurnTest,
    testing::Values(TurnCase{"Enter", "<Enter>", 2, 2, kNextSection},
                    TurnCase{"GreyEnter", "<Grey-Enter>", 2, 2, kNextSection},
                    TurnCase{"Left", "<Left><Enter>", 2, 1, kNextSection},
                    TurnCase{"GreyLeft", "<Grey-Left><Enter>", 2, 1, kNextSection},
                    TurnCase{"LeftOnTheFirst", "<Left><Left><Enter>", 2, 1, kNextSection},
                    TurnCase{"Right", "<Right><Enter>", 2, 3, kNextSection},
                    TurnCase{"GreyRight", "<Grey-Right><Enter>", 2, 3, kNextSection},
                    TurnCase{"RightOnTheLast", "<Right><Right><Enter>", 2, 3, kNextSection},
                    TurnCase{"Up", "<Up>", 2, 2, kPrevQuestion},
                    TurnCase{"GreyUp", "<Grey-Up>", 2, 2, kPrevQuestion},
                    TurnCase{"Down", "<Down>", 2, 2, kNextQuestion},
                    TurnCase{"GreyDown", "<Grey-Down>", 2, 2, kNextQuestion},
                    TurnCase{"Home", "<Home><Enter>", 3, 1, kNextSection},
                    TurnCase{"GreyHome", "<Grey-Home><Enter>", 3, 1, kNextSection},
                    TurnCase{"End", "<End><Enter>", 1, 3, kNextSection},
                    TurnCase{"GreyEnd", "<Grey-End><Enter>", 1, 3, kNextSection},
                    TurnCase{"Esc", "<Esc>", 2, 2, kBackout},
                    TurnCase{"KeyLetter", "b", 1, 3, kNextQuestion},
                    TurnCase{"UpperKeyLetter", "R", 3, 1, kNextQuestion},
                    TurnCase{"KeyLetterOfTheCurrentAnswer", "g", 2, 2, kNextQuestion},
                    TurnCase{"NoSuchKeyLetter", "q<Enter>", 2, 2, kNextSection}),
    CaseName);

// A vertical question: Red, Green, Blue one under another, asked from Green.
class VerticalTurnTest : public AskTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(VerticalTurnTest, UpAndDownMoveBetweenAnswersAndLeftAndRightAreKeyLetters) {
  const TurnCase& c = GetParam();
  Ask(texts::Vertical);
  ASSERT_TRUE(sheet::Question().IsVertical);
  CmdSetAnswer(static_cast<int16_t>(c.start));
  QueueScript(c.keys);
  EXPECT_EQ(Selection(), c.results);
  EXPECT_EQ(CmdGetAnswer(), c.answer);
  EXPECT_EQ(KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VerticalTurnTest,
    testing::Values(TurnCase{"Enter", "<Enter>", 2, 2, kNextSection},
                    TurnCase{"Up", "<Up><Enter>", 2, 1, kNextSection},
                    TurnCase{"GreyUp", "<Grey-Up><Enter>", 2, 1, kNextSection},
                    TurnCase{"UpOnTheFirst", "<Up><Up><Enter>", 2, 1, kNextSection},
                    TurnCase{"Down", "<Down><Enter>", 2, 3, kNextSection},
                    TurnCase{"GreyDown", "<Grey-Down><Enter>", 2, 3, kNextSection},
                    TurnCase{"DownOnTheLast", "<Down><Down><Enter>", 2, 3, kNextSection},
                    TurnCase{"LeftIsAKeyLetter", "<Left><Enter>", 2, 2, kNextSection},
                    TurnCase{"RightIsAKeyLetter", "<Grey-Right><Enter>", 2, 2, kNextSection},
                    TurnCase{"Home", "<Home><Enter>", 3, 1, kNextSection},
                    TurnCase{"End", "<Grey-End><Enter>", 1, 3, kNextSection},
                    TurnCase{"Esc", "<Esc>", 2, 2, kBackout},
                    TurnCase{"KeyLetter", "b", 1, 3, kNextQuestion}),
    CaseName);

TEST_F(AskTest, PointerFollowsTheMovesOnTheScreen) {
  Ask(texts::Questions);
  CmdSetQuestion(2);
  CmdSetAnswer(2);
  QueueScript("<Right>");
  ASSERT_TRUE(RunsOutOfKeys([&] { Selection(); }));
  EXPECT_EQ(SlotText(2, 0, 1), " ");
  EXPECT_EQ(SlotCells(2, 0, 1)[0].attribute, Normal());
  EXPECT_EQ(SlotText(3, 0, 6),
            "\x10"
            "Blue ");
  EXPECT_EQ(SlotCells(3, 0, 1)[0].attribute, Reverse());
  EXPECT_EQ(CmdGetAnswer(), 3) << "pointing makes the answer current at once";
}

// Under the extended cursor-key set the keypad arrows give codes that mean nothing here.
TEST_F(AskTest, ExtendedCursorCodesAreNoMoves) {
  Ask(texts::Questions);
  CmdSetQuestion(2);
  CmdSetAnswer(2);
  KbdSetCursor();
  QueueScript("<Left><Right><Up><Down><Del><Enter>");
  EXPECT_EQ(Selection(), kNextSection);
  EXPECT_EQ(CmdGetAnswer(), 2);
  KbdResetCursor();
}

TEST_F(AskTest, FirstOfTwoAnswersWithTheSameKeyLetterIsPicked) {
  Ask(texts::SameKey);
  CmdSetAnswer(3);
  QueueScript("y");
  EXPECT_EQ(Selection(), kNextQuestion);
  EXPECT_EQ(CmdGetAnswer(), 1);
  EXPECT_TRUE(sheet::SingleKeySelection);
}

TEST_F(AskTest, MovingWithArrowsIsNoKeyLetterSelection) {
  Ask(texts::Questions);
  sheet::SingleKeySelection = TRUE;
  QueueScript("<Right><Down>");
  EXPECT_EQ(Selection(), kNextQuestion);
  EXPECT_FALSE(sheet::SingleKeySelection);
}

TEST_F(AskTest, HelpShowsTheTextOfTheAnswerUnderThePointer) {
  Ask(texts::Questions);
  CmdSetQuestion(2);
  CmdSetAnswer(2);
  CmdSetHelp(2, texts::HelpNoFinalFeed);
  CmdSetHelp(3, texts::HelpThree);
  QueueScript("<Right>?");
  ASSERT_TRUE(RunsOutOfKeys([&] { Selection(); }));
  EXPECT_TRUE(HelpBoxShown);
  EXPECT_EQ(FirstHelpRow(), "First line");
}

TEST_F(AskTest, HelpThatCannotBeShownReturnsAtOnce) {
  Ask(texts::Questions);
  CmdSetHelp(1, 1000000);
  SheetLib = -1;
  QueueScript("?<Enter>");
  EXPECT_EQ(Selection(), kNextSection);
}

// --- Answer lists longer than the slots -----------------------------------------------------

// Key letters come from the list's entries, so any entry can be picked and the slots scroll to
// it; help comes from the slot in which the answer under the pointer stands.
TEST_F(AskTest, KeyLetterPicksAListEntryBeyondTheSlotsAndScrollsToIt) {
  Ask(texts::ListSheet);
  std::vector<std::string> entries;
  for (char c = 'a'; c <= 'z'; ++c) entries.push_back(std::string(1, c) + "-entry");
  entries.push_back("Zebra");
  CmdSetList(MakeList(entries));
  QueueScript("Z<Enter>");
  EXPECT_EQ(Selection(), kNextQuestion);
  EXPECT_EQ(CmdGetAnswer(), 26) << "z-entry comes before Zebra";
  EXPECT_EQ(sheet::Question().FirstAnswerShown, 22);
  EXPECT_EQ(Shown(5), " z-entry   ");
  EXPECT_STREQ(reinterpret_cast<const char*>(CmdGetString()), "z-entry");
}

TEST_F(AskTest, HelpOnAScrolledListComesFromTheSlotShowingTheAnswer) {
  Ask(texts::ListSheet);
  CmdSetList(MakeList(40));
  for (int16_t slot = 1; slot <= 5; ++slot) CmdSetHelp(slot, texts::HelpNoFinalFeed);
  CmdSetHelp(5, texts::HelpThree);
  QueueScript("<End>?");
  ASSERT_TRUE(RunsOutOfKeys([&] { Selection(); }));
  EXPECT_EQ(CmdGetAnswer(), 40);
  EXPECT_EQ(FirstHelpRow(), "First line");
}

TEST_F(AskTest, QuestionWithAnEmptyListTakesNoMovesButEnds) {
  Ask(texts::ListSheet);
  CmdSetList(MakeList(0));
  QueueScript("<End><Home><Down><Up>?E<Enter>");
  EXPECT_EQ(Selection(), kNextSection);
  EXPECT_FALSE(sheet::PointerIsOn);
}

// --- Text fields ----------------------------------------------------------------------------

// One turn of editing: the field's text and the editing position once the keys are used up.
struct EditCase {
  const char* name;
  const char* initial;  // null: the sheet's five blanks, a full field
  const char* keys;
  const char* text;
  int pos;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.keys;
}

std::string EditName(const testing::TestParamInfo<EditCase>& info) {
  return info.param.name;
}

class EditTest : public AskTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, KeysEditTheFieldInPlace) {
  const EditCase& c = GetParam();
  Ask(texts::FieldQuestions);
  ASSERT_TRUE(sheet::Question().IsText);
  ASSERT_EQ(Slot(1).MaxLength, 5);
  CmdSetHelp(1, texts::HelpNoFinalFeed);
  if (c.initial != nullptr) CmdSetString(Text(c.initial));
  QueueScript(c.keys);
  ASSERT_TRUE(RunsOutOfKeys([&] { String(); }));
  EXPECT_STREQ(reinterpret_cast<const char*>(Slot(1).AnswerString), c.text);
  EXPECT_EQ(ScnRow(), Slot(1).StartRow);
  EXPECT_EQ(ScnColumn() - Slot(1).StartColumn, c.pos);
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(CursorColumn(), ScnColumn());
  // What the field shows is its text, in reverse video.
  const std::string shown = SlotText(1, 0, 5);
  EXPECT_EQ(shown.substr(0, strlen(c.text)), c.text);
  for (const CellValue& cell : SlotCells(1, 0, 5)) EXPECT_EQ(cell.attribute, 0x07);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditTest,
    testing::Values(
        // Inserting: the field holds less than it takes.
        EditCase{"InsertAtTheStart", "AB", "x", "xAB", 1},
        EditCase{"EndGoesAfterTheText", "AB", "x<End>", "xAB", 3},
        EditCase{"BackspaceAtTheEnd", "AB", "x<End><Backspace>", "xA", 2},
        EditCase{"Right", "AB", "<Right>", "AB", 1},
        EditCase{"RightStopsAtTheTextsEnd", "AB", "<Right><Right><Right>", "AB", 2},
        EditCase{"Left", "AB", "<Right><Left>", "AB", 0},
        EditCase{"GreyLeft", "AB", "<Right><Grey-Left>", "AB", 0},
        EditCase{"LeftAtTheStart", "AB", "<Left>", "AB", 0},
        EditCase{"Home", "AB", "<End><Home>", "AB", 0},
        EditCase{"GreyHome", "AB", "<Grey-End><Grey-Home>", "AB", 0},
        EditCase{"Delete", "AB", "<Del>", "B", 0},
        EditCase{"GreyDelete", "AB", "<Grey-Del>", "B", 0},
        EditCase{"DeleteAtTheEndTypesItsCharacter", "AB", "<End><Del>", "AB\x7f", 3},
        EditCase{"GreyDeleteAtTheEndIsIgnored", "AB", "<End><Grey-Del>", "AB", 2},
        EditCase{"BackspaceAtTheStartIsIgnored", "AB", "<Backspace>", "AB", 0},
        EditCase{"Backspace", "AB", "<Right><Backspace>", "B", 0},
        EditCase{"HelpAtTheStartTypesNothing", "AB", "?", "AB", 0},
        EditCase{"QuestionMarkAfterTheStartIsTyped", "AB", "<Right>?", "A?B", 2},
        EditCase{"FillsUp", "AB", "xyz", "xyzAB", 3},
        EditCase{"FullAfterFillingUp", "AB", "xyzw", "xyzwB", 3},
        EditCase{"EndOfAFullFieldIsItsLastCharacter", "AB", "abc<End>", "abcAB", 4},
        EditCase{"InsertOnTheLastCellStaysThere", "ABCD", "<End>x", "ABCDx", 4},
        EditCase{"OtherKeysAreIgnored", "AB", "<F1><Tab><Ctrl-A>", "AB", 0},
        EditCase{"EmptyField", "", "ab", "ab", 2},
        // Full: the sheet's own blanks fill the field.
        EditCase{"FullTypingReplaces", nullptr, "x", "x    ", 0},
        EditCase{"FullCursorStays", nullptr, "xy", "y    ", 0},
        EditCase{"FullRightThenType", nullptr, "<Right>x", " x   ", 1},
        EditCase{"FullEnd", nullptr, "<End>", "     ", 4},
        EditCase{"FullRightStopsOnTheLastCell", nullptr, "<Right><Right><Right><Right><Right>",
                 "     ", 4},
        EditCase{"FullDeleteMakesRoom", nullptr, "<Del>x", "x    ", 1}),
    EditName);

// A full field's bar reaches one cell past the field, a shorter text's does not: once Delete or
// Backspace has shortened a full field, that cell is back in the normal colours, while the field
// is edited and after its turn.
struct ShortenCase {
  const char* name;
  const char* initial;  // null: the sheet's five blanks
  const char* keys;
  bool turnEnds;
};

void PrintTo(const ShortenCase& c, std::ostream* os) {
  *os << c.keys;
}

class ShortenTest : public AskTest, public testing::WithParamInterface<ShortenCase> {};

TEST_P(ShortenTest, TheCellPastTheFieldIsInTheNormalColours) {
  const ShortenCase& c = GetParam();
  Ask(texts::FieldQuestions);
  const uint8_t normal = Normal();
  const uint8_t reverse = Reverse();
  if (c.initial != nullptr) CmdSetString(Text(c.initial));
  QueueScript(c.keys);
  if (c.turnEnds) {
    EXPECT_EQ(String(), kNextSection);
  } else {
    ASSERT_TRUE(RunsOutOfKeys([&] { String(); }));
  }
  const std::vector<CellValue> bar = SlotCells(1, -1, 6);
  for (size_t at = 0; at < bar.size(); ++at) EXPECT_EQ(bar[at].attribute, reverse) << at;
  EXPECT_EQ(SlotCells(1, 5, 1)[0], (CellValue{' ', normal}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortenTest,
    testing::Values(ShortenCase{"DeleteAtTheStart", nullptr, "<Del>", false},
                    ShortenCase{"DeleteOnTheLastCell", nullptr, "<End><Del>", false},
                    ShortenCase{"BackspaceOnTheLastCell", nullptr, "<End><Backspace>", false},
                    ShortenCase{"AfterTheTurn", nullptr, "<Del><Enter>", true},
                    ShortenCase{"NeverFull", "AB", "<Del><Enter>", true}),
    [](const testing::TestParamInfo<ShortenCase>& test) { return test.param.name; });

class FieldTurnTest : public AskTest, public testing::WithParamInterface<TurnCase> {};

// The questions are Name (a field, first), Mode (a choice) and Place (a field, last); `start`
// is the question asked.
TEST_P(FieldTurnTest, KeyEndsTheTurnUnlessTheQuestionHasNoNeighbourThatWay) {
  const TurnCase& c = GetParam();
  Ask(texts::FieldQuestions);
  CmdSetQuestion(static_cast<int16_t>(c.start));
  QueueScript(c.keys);
  EXPECT_EQ(String(), c.results);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_FALSE(sheet::PointerIsOn);
  EXPECT_FALSE(scn::RevVideo);
  EXPECT_TRUE(Slot(1).IsMarked);
  EXPECT_EQ(SlotCells(1, -1, 1)[0], (CellValue{' ', Reverse()}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldTurnTest,
    testing::Values(TurnCase{"Enter", "<Enter>", 1, 0, kNextSection},
                    TurnCase{"GreyEnter", "<Grey-Enter>", 3, 0, kNextSection},
                    TurnCase{"Esc", "<Esc>", 1, 0, kBackout},
                    TurnCase{"UpOnTheFirstQuestion", "<Up><Enter>", 1, 0, kNextSection},
                    TurnCase{"Up", "<Up>", 3, 0, kPrevQuestion},
                    TurnCase{"GreyUp", "<Grey-Up>", 3, 0, kPrevQuestion},
                    TurnCase{"Down", "<Down>", 1, 0, kNextQuestion},
                    TurnCase{"GreyDown", "<Grey-Down>", 1, 0, kNextQuestion},
                    TurnCase{"DownOnTheLastQuestion", "<Down><Enter>", 3, 0, kNextSection}),
    CaseName);

TEST_F(AskTest, FieldIsOneReversedBarWithThePointerWhileEdited) {
  Ask(texts::FieldQuestions);
  CmdSetString(Text("AB"));
  ASSERT_TRUE(RunsOutOfKeys([&] { String(); }));
  EXPECT_EQ(SlotCells(1, -1, 1)[0], (CellValue{0x10, 0x07}));
  EXPECT_EQ(SlotText(1, 0, 5), "AB   ");
  for (const CellValue& cell : SlotCells(1, -1, 6)) EXPECT_EQ(cell.attribute, 0x07);
  EXPECT_EQ(ScnColumn(), Slot(1).StartColumn) << "the cursor starts on the first cell";
}

TEST_F(AskTest, AfterHelpTheFieldIsStillEditedInReverseVideoWithTheCursorOn) {
  Ask(texts::FieldQuestions);
  CmdSetString(Text("AB"));
  CmdSetHelp(1, texts::HelpThree);
  QueueScript("? x");  // help, the key that closes it, then a typed character
  ASSERT_TRUE(RunsOutOfKeys([&] { String(); }));
  EXPECT_FALSE(HelpBoxShown);
  EXPECT_STREQ(reinterpret_cast<const char*>(Slot(1).AnswerString), "xAB");
  EXPECT_EQ(SlotCells(1, 0, 1)[0], (CellValue{'x', 0x07}));
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(ScnColumn(), Slot(1).StartColumn + 1);
}

TEST_F(AskTest, FieldOfNoWidthTakesNoCharacter) {
  Ask(texts::EmptyField);
  ASSERT_EQ(Slot(1).MaxLength, 0);
  PutSlotMarker(1, 1);
  QueueScript("abc<Del><End><Right><Enter>");
  EXPECT_EQ(String(), kNextSection);
  EXPECT_STREQ(reinterpret_cast<const char*>(Slot(1).AnswerString), "");
  EXPECT_TRUE(HasSlotMarker(1, 1));
}

TEST_F(AskTest, NationalCharacterIsTypedAsItsCharacter) {
  Ask(texts::FieldQuestions);
  CmdSetString(Text(""));
  QueueKeys({0x0082, 0x1C0D});  // Alt plus keypad digits: character 82h, then Enter
  EXPECT_EQ(String(), kNextSection);
  EXPECT_STREQ(reinterpret_cast<const char*>(Slot(1).AnswerString), "\x82");
}

// --- Questions and sections -----------------------------------------------------------------

// A whole dialogue: a section (or the sheet) asked with `keys`, then the answers it left.
struct Answered {
  int16_t section, question, answer;
};

struct DialogueCase {
  const char* name;
  int32_t sheet;
  int16_t style;      // 1 novice, 2 expert
  bool wholeSheet;    // CmdAskSheet, else CmdAskSection of the first section
  Answered notEntry;  // a question made no entry (its answer unused; section 0: none)
  Answered preset;    // an answer set before asking (section 0: none)
  const char* keys;
  bool backout;
  size_t keysLeft;  // keys the dialogue did not read
  std::vector<Answered> answers;
};

void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << c.keys;
}

std::string DialogueName(const testing::TestParamInfo<DialogueCase>& info) {
  return info.param.name;
}

class DialogueTest : public AskTest, public testing::WithParamInterface<DialogueCase> {};

TEST_P(DialogueTest, KeysLeaveTheAnswers) {
  const DialogueCase& c = GetParam();
  Start(Adapter::kVga, c.style);
  MakeHotKeyMenu();
  Ask(c.sheet);
  if (c.notEntry.section != 0) {
    CmdSetSection(c.notEntry.section);
    CmdSetQuestion(c.notEntry.question);
    CmdSetEntry(FALSE);
  }
  if (c.preset.section != 0) {
    CmdSetSection(c.preset.section);
    CmdSetQuestion(c.preset.question);
    CmdSetAnswer(c.preset.answer);
  }
  CmdSetSection(1);
  QueueScript(c.keys);
  if (c.wholeSheet) {
    CmdAskSheet();
  } else {
    CmdAskSection();
  }
  EXPECT_EQ(CmdBackout() != 0, c.backout);
  EXPECT_EQ(KeysLeft(), c.keysLeft);
  for (const Answered& a : c.answers) {
    EXPECT_EQ(AnswerOf(a.section, a.question), a.answer) << a.section << "." << a.question;
  }
}

// clang-format off
const DialogueCase kDialogues[] = {
    // name, sheet, style, whole sheet, no entry, preset, keys, backout, keys left, answers.
    // Up on the first question and Down on the last keep the user there.
    {"EndsOfASection", texts::Questions, 1, false, {}, {},
     "<Up><Right><Down><Down><Down><Down><Right><Enter>", false, 0,
     {{1, 1, 2}, {1, 2, 1}, {1, 3, 2}}},
    {"KeyLetterOnTheLastQuestionNovice", texts::Questions, 1, false, {}, {},
     "<Down><Down>t<Enter>", false, 0, {{1, 3, 2}}},
    {"KeyLetterOnTheLastQuestionExpert", texts::Questions, 2, false, {}, {},
     "<Down><Down>t<Enter>", false, 1, {{1, 3, 2}}},
    // Down skips question 2; Up onto it comes back to question 3.
    {"NoEntryIsSkippedAndNotGoneBackPast", texts::Questions, 1, false, {1, 2, 0}, {1, 2, 3},
     "<Down><Up><Right><Enter>", false, 0, {{1, 1, 1}, {1, 2, 3}, {1, 3, 2}}},
    {"GoingOnPastTheLastEntryReturnsToIt", texts::Questions, 1, false, {1, 3, 0}, {},
     "<Down><Down><Right><Enter>", false, 0, {{1, 2, 2}, {1, 3, 1}}},
    {"EscInTheThirdSectionGoesBackToTheSecond", texts::ThreeSections, 1, true, {}, {},
     "<Right><Enter><Right><Enter><Esc><Enter><Enter>", false, 0,
     {{1, 1, 2}, {2, 1, 2}, {3, 1, 1}}},
    {"EscInTheFirstSectionEndsTheSheet", texts::ThreeSections, 1, true, {}, {},
     "<Esc>", true, 0, {{1, 1, 1}, {3, 1, 2}}},
    // A section that asks nothing is passed over going back too, and out of the sheet.
    {"EscGoesBackPastASectionThatAsksNothing", texts::ThreeSections, 1, true, {2, 1, 0}, {},
     "<Right><Enter><Esc><Enter><Enter>", false, 0, {{1, 1, 2}, {3, 1, 1}}},
    {"EscBacksOutPastASectionThatAsksNothing", texts::ThreeSections, 1, true, {1, 1, 0}, {},
     "<Esc>", true, 0, {{3, 1, 2}}},
    // The hidden section takes answer 1 without a key.
    {"ExpertSkipsTheHiddenLastSection", texts::WorkedExample, 2, true, {}, {3, 1, 2},
     "<Right><Right><Enter>ab<Enter>", false, 0, {{1, 1, 3}, {3, 1, 1}}},
    {"ExpertLeavesALastQuestionByItsKeyLetter", texts::WorkedExample, 2, true, {}, {},
     "c<Enter>", false, 0, {{1, 1, 3}, {3, 1, 1}}},
    {"NoviceIsAskedTheHiddenSection", texts::WorkedExample, 1, true, {}, {},
     "<Enter><Enter><Right><Enter>", false, 0, {{3, 1, 2}}},
    // F2 is a menu hot key: after it every level takes Esc without reading.
    {"MenuHotKeyBacksOutOfEveryLevel", texts::ThreeSections, 1, true, {}, {},
     "<Right><Enter><Enter><F2>x", true, 1, {{1, 1, 2}, {3, 1, 2}}},
    {"MenuHotKeyInATextField", texts::WorkedExample, 1, true, {}, {},
     "<Enter>ab<F2>x", true, 1, {{3, 1, 2}}},
    {"MenuHotKeyInAVerticalQuestion", texts::Vertical, 1, true, {}, {},
     "<Down><F2>x", true, 1, {{1, 1, 2}}},
    {"MenuHotKeyBacksOutPastASectionThatAsksNothing", texts::ThreeSections, 1, true, {1, 1, 0},
     {}, "<Right><Enter><F2>x", true, 1, {{2, 1, 2}, {3, 1, 2}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sections, DialogueTest, testing::ValuesIn(kDialogues), DialogueName);

TEST_F(AskTest, KeyLetterPicksAndMovesToTheNextQuestionAndOtherLettersAreIgnored) {
  for (const char* keys : {"qn", "qN"}) {
    SCOPED_TRACE(keys);
    Start();
    Ask(texts::Questions);
    QueueScript(keys);
    ASSERT_TRUE(RunsOutOfKeys([&] { CmdAskSection(); }));
    EXPECT_EQ(CurrentQuestion, 1);
    EXPECT_EQ(Sheet.Section[0].Question[0].CurrentAnswer, 1);
  }
}

TEST_F(AskTest, QuestionsThatAreNotAskedAreNotMarked) {
  Ask(texts::Questions);
  CmdSetQuestion(2);
  CmdSetEntry(FALSE);
  QueueScript("<Down><Up><Enter>");
  CmdAskSection();
  for (int16_t a = 0; a < 3; ++a) EXPECT_FALSE(Sheet.Section[0].Question[1].Answer[a].IsMarked);
  EXPECT_TRUE(Sheet.Section[0].Question[2].Answer[0].IsMarked);
}

TEST_F(AskTest, SectionWithoutEntriesReturnsAtOnce) {
  Ask(texts::Questions);
  for (int16_t q = 1; q <= 3; ++q) {
    CmdSetQuestion(q);
    CmdSetEntry(FALSE);
  }
  const std::vector<CellValue> before = Screen();
  CmdAskSection();  // no keys: reading one would stop the machine
  EXPECT_FALSE(CmdBackout());
  EXPECT_EQ(Screen(), before);
}

TEST_F(AskTest, SectionTheSheetDoesNotHoldReturnsAtOnce) {
  Ask(texts::ThreeSections);
  Show(texts::YesNo);
  CurrentSection = 2;  // left over from the longer sheet
  CmdAskSection();
  EXPECT_FALSE(CmdBackout());
}

TEST_F(AskTest, SheetWithoutSectionsReturnsAtOnce) {
  Show(texts::Empty);
  CmdAskSheet();
  EXPECT_FALSE(CmdBackout());
}

TEST_F(AskTest, AskingTheSheetLeavesTheCurrentSectionAndQuestionAsTheyWere) {
  Ask(texts::ThreeSections);
  CmdSetSection(2);
  CmdSetQuestion(1);
  QueueScript("<Esc>");
  CmdAskSheet();
  EXPECT_EQ(CurrentSection, 1);
  EXPECT_EQ(CurrentQuestion, 0);
}

TEST_F(AskTest, SectionAskedAgainStartsWithThePointerOnItsAnswer) {
  Ask(texts::ThreeSections);
  QueueScript("<Right><Enter><Right><Enter><Esc>");
  ASSERT_TRUE(RunsOutOfKeys([&] { CmdAskSheet(); }));
  EXPECT_EQ(CurrentSection, 1);
  EXPECT_EQ(SlotText(2, 0, 1), "\x10") << "Delta is under the pointer again";
}

TEST_F(AskTest, MenuHotKeyIsKeptForTheApplication) {
  MakeHotKeyMenu();
  Ask(texts::YesNo);
  QueueScript("<F2>");
  CmdAskSheet();
  EXPECT_TRUE(HotKeyHit);
  EXPECT_EQ(CmdHotKey(), 188);
}

TEST_F(AskTest, UserFeedBackSwitchesTheCursorOff) {
  ScnCurOn();
  CmdUserFeedBack();
  EXPECT_FALSE(CursorIsOn);
}

// --- Key letters ----------------------------------------------------------------------------

TEST(KeyAnswerTest, KeyLetterOfAnAnswerText) {
  struct Case {
    const char* text;
    int16_t key;
  };
  for (const Case& c : {Case{" Yes ", 'Y'}, Case{" OK ", 'O'}, Case{" Save As ", 'S'},
                        Case{" abc DEf ", 'D'}, Case{" 2 copies ", '2'}, Case{" eXit ", 'e'},
                        Case{" x1 ", 'x'}, Case{"    ", -1}, Case{"", -1}, Case{" ab 7 CDe ", '7'},
                        Case{" ab CD 7 ", 'C'}, Case{" a Bc ", 'B'}, Case{"Z", 'Z'}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CmdKeyAnswer(reinterpret_cast<unsigned char*>(const_cast<char*>(c.text))), c.key);
  }
  EXPECT_EQ(CmdKeyAnswer(nullptr), -1);
}

}  // namespace
