// MenuDo with the mouse: a press on a title drops its box, a release on an option chooses it,
// a press outside the bar and the box is Esc, a drag along the bar moves between the boxes;
// the choices, and the screen at the waits, on a colour and a monochrome display.
#include "lib/mouse/mouse.h"

#include <string>

#include "fake_mouse.h"
#include "menu_fixture.h"

namespace {

// The standard bar: File on columns 0 to 7 (box rows 1 to 6: Open row 2, Save 3, the separator
// 4, Quit 5; options on columns 1 to 6), Edit on 8 to 15 (Cut, Copy, Paste on rows 2 to 4,
// columns 9 to 15), Help on 16 to 23 (About on row 2, columns 17 to 23).
class MenuMouse : public MenuTest, public testing::WithParamInterface<Adapter> {
 protected:
  Choice Run(const char* script, bool expert = false) {
    Begin(GetParam());
    BuildStandard();
    MenuSetUserStyle(expert ? 2 : 1);
    MenuSetActiveIndex(1);
    MenuStart();
    mouse_ = std::make_unique<FakeMouse>();
    UseMouse(*mouse_);
    mouse_->Script(script);
    return Do();
  }
  std::unique_ptr<FakeMouse> mouse_;
};

TEST_P(MenuMouse, ClicksAndTheChoiceTheyMake) {
  struct Case {
    const char* what;
    bool expert;
    const char* script;
    int16_t menu, option;
    size_t left = 0;  // the release of a click whose press chose
  } cases[] = {
      {"a click on a title drops its box, one on an option chooses it", false,
       "<click 0 2><click 2 3>", 1, 1},
      {"another menu's option", false, "<click 0 10><click 4 10>", 2, 3},
      {"expert: a click on an option chooses it as well", true, "<click 0 10><click 3 12>", 2, 2},
      {"expert: a click on a one-option menu chooses it", true, "<click 0 18>", 3, 1, 1},
      {"novice: a one-option menu drops its box", false, "<click 0 18><click 2 18>", 3, 1},
      {"the title's field from its first column to its last", false,
       "<click 0 7><click 0 8><click 0 15><click 0 16><click 0 23><click 2 23>", 3, 1},
      {"the bar past the last title does nothing", false, "<click 0 24><click 0 79><down><enter>",
       1, 1},
      {"an option's last column", false, "<click 0 2><click 3 6>", 1, 2},
      {"an option's first column", false, "<click 0 2><click 3 1>", 1, 2},
      {"the box's frame and separator do nothing", false,
       "<click 0 2><click 3 0><click 3 7><click 1 9><click 4 3><click 6 3><enter>", 1, 1},
      {"a click outside the bar and the box goes back as Esc", false,
       "<click 0 2><click 12 40><right><down><enter>", 2, 1},
      {"so does one in the corners of the screen", false,
       "<click 0 2><click 24 79><right><click 0 2><click 24 0><right><down><enter>", 2, 1},
      {"outside with no box down does nothing", false, "<click 24 79><click 12 0><enter><enter>", 1,
       1},
      {"a click on another title while a box is down drops that one", false,
       "<click 0 2><click 0 10><click 3 10>", 2, 2},
      {"a drag along the bar moves between the boxes", false,
       "<press L 0 2><move 0 10><move 0 18><release L 2 18>", 3, 1},
      {"a drag down into the box and a release on an option", false,
       "<press L 0 2><move 2 3><move 3 3><release L 3 3>", 1, 2},
      {"a release off the box chooses nothing", false,
       "<press L 0 2><move 3 3><release L 12 40><enter>", 1, 2},
      {"keys go on as before after clicks", false, "<click 0 2><down><down><enter>", 1, 4},
      {"a hot key in a box dropped by a click", false, "<click 0 2><f6>", 2, 2},
      {"two clicks that come and go between two polls are not seen", false,
       "<click 0 2><&><click 3 3><down><enter>", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Choice choice = Run(c.script, c.expert);
    ASSERT_TRUE(choice.finished) << "it asked for more after " << c.script;
    EXPECT_EQ(choice.menu, c.menu);
    EXPECT_EQ(choice.option, c.option);
    EXPECT_EQ(mouse_->ItemsLeft(), c.left) << "the choice came before the end of the script";
    EXPECT_EQ(mouse_->changedWhileShown, 0);
    MenuEnd();
    MenuTerm();
  }
}

TEST_P(MenuMouse, TheScreenAtEachWaitOfADragAlongTheBar) {
  Run("<press L 0 2><move 0 10><move 0 18><release L 12 40><click 12 40>");
  // Waits: before the press, after it (File's box), after each move, after the release, after
  // the click's press; then the one after its release that found the script done.
  ASSERT_EQ(Waits().size(), 6u);
  const Wait& file = Waits()[1];
  EXPECT_EQ(file.Text(2, 0, 8), "\xB3 Open \xB3");
  const Wait& edit = Waits()[2];
  EXPECT_EQ(edit.Text(2, 0, 8), std::string(8, ' ')) << "File's box is given back";
  EXPECT_EQ(edit.Text(2, 8, 9), "\xB3 Cut   \xB3");
  const Wait& help = Waits()[3];
  EXPECT_EQ(help.Text(2, 8, 8), std::string(8, ' '));
  EXPECT_EQ(help.Text(2, 16, 9), "\xB3 About \xB3");
  // The highlight is on the box's first option, and the title of the box down is the one
  // the pointer is on.
  const bool mono = GetParam() == Adapter::kMonochrome;
  EXPECT_EQ(help.Attribute(2, 17), mono ? 0x78 : 0x0F);
  EXPECT_EQ(help.Text(0, 16, 8), mono ? "  Help  " : "\xDA Help \xBF");
  EXPECT_EQ(mouse_->changedWhileShown, 0);
  // A release outside leaves the box down; the click outside goes back to the bar, which lies
  // as before the first press, on Help.
  EXPECT_EQ(Waits()[4].Text(2, 16, 9), "\xB3 About \xB3");
  EXPECT_EQ(Text(0, 0, 24), "  File    Edit   \x10Help\x11 ");
  for (int row = 1; row < 8; ++row) EXPECT_EQ(Text(row, 0, 30), std::string(30, ' ')) << row;
}

std::string DisplayName(const testing::TestParamInfo<Adapter>& param) {
  return AdapterName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Displays, MenuMouse, testing::Values(Adapter::kVga, Adapter::kMonochrome),
                         DisplayName);

}  // namespace
