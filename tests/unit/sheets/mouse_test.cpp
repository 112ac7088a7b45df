// Sheets with the mouse: a press on an answer chooses it as its key letter does, on a list entry
// points at it, on a text field puts the cursor there, on another question of the section goes
// there; the wheel and the section frame's ends scroll a list; a press on the help box's prompt
// turns the page; a press outside the command box is Esc.
#include "lib/mouse/mouse.h"

#include <string>
#include <vector>

#include "asking_fixture.h"
#include "fake_mouse.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"

namespace {

struct Turn {
  bool prev = false, next = false, section = false, backout = false;
  bool operator==(const Turn&) const = default;
};
void PrintTo(const Turn& t, std::ostream* os) {
  *os << "{prev " << t.prev << ", next " << t.next << ", section " << t.section << ", backout "
      << t.backout << "}";
}
constexpr Turn kNextQuestion = {.next = true};
constexpr Turn kNextSection = {.section = true};
constexpr Turn kBackout = {.section = true, .backout = true};

// The command box spans rows 3 to 21 and columns 5 to 74, frames included.
class SheetMouse : public AskingTest {
 protected:
  void TearDown() override {
    mou::state = {};
    AskingTest::TearDown();
  }
  void UseMouse() {
    mouse_ = std::make_unique<FakeMouse>();
    mouse_->Attach(machine());
    ASSERT_TRUE(MouInit());
  }
  // "R C" of the cell `offset` cells into slot `slot` of question `question` of the section.
  static std::string At(int question, int slot, int offset = 0) {
    const StructAnswer& answer =
        Sheet.Section[CurrentSection].Question[question - 1].Answer[slot - 1];
    return std::to_string(answer.StartRow) + " " + std::to_string(answer.StartColumn + offset);
  }
  static std::string Click(const std::string& at) { return "<click " + at + ">"; }
  Turn Selection() {
    BOOLEAN prev = FALSE, next = FALSE, section = FALSE;
    sheet::AskSelection(&prev, &next, &section);
    return {prev != 0, next != 0, section != 0, Backout != 0};
  }
  Turn String() {
    BOOLEAN prev = FALSE, next = FALSE, section = FALSE;
    sheet::AskString(&prev, &next, &section);
    return {prev != 0, next != 0, section != 0, Backout != 0};
  }
  std::unique_ptr<FakeMouse> mouse_;
};

// The middle question of three: Red, Green, Blue, asked from Green.
TEST_F(SheetMouse, APressOnAnAnswerChoosesItAsItsKeyLetterDoes) {
  struct Case {
    const char* what;
    std::string script;
    int answer;
    Turn turn;
  };
  Start();
  Ask(texts::Questions);
  const int blueWidth = Sheet.Section[0].Question[1].Answer[2].MaxLength;
  const int redWidth = Sheet.Section[0].Question[1].Answer[0].MaxLength;
  const std::vector<Case> cases = {
      {"the first cell of an answer", Click(At(2, 3)), 3, kNextQuestion},
      {"the last cell of an answer", Click(At(2, 3, blueWidth - 1)), 3, kNextQuestion},
      {"the answer already current", Click(At(2, 2, 1)), 2, kNextQuestion},
      {"the cell between two answers is none", Click(At(2, 1, redWidth)) + "<Enter>", 2,
       kNextSection},
      {"the box's frame is inside it", "<click 3 40><click 12 5><click 21 74><Enter>", 2,
       kNextSection},
      {"a release, a drag and the wheel choose nothing",
       "<press L 12 40><move " + At(2, 3) + "><release L " + At(2, 3) + "><wheel 2 " + At(2, 3) +
           "><Enter>",
       2, kNextSection},
      {"outside the box: row 0", "<click 0 40>", 2, kBackout},
      {"outside the box: row 24", "<click 24 40>", 2, kBackout},
      {"outside the box: column 79", "<click 12 79>", 2, kBackout},
      {"outside the box: one left of it", "<click 12 4>", 2, kBackout},
      {"outside the box: one below it", "<click 22 40>", 2, kBackout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Ask(texts::Questions);
    CmdSetQuestion(2);
    CmdSetAnswer(2);
    UseMouse();
    mouse_->Script(c.script);
    EXPECT_EQ(Selection(), c.turn);
    EXPECT_EQ(CmdGetAnswer(), c.answer);
    EXPECT_EQ(sheet::SingleKeySelection, c.turn == kNextQuestion ? TRUE : FALSE);
    // A click is its press and its release: the release of the last is left.
    const bool click = c.script.rfind('<') == c.script.rfind("<click");
    EXPECT_EQ(mouse_->ItemsLeft(), click ? 1u : 0u);
    EXPECT_FALSE(sheet::PointerIsOn);
    EXPECT_TRUE(Slot(c.answer).IsMarked);
    EXPECT_EQ(mouse_->changedWhileShown, 0);
  }
}

TEST_F(SheetMouse, APressOnAVerticalAnswer) {
  Ask(texts::Vertical);
  CmdSetAnswer(2);
  UseMouse();
  mouse_->Script(Click(At(1, 3, 2)));
  EXPECT_EQ(Selection(), kNextQuestion);
  EXPECT_EQ(CmdGetAnswer(), 3);
}

// The section asks Save, Colour, Copies; a press on another question's answer makes that
// question current and chooses the answer there.
TEST_F(SheetMouse, APressOnAnotherQuestionGoesThere) {
  Ask(texts::Questions);
  UseMouse();
  // Two goes on Copies, the last question, which stays current; Blue on Colour goes on to
  // Copies; Up, Up and Right leave No on Save.
  mouse_->Script(Click(At(3, 2)) + Click(At(2, 3)) + "<Up><Up><Right><Enter>");
  CmdAskSection();
  EXPECT_FALSE(Backout);
  EXPECT_EQ(mouse_->ItemsLeft(), 0u);
  CmdSetQuestion(1);
  EXPECT_EQ(CmdGetAnswer(), 2);
  CmdSetQuestion(2);
  EXPECT_EQ(CmdGetAnswer(), 3);
  CmdSetQuestion(3);
  EXPECT_EQ(CmdGetAnswer(), 2);
}

// Name [     ], Mode, Place [     ]: a press on a field puts the cursor on the cell pressed, or
// just after the text; on another question's field it goes there.
TEST_F(SheetMouse, APressOnATextFieldPutsTheCursorThere) {
  struct Case {
    const char* what;
    const char* initial;
    int offset;  // into Name's field
    const char* text;
  } cases[] = {
      {"inside the text", "ABC", 1, "AxBC"},
      {"on the first cell", "ABC", 0, "xABC"},
      {"past the text: just after it", "ABC", 4, "ABCx"},
      {"the last cell of a full field", "ABCDE", 4, "ABCDx"},
      {"one past the field: not on it", "ABC", 5, "xABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Ask(texts::FieldQuestions);
    CmdSetString(Text(c.initial));
    UseMouse();
    mouse_->Script(Click(At(1, 1, c.offset)) + "x");
    ASSERT_TRUE(RunsOutOfKeys([&] { String(); }));
    EXPECT_STREQ(reinterpret_cast<const char*>(Slot(1).AnswerString), c.text);
    EXPECT_TRUE(CursorIsOn);
  }

  Start();
  Ask(texts::FieldQuestions);
  CmdSetString(Text(""));
  CmdSetQuestion(3);
  CmdSetString(Text("AB"));
  CmdSetQuestion(1);
  UseMouse();
  mouse_->Script(Click(At(3, 1, 2)) + "yz" + Click(At(1, 1)) + "w<Enter>");
  CmdAskSection();
  CmdSetQuestion(3);
  EXPECT_STREQ(reinterpret_cast<const char*>(CmdGetString()), "AByz");
  CmdSetQuestion(1);
  EXPECT_STREQ(reinterpret_cast<const char*>(CmdGetString()), "w");
}

TEST_F(SheetMouse, APressOutsideTheBoxWhileEditingIsEsc) {
  Ask(texts::FieldQuestions);
  UseMouse();
  mouse_->Script("a<click 24 79>");
  EXPECT_EQ(String(), kBackout);
}

// Five slots over a list of forty: a press points at an entry, the wheel and the frame's ends
// scroll, the pointer kept on a shown entry.
TEST_F(SheetMouse, ListsPointAndScroll) {
  struct Case {
    const char* what;
    std::string script;
    int first;   // FirstAnswerShown afterwards
    int answer;  // the answer pointed at
  };
  Start();
  Ask(texts::ListSheet);
  const StructSection& section = Sheet.Section[0];
  const std::string top = std::to_string(section.FirstRow) + " 20";
  const std::string bottom = std::to_string(section.LastRow) + " 20";
  const std::vector<Case> cases = {
      {"a press points at an entry and chooses nothing", Click(At(1, 3, 2)), 1, 3},
      {"the wheel down moves the list, the pointer with it off the top", "<wheel 3 12 40>", 4, 4},
      {"the wheel up at the top does nothing", "<wheel -2 12 40>", 1, 1},
      {"the wheel stops at the list's end", "<wheel 100 12 40>", 36, 36},
      {"the pointer stays on its entry while it is shown", Click(At(1, 5)) + "<wheel 2 12 40>", 3,
       5},
      {"and back up", "<wheel 6 12 40><wheel -4 12 40>", 3, 7},
      {"the frame's bottom end scrolls down one, its top end up one",
       "<click " + bottom + "><click " + bottom + "><click " + top + ">", 2, 3},
      {"a pointed entry scrolled out comes along", Click(At(1, 2)) + "<wheel 4 12 40>", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Ask(texts::ListSheet);
    CmdSetList(MakeList(40));
    UseMouse();
    mouse_->Script(c.script);
    ASSERT_TRUE(RunsOutOfKeys([&] { Selection(); }));
    EXPECT_EQ(sheet::Question().FirstAnswerShown, c.first);
    EXPECT_EQ(CmdGetAnswer(), c.answer);
    const int slot = c.answer - c.first + 1;
    EXPECT_EQ(Shown(slot),
              "\x10"
              "Entry " +
                  std::to_string(c.answer) + std::string(c.answer < 10 ? 3 : 2, ' '));
    EXPECT_EQ(Shown(1).substr(1, 8),
              "Entry " + std::to_string(c.first) + (c.first < 10 ? " " : ""));
    EXPECT_EQ(mouse_->changedWhileShown, 0);
  }

  // A slot below a short list's end is no entry.
  Start();
  Ask(texts::ListSheet);
  CmdSetList(MakeList(3));
  UseMouse();
  mouse_->Script(Click(At(1, 4)) + "<wheel 1 12 40><Enter>");
  EXPECT_EQ(Selection(), kNextSection);
  EXPECT_EQ(CmdGetAnswer(), 1);
}

// The help box spans rows 5 to 15 and columns 10 to 69; its prompt stands on row 14 from
// column 12 to 40.
TEST_F(SheetMouse, APressOnTheHelpPromptTurnsThePage) {
  struct Case {
    const char* what;
    const char* script;
    size_t left;  // script items not read
  } cases[] = {
      {"the prompt's first and last cell turn a page each", "<click 14 12><click 14 40> x", 1},
      {"beside the prompt, in the box, nothing", "<click 14 11><click 14 41><click 6 30>   x", 1},
      {"a release on the prompt is no press", "<press L 10 30><release L 14 20>   x", 1},
      {"a press outside the box ends the help, its release unread", "<click 16 30>x", 2},
      {"so does one on row 0", "<click 0 0>x", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Show(texts::YesNo);
    const std::vector<CellValue> before = Screen();
    UseMouse();
    mouse_->Script(c.script);
    EXPECT_EQ(CmdShowHelp(texts::HelpTwenty), 1);
    EXPECT_FALSE(HelpBoxShown);
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(mouse_->ItemsLeft(), c.left);
    EXPECT_EQ(mouse_->changedWhileShown, 0);
  }
}

TEST_F(SheetMouse, AnErrorSheetWaitsForAPressNotTheReleaseOfTheClickBefore) {
  Start();
  UseMouse();
  CmdDrawCommandBox();
  mouse_->Script("<release L 10 10><move 11 11><press L 12 12>x");
  EXPECT_EQ(CmdShowErrorMessage(texts::ErrorSheet), -1);
  EXPECT_EQ(mouse_->ItemsLeft(), 1u);
}

}  // namespace
