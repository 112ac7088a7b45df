// Starting the sheet library, the command box, showing sheets by designator, error sheets and
// the keys a sheet reads.
#include <vector>

#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macro_state.h"
#include "lib/menus/menus.h"
#include "lib/screen/screen.h"
#include "lib/textlib/textlib.h"
#include "runtime/runtime.h"
#include "sheet_fixture.h"

namespace {

constexpr uint8_t kTopLeft = 0xC9;
constexpr uint8_t kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD;
constexpr uint8_t kVertical = 0xBA;
constexpr int32_t kNoSuchText = 1'000'000;
constexpr uint16_t kAltF = 0x2100;  // BIOS word; key code 128 + 21h
constexpr int16_t kAltFCode = 128 + 0x21;

unsigned char* Text(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

class Library : public SheetTest {};
class CommandBoxTest : public SheetTest {};
class ShowCommand : public SheetTest {};
class GetKey : public SheetTest {
 protected:
  // A menu whose one option has Alt-F as its hot key.
  void MakeMenu() {
    BOOLEAN ok = FALSE;
    MenuSpecifier menu = 0;
    MenuCreate(Text("File"), &menu, &ok);
    ASSERT_EQ(ok, TRUE);
    MenuOption(menu, Text("Open"), kAltFCode, &ok);
    ASSERT_EQ(ok, TRUE);
  }
  int BufferedKeys() { return machine().keyboard().Count(); }
};

// ---------------------------------------------------------------------------------------------

TEST_F(Library, InitStartsFromScratch) {
  TxtShutDown();
  LowestRow = 9;
  LowestHelpRow = 9;
  CurrentSection = CurrentQuestion = CurrentAnswer = 2;
  dialogWindow = helpWindow = 3;
  HelpBoxShown = SavedAnswer = Backout = ExpertUser = Invisible = HotKeyHit = TRUE;
  unsigned char stale[] = "stale";
  Sheet.SheetString = stale;
  HelpString = stale;
  ASSERT_EQ(CmdInitLibrary(Text(kLibraryName)), 1);
  EXPECT_NE(SheetLib, -1);
  EXPECT_EQ(Sheet.SheetString, nullptr);
  EXPECT_EQ(HelpString, nullptr);
  EXPECT_EQ(LowestRow + LowestHelpRow + CurrentSection + CurrentQuestion + CurrentAnswer, 0);
  EXPECT_EQ(dialogWindow + helpWindow, 0);
  EXPECT_EQ(HelpBoxShown | SavedAnswer | Backout | ExpertUser | Invisible | HotKeyHit, FALSE);
}

TEST_F(Library, MissingFileChangesNothingElse) {
  ExpertUser = TRUE;
  LowestRow = 7;
  EXPECT_EQ(CmdInitLibrary(Text("C:\\MISSING.LIB")), -1);
  EXPECT_EQ(SheetLib, -1);
  EXPECT_EQ(ExpertUser, TRUE);
  EXPECT_EQ(LowestRow, 7);
  CmdDrawCommandBox();
  const std::vector<CellValue> before = Screen();
  EXPECT_EQ(CmdShowCommand(texts::YesNo), -1);
  EXPECT_EQ(Screen(), before);
}

TEST_F(Library, TermClosesTheTextLibrary) {
  CmdDrawCommandBox();
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  CmdTerm();
  EXPECT_EQ(CmdShowCommand(texts::YesNo), -1);
  EXPECT_EQ(TxtClose(), -1);  // nothing open any more
}

TEST_F(Library, BoxCornersSetBothBoxesAndForgetTheRows) {
  LowestRow = LowestHelpRow = 12;
  HelpBoxShown = TRUE;
  CmdSetBoxCorners(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(CommandBox.BeginRow, 1);
  EXPECT_EQ(CommandBox.BeginColumn, 2);
  EXPECT_EQ(CommandBox.EndRow, 3);
  EXPECT_EQ(CommandBox.EndColumn, 4);
  EXPECT_EQ(HelpBox.BeginRow, 5);
  EXPECT_EQ(HelpBox.BeginColumn, 6);
  EXPECT_EQ(HelpBox.EndRow, 7);
  EXPECT_EQ(HelpBox.EndColumn, 8);
  EXPECT_EQ(LowestRow, 0);
  EXPECT_EQ(LowestHelpRow, 0);
  EXPECT_EQ(HelpBoxShown, FALSE);
}

TEST_F(Library, UserStyleTakesOnlyOneAndTwo) {
  for (int16_t style : std::initializer_list<int16_t>{2, 0, 3, -1}) CmdSetUserStyle(style);
  EXPECT_EQ(ExpertUser, TRUE);
  for (int16_t style : std::initializer_list<int16_t>{1, 0, 3}) CmdSetUserStyle(style);
  EXPECT_EQ(ExpertUser, FALSE);
}

// ---------------------------------------------------------------------------------------------

class BoxOnDisplay : public SheetTest, public testing::WithParamInterface<Adapter> {};

TEST_P(BoxOnDisplay, DrawsAClearedDoubleFrameAndRemovingRestoresTheScreen) {
  Start(GetParam());
  FillPattern();
  const std::vector<CellValue> before = Screen();
  ScnCurOn();
  LowestRow = 9;
  CmdDrawCommandBox();
  EXPECT_EQ(CursorIsOn, FALSE);
  EXPECT_LT(dialogWindow, 10);
  EXPECT_EQ(LowestRow, 0);
  const Box& b = kCommandBox;
  EXPECT_EQ(Cell(b.BeginRow, b.BeginColumn).character, kTopLeft);
  EXPECT_EQ(Cell(b.EndRow, b.EndColumn).character, kBottomRight);
  EXPECT_EQ(Cell(b.BeginRow, b.BeginColumn + 1).character, kHorizontal);
  EXPECT_EQ(Cell(b.EndRow - 1, b.BeginColumn).character, kVertical);
  for (int row = 0; row < 17; ++row) {
    EXPECT_EQ(InnerText(row), std::string(68, ' '));
    EXPECT_EQ(Inner(row, 0).attribute, BoxAttribute());
  }
  EXPECT_EQ(Cell(b.BeginRow, b.BeginColumn).attribute, BoxAttribute());
  EXPECT_TRUE(OutsideBoxUnchanged(before));

  ASSERT_EQ(CmdShowCommand(texts::WorkedExample), 1);
  CmdRmvCommandBox();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(CursorIsOn, TRUE);
  EXPECT_EQ(AttributeMask, ScnIsBWMonitor() ? 0x0F : 0x1F);
}

INSTANTIATE_TEST_SUITE_P(Displays, BoxOnDisplay,
                         testing::Values(Adapter::kVga, Adapter::kCga, Adapter::kMonochrome),
                         [](const testing::TestParamInfo<Adapter>& test) {
                           return std::string(AdapterName(test.param));
                         });

TEST_F(CommandBoxTest, ColoursStayUntilTheBoxIsRemoved) {
  CmdDrawCommandBox();
  EXPECT_EQ(AttributeMask, 0x70);
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  EXPECT_EQ(AttributeMask, 0x70);
  CmdRmvCommandBox();
  EXPECT_EQ(AttributeMask, 0x1F);
}

TEST_F(CommandBoxTest, PendingStyleChangeIsCarriedOutFirst) {
  kbd::StyleChngPending = TRUE;
  kbd::OldStyle = 2;
  CmdDrawCommandBox();
  EXPECT_EQ(ExpertUser, TRUE);
  EXPECT_EQ(KbdStyleChngPending(), FALSE);
}

// ---------------------------------------------------------------------------------------------

TEST_F(ShowCommand, FailedFetchReleasesTheOldStringAndKeepsTheRest) {
  Show(texts::WorkedExample);
  const std::vector<CellValue> before = Screen();
  EXPECT_EQ(CmdShowCommand(kNoSuchText), -1);
  EXPECT_EQ(Sheet.SheetString, nullptr);
  EXPECT_EQ(Sheet.MaxSection, 3);
  EXPECT_EQ(AnswerText(0, 0, 2), " C: ");
  EXPECT_EQ(Screen(), before);
  // The next sheet still frees the answer copies of the one before.
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  EXPECT_TRUE(rt::HeapIsSound());
}

struct TypeAheadCase {
  const char* name;
  int16_t style;
  int32_t sheet;
  int16_t result;
  int keysLeft;
};

class TypeAhead : public SheetTest, public testing::WithParamInterface<TypeAheadCase> {};

TEST_P(TypeAhead, NoviceLosesKeysTypedAheadExpertKeepsThem) {
  const TypeAheadCase& c = GetParam();
  Start(Adapter::kVga, c.style);
  CmdDrawCommandBox();
  for (uint16_t key : std::initializer_list<uint16_t>{0x1E61, 0x3062, 0x2E63})
    ASSERT_TRUE(machine().keyboard().Type(key));
  EXPECT_EQ(CmdShowCommand(c.sheet), c.result);
  EXPECT_EQ(machine().keyboard().Count(), c.keysLeft);
}

INSTANTIATE_TEST_SUITE_P(Styles, TypeAhead,
                         testing::Values(TypeAheadCase{"Novice", 1, texts::YesNo, 1, 0},
                                         TypeAheadCase{"NoviceFailing", 1, kNoSuchText, -1, 0},
                                         TypeAheadCase{"Expert", 2, texts::YesNo, 1, 3},
                                         TypeAheadCase{"ExpertFailing", 2, kNoSuchText, -1, 3}),
                         [](const testing::TestParamInfo<TypeAheadCase>& test) {
                           return std::string(test.param.name);
                         });

// An expert's typed-ahead keys survive CmdShowCommand; the error sheet discards them itself.
TEST_F(ShowCommand, ErrorSheetMarksItsFirstAnswerAndWaitsForAnyKey) {
  Start(Adapter::kVga, 2);
  CmdDrawCommandBox();
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));  // typed ahead: discarded, not the answer
  QueueScript("x");
  EXPECT_EQ(CmdShowErrorMessage(texts::ErrorSheet), -1);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(machine().keyboard().Count(), 0);
  EXPECT_EQ(CursorIsOn, FALSE);
  EXPECT_EQ(AnswerAt(0, 0, 0).IsMarked, TRUE);
  EXPECT_EQ(InnerText(1, 1, 17), "The disk is full.");
  // Drawn marked: not in the box's own colours.
  const StructAnswer& ok = AnswerAt(0, 0, 0);
  EXPECT_EQ(Cell(ok.StartRow, ok.StartColumn + 1).character, 'O');
  EXPECT_NE(Cell(ok.StartRow, ok.StartColumn + 1).attribute, BoxAttribute());
}

TEST_F(ShowCommand, ErrorSheetThatCannotBeShownStillWaits) {
  Start(Adapter::kVga, 2);
  CmdDrawCommandBox();
  QueueScript("x");
  EXPECT_EQ(CmdShowErrorMessage(kNoSuchText), -1);
  EXPECT_EQ(KeysLeft(), 0u);
}

// ---------------------------------------------------------------------------------------------

TEST_F(GetKey, PassesOrdinaryKeysOn) {
  MakeMenu();
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));
  EXPECT_EQ(CmdGetKey(), 'a');
  EXPECT_EQ(HotKeyHit, FALSE);
}

TEST_F(GetKey, HotKeyBacksOutUntilTheNextSheet) {
  MakeMenu();
  Show(texts::YesNo);
  ASSERT_TRUE(machine().keyboard().Type(kAltF));
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));
  EXPECT_EQ(CmdGetKey(), 27);
  EXPECT_EQ(HotKeyHit, TRUE);
  EXPECT_EQ(CmdHotKey(), kAltFCode);
  // Every further read answers Esc at once and leaves the typed key where it is.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CmdGetKey(), 27);
  EXPECT_EQ(BufferedKeys(), 1);

  Start(Adapter::kVga, 2);  // an expert keeps the typed key through the next sheet
  MakeMenu();
  Show(texts::YesNo);
  HotKeyHit = TRUE;
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));
  ASSERT_EQ(CmdShowCommand(texts::YesNo), 1);
  EXPECT_EQ(HotKeyHit, FALSE);
  EXPECT_EQ(CmdGetKey(), 'a');
}

TEST_F(GetKey, FailedShowClearsTheHotKeyToo) {
  HotKeyHit = TRUE;
  EXPECT_EQ(CmdShowCommand(kNoSuchText), -1);
  EXPECT_EQ(HotKeyHit, FALSE);
}

}  // namespace
