// MenuDo: the bar and the box as a state machine driven by keys, the choice it returns, the
// screen at each key it waits for, and what it leaves behind.
#include <string>
#include <vector>

#include "lib/keyboard/macro_state.h"
#include "lib/keyboard/macros.h"
#include "lib/windows/window_table.h"
#include "menu_fixture.h"
#include "runtime/runtime.h"

namespace {

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

const std::string kB3 = "\xB3", kC4 = "\xC4", kDA = "\xDA", kBF = "\xBF", kC0 = "\xC0",
                  kD9 = "\xD9";

class MenuInteraction : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Begin(Adapter::kVga);
  }
};

// One row of the state machine per case, on the standard bar: File (Open, Save, a separator,
// Quit), Edit (Cut, Copy, Paste), Help (About).
TEST_F(MenuInteraction, KeysAndTheChoiceTheyMake) {
  struct Case {
    const char* what;
    bool expert;
    int16_t start;  // MenuSetActiveIndex
    const char* keys;
    int16_t menu, option;
  } cases[] = {
      {"Down drops the box, Enter chooses", false, 1, "<down><enter>", 1, 1},
      {"Enter drops the box as well", false, 1, "<enter><enter>", 1, 1},
      {"grey Down and grey Enter", false, 1, "<grey-down><grey-down><grey-enter>", 1, 2},
      {"Right selects the next title", false, 1, "<right><down><enter>", 2, 1},
      {"Right on the last title wraps to the first", false, 3, "<right><down><enter>", 1, 1},
      {"Left on the first title wraps to the last", false, 1, "<left><down><enter>", 3, 1},
      {"grey Right and grey Left", false, 1, "<grey-right><grey-right><grey-left><down><enter>", 2,
       1},
      {"Down steps over the separator", false, 1, "<down><down><down><enter>", 1, 4},
      {"Up steps back over it", false, 1, "<down><down><down><up><enter>", 1, 2},
      {"grey Up", false, 1, "<down><grey-down><grey-down><grey-up><enter>", 1, 2},
      {"Down on the last option stays", false, 1, "<down><down><down><down><down><enter>", 1, 4},
      {"Up on the first option returns to the bar", false, 1, "<down><up><right><down><enter>", 2,
       1},
      {"Esc returns to the bar on the same title, the box opens on its first option again", false,
       1, "<down><down><esc><down><enter>", 1, 1},
      {"Esc and Up on the bar do nothing", false, 1, "<esc><up><esc><down><enter>", 1, 1},
      {"Left and Right in a box do nothing", false, 1, "<down><down><right><left><enter>", 1, 2},
      {"novice: a selection key moves the highlight", false, 1, "<down>q<enter>", 1, 4},
      {"novice: in either case", false, 1, "<down>Q<down><up><enter>", 1, 2},
      {"a key no option has leaves the highlight", false, 1, "<down><down>z<enter>", 1, 2},
      {"novice: a one-option menu drops its box", false, 3, "<enter><enter>", 3, 1},
      {"a first letter drops that menu's box", false, 1, "e<down><enter>", 2, 2},
      {"a first letter in upper case", false, 1, "H<enter>", 3, 1},
      {"a letter no title begins with does nothing", false, 2, "x<down><enter>", 2, 1},
      {"a hot key on the bar", false, 1, "<f3>", 1, 2},
      {"a hot key of another menu on the bar", false, 1, "<f1>", 3, 1},
      {"a hot key in the box of another menu", false, 1, "<down><f6>", 2, 2},
      {"a hot key in its own menu's box", false, 1, "<down><alt-x>", 1, 4},
      {"expert: a selection key chooses at once", true, 1, "<down>q", 1, 4},
      {"expert: the first option with the key wins", true, 2, "<down>c", 2, 1},
      {"expert: arrows and Enter as in the novice style", true, 1, "<down><down><enter>", 1, 2},
      {"expert: Enter on a one-option menu chooses it", true, 3, "<enter>", 3, 1},
      {"expert: so does its first letter", true, 1, "h", 3, 1},
      {"MenuSetActiveIndex chooses the first title", false, 2, "<enter><enter>", 2, 1},
      {"an active index past the last menu starts on the last", false, 9, "<enter><enter>", 3, 1},
      {"an active index 0 starts on the first", false, 0, "<enter><enter>", 1, 1},
      {"a negative active index starts on the first", false, -30, "<enter><enter>", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Adapter::kVga);
    BuildStandard();
    MenuSetUserStyle(c.expert ? 2 : 1);
    MenuSetActiveIndex(c.start);
    MenuStart();
    QueueScript(c.keys);
    const Choice choice = Do();
    ASSERT_TRUE(choice.finished) << "it asked for a key after " << c.keys;
    EXPECT_EQ(choice.menu, c.menu);
    EXPECT_EQ(choice.option, c.option);
    EXPECT_EQ(KeysLeft(), 0u) << "the choice came before the last key";
    EXPECT_EQ(MenuActiveIndex(), c.menu);
    EXPECT_EQ(MenuActiveOption(), c.option);
    MenuEnd();
    MenuTerm();
  }
}

TEST_F(MenuInteraction, WithoutMenusItReturnsAtOnce) {
  QueueScript("<enter>");
  ScnCurOff();
  const Choice choice = Do();
  EXPECT_TRUE(choice.finished);
  EXPECT_EQ(choice.menu, -99) << "left as it was";
  EXPECT_EQ(choice.option, -99);
  EXPECT_EQ(KeysLeft(), 1u) << "no key was read";
  EXPECT_TRUE(CursorIsOn);
}

TEST_F(MenuInteraction, TheCursorIsOffWhileItReadsKeysAndOnAfterwards) {
  BuildStandard();
  MenuStart();
  ScnCurOn();
  QueueScript("<right><down><down><esc><left><enter><enter>");
  ASSERT_TRUE(Do().finished);
  ASSERT_EQ(Waits().size(), 7u);
  for (size_t i = 0; i < Waits().size(); ++i) EXPECT_FALSE(Waits()[i].cursorOn) << i;
  EXPECT_TRUE(CursorIsOn);
  MenuEnd();
}

TEST_F(MenuInteraction, TheNextRunStartsWhereTheLastEnded) {
  BuildStandard();
  MenuStart();
  QueueScript("<right><down><down><enter>");
  Choice choice = Do();
  EXPECT_EQ(choice.menu, 2);
  EXPECT_EQ(choice.option, 2);
  QueueScript("<enter><enter>");
  choice = Do();
  EXPECT_EQ(choice.menu, 2) << "on the title of the last choice";
  EXPECT_EQ(choice.option, 1) << "the box opens on its first option, not the last choice";
  MenuEnd();
}

// The highlight when the box closes is the menu's last answer, unless the box was left upwards.
TEST_F(MenuInteraction, TheLastAnswerIsTheHighlightOfABoxNotLeftUpwards) {
  BuildStandard();
  MenuStart();
  struct Step {
    const char* keys;
    int16_t fileLastAnswer;
  } steps[] = {
      {"<down><down><enter>", 1},                   // Enter
      {"<down><down><down><esc><f1>", 1},           // Esc
      {"<left><left><down><down><up><up><f1>", 1},  // Up on the first option
      {"<left><left><down><down><down><f6>", 3},    // a hot key of another menu
      {"<left><down><enter>", 0},
  };
  for (const Step& step : steps) {
    QueueScript(step.keys);
    ASSERT_TRUE(Do().finished) << step.keys;
    EXPECT_EQ(pullDownMenus[0]->lastAnswer, step.fileLastAnswer) << step.keys;
  }
  EXPECT_EQ(pullDownMenus[1]->lastAnswer, 0) << "Edit's box never opened";
  MenuEnd();
}

TEST_F(MenuInteraction, AHotKeyInABoxShowsItsOwnMenuSelected) {
  FillPattern();
  BuildStandard();
  MenuStart();
  QueueScript("<down><down><f1>");
  const Choice choice = Do();
  EXPECT_EQ(choice.menu, 3);
  EXPECT_EQ(choice.option, 1);
  EXPECT_EQ(Text(0, 0, 24), "  File    Edit   \x10Help\x11 ");
  for (int row = 1; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(Cell(row, column), PatternCell(row, column)) << row << "," << column;
    }
  }
  MenuEnd();
}

TEST_F(MenuInteraction, APendingStyleChangeIsCarriedOutFirst) {
  BuildStandard();
  kbd::StyleChngPending = TRUE;
  kbd::OldStyle = 2;
  MenuStart();
  QueueScript("<down>q");
  const Choice choice = Do();
  EXPECT_TRUE(choice.finished) << "the expert style chose Quit at once";
  EXPECT_EQ(choice.option, 4);
  EXPECT_EQ(menuExpertUser, 1);
  EXPECT_EQ(CmdGetCmdStyle(), 2);
  EXPECT_FALSE(KbdStyleChngPending());
  MenuEnd();
  CmdSetCmdStyle(1);
}

// Menus with nothing to choose: Down and Enter leave the bar as it is.
TEST_F(MenuInteraction, AMenuWithoutAnOrdinaryOptionDropsNoBox) {
  FillPattern();
  Build({{"Empty", {}}, {"Lines", {{"---"}, {"------"}}}, {"File", {{"Open"}}}});
  MenuStart();
  QueueScript("<down><enter><right><down><enter><right><down><enter>");
  const Choice choice = Do();
  EXPECT_EQ(choice.menu, 3);
  EXPECT_EQ(choice.option, 1);
  ASSERT_EQ(Waits().size(), 8u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(Waits()[i].Text(1, 0, 30), RowText(1).substr(0, 30)) << "no box before key " << i;
  }
  MenuEnd();
}

// Where separators stand at the ends of a box or two in a row, the highlight still moves only
// between ordinary options and never leaves the box.
TEST_F(MenuInteraction, SeparatorsAtTheEndsAndInARow) {
  struct Case {
    const char* what;
    std::vector<OptionDef> options;
    bool expert;
    const char* keys;
    int16_t option;
  } cases[] = {
      {"a separator first: the box opens on the option after it",
       {{"---"}, {"Alpha"}, {"Beta"}},
       false,
       "<down><enter>",
       2},
      {"Up on the first ordinary option returns to the bar",
       {{"---"}, {"Alpha"}, {"Beta"}},
       false,
       "<down><up><down><down><enter>",
       3},
      {"a separator last: Down on the option before it stays",
       {{"Alpha"}, {"Beta"}, {"---"}},
       false,
       "<down><down><down><down><enter>",
       2},
      {"two in a row are stepped over together",
       {{"Alpha"}, {"---"}, {"---"}, {"Beta"}},
       false,
       "<down><down><enter>",
       4},
      {"and back", {{"Alpha"}, {"---"}, {"---"}, {"Beta"}}, false, "<down><down><up><enter>", 1},
      {"the hyphen is no selection key",
       {{"Alpha"}, {"---"}, {"Beta"}},
       false,
       "<down><down>-<enter>",
       3},
      {"not in the expert style either",
       {{"Alpha"}, {"---"}, {"Beta"}},
       true,
       "<down>-<down><enter>",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Adapter::kVga);
    FillPattern();
    Build({{"Menu", c.options}});
    MenuSetUserStyle(c.expert ? 2 : 1);
    MenuStart();
    QueueScript(c.keys);
    const Choice choice = Do();
    ASSERT_TRUE(choice.finished);
    EXPECT_EQ(choice.option, c.option);
    EXPECT_EQ(KeysLeft(), 0u);
    // No screen ever showed a separator highlighted.
    for (size_t w = 0; w < Waits().size(); ++w) {
      for (size_t o = 0; o < c.options.size(); ++o) {
        if (std::string(c.options[o].text).rfind("---", 0) != 0) continue;
        EXPECT_NE(Waits()[w].Attribute(static_cast<int>(o) + 2, 1), 0x0F) << w << "," << o;
      }
    }
    MenuEnd();
    MenuTerm();
  }
}

TEST_F(MenuInteraction, SelectionKeysOfTheOptions) {
  Build({{"Menu", {{"Open"}, {"Save As"}, {"eXit"}, {"2 copies"}, {"   "}, {"---"}}}});
  struct Case {
    int16_t key;
    int16_t answer;  // -1: no match, the answer stays
  } cases[] = {
      {'o', 0},         {'O', 0},  {'s', 1}, {'S', 1}, {'e', 2},
      {'E', 2},         {'x', -1}, {'2', 3}, {339, 1},  // Grey Delete: its low byte is an S
      {1024 + 'S', 1},  {18, -1},                       // an arrow is compared as it is
      {'-', -1},                                        // separators have no key
      {1024 + 255, -1},                                 // a text of blanks has none either
      {' ', -1},
  };
  for (const Case& c : cases) {
    int16_t answer = 4;
    BOOLEAN matched = 2;
    menu::SetKeySelection(0, &answer, c.key, &matched);
    EXPECT_EQ(matched, c.answer >= 0 ? TRUE : FALSE) << c.key;
    EXPECT_EQ(answer, c.answer >= 0 ? c.answer : 4) << c.key;
  }
}

TEST_F(MenuInteraction, TitlesByTheirFirstLetter) {
  Build({{"File", {}}, {"Edit", {}}, {"Format", {}}, {"help", {}}, {"Setup", {}}, {"", {}}});
  struct Case {
    int16_t current;
    int16_t key;
    int16_t found;  // -1: nothing found, neither changes
  } cases[] = {
      {1, 'f', 2},  // rightwards from the current title first
      {2, 'f', 2},  // the current title wins
      {3, 'F', 0},  // then from the first title
      {0, 'h', 3},  // a title in lower case
      {4, 'e', 1},  {1, 'e', 1},  {0, 's', 4}, {0, 339, 4},  // Grey Delete acts as S
      {5, 's', 4},                 // from a title without a first character
      {4, 'x', -1}, {0, 256, -1},  // a low byte of 0 finds no empty title
  };
  for (const Case& c : cases) {
    int16_t index = c.current;
    int16_t key = c.key;
    menu::TitleSingleKey(&index, &key);
    EXPECT_EQ(index, c.found >= 0 ? c.found : c.current) << c.current << " " << c.key;
    EXPECT_EQ(key, c.found >= 0 ? 4 : c.key) << c.current << " " << c.key;
  }
}

// Without memory to save what a box would cover, the box is not dropped: it could not be taken
// away again. The bar goes on as after Esc, what the application drew stays at every key, and a
// hot key still chooses.
TEST_F(MenuInteraction, WithoutMemoryForTheBoxNoBoxIsDropped) {
  struct Case {
    const char* what;
    int successes;
  } cases[] = {{"no window record", 0}, {"no saved cells", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Adapter::kVga);
    FillPattern();
    BuildStandard();
    MenuStart();
    const size_t free = LargestBlock();
    rt::FailAllocationsAfter(c.successes);
    QueueScript("<down><enter><esc><right><down><left><f3>");
    const Choice choice = Do();
    rt::FailAllocationsAfter(-1);
    EXPECT_TRUE(choice.finished);
    EXPECT_EQ(choice.menu, 1);
    EXPECT_EQ(choice.option, 2) << "Save, by its hot key";
    ASSERT_FALSE(Waits().empty());
    for (size_t w = 0; w < Waits().size(); ++w) {
      // Below the bar, where the File and Edit boxes would drop.
      for (int row = 1; row <= 7; ++row) {
        for (int column = 0; column < 24; ++column) {
          const CellValue drawn = PatternCell(row, column);
          ASSERT_EQ(Waits()[w].Text(row, column, 1)[0], static_cast<char>(drawn.character))
              << "wait " << w << " row " << row << " column " << column;
          ASSERT_EQ(Waits()[w].Attribute(row, column), drawn.attribute)
              << "wait " << w << " row " << row << " column " << column;
        }
      }
    }
    EXPECT_TRUE(rt::HeapIsSound());
    EXPECT_EQ(LargestBlock(), free);
    for (WindowSpecifier slot = 1; slot < kWindowSlots; ++slot) EXPECT_EQ(windows[slot], nullptr);
    MenuEnd();
    MenuTerm();
  }
}

TEST_F(MenuInteraction, WithoutMemoryForTheBarsWindowTheBarStaysAfterEnd) {
  FillPattern();
  BuildStandard();
  rt::FailAllocationsAfter(0);
  MenuStart();
  rt::FailAllocationsAfter(-1);
  EXPECT_EQ(menuOptionsWindow, menu::kNoWindow);
  EXPECT_EQ(Text(0, 0, 8), "  File  ");
  MenuEnd();
  EXPECT_EQ(Text(0, 0, 8), "  File  ");
  EXPECT_TRUE(CursorIsOn);
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(rt::HeapIsSound());
}

// The bar and a dropped box, cell by cell, at every key MenuDo waits for.
class MenuLooks : public MenuLookTest {};

TEST_P(MenuLooks, TheBarAndTheBoxAtEachKey) {
  const Look& look = GetParam();
  FillPattern();
  BuildStandard();
  MenuStart();
  QueueScript("<down><down><esc><f1>");
  const Choice choice = Do();
  ASSERT_TRUE(choice.finished);
  EXPECT_EQ(choice.menu, 3);
  ASSERT_EQ(Waits().size(), 4u);

  auto expectAttributes = [](const Wait& wait, int row, int column, int length, uint8_t attribute,
                             const char* what) {
    for (int i = 0; i < length; ++i) {
      EXPECT_EQ(wait.Attribute(row, column + i), attribute)
          << what << " " << row << "," << column + i;
    }
  };
  auto expectPattern = [this](const Wait& wait, int top, int left, int bottom, int right,
                              const char* what) {
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        const CellValue expected = PatternCell(row, column);
        ASSERT_EQ(wait.Text(row, column, 1)[0], static_cast<char>(expected.character))
            << what << " " << row << "," << column;
        ASSERT_EQ(wait.Attribute(row, column), expected.attribute)
            << what << " " << row << "," << column;
      }
    }
  };

  // On the bar: File selected.
  const Wait& bar = Waits()[0];
  EXPECT_EQ(bar.Text(0, 0, 24),
            " \x10"
            "File\x11   Edit    Help  ");
  EXPECT_EQ(bar.Text(0, 24, 56), Blanks(56));
  expectAttributes(bar, 0, 0, 80, look.bar, "bar");
  expectPattern(bar, 1, 0, 24, 79, "under the bar");

  // The box down, on Open; then on Save.
  const std::string corner0 = look.corners ? kDA : " ";
  const std::string corner1 = look.corners ? kBF : " ";
  for (int w = 1; w <= 2; ++w) {
    const Wait& box = Waits()[w];
    EXPECT_EQ(box.Text(0, 0, 16), corner0 + " File " + corner1 + "  Edit  ") << w;
    expectAttributes(box, 0, 0, 8, look.bar, "title");
    EXPECT_EQ(box.Text(1, 0, 9), kB3 + Blanks(6) + kC0 + kBF) << w;
    EXPECT_EQ(box.Text(2, 0, 8), kB3 + " Open " + kB3) << w;
    EXPECT_EQ(box.Text(3, 0, 8), kB3 + " Save " + kB3) << w;
    EXPECT_EQ(box.Text(4, 0, 8), kB3 + " ---- " + kB3) << w;
    EXPECT_EQ(box.Text(5, 0, 8), kB3 + " Quit " + kB3) << w;
    EXPECT_EQ(box.Text(6, 0, 8), kC0 + std::string(6, '\xC4') + kD9) << w;
    expectAttributes(box, 1, 0, 9, look.box, "top edge");
    for (int row = 2; row <= 5; ++row) {
      const bool current = row == w + 1;
      expectAttributes(box, row, 0, 1, look.box, "left side");
      expectAttributes(box, row, 1, 6, current ? look.highlight : look.box, "option");
      expectAttributes(box, row, 7, 1, look.box, "right side");
    }
    expectAttributes(box, 6, 0, 8, look.box, "bottom edge");
    expectPattern(box, 1, 9, 24, 79, "right of the box");
    expectPattern(box, 2, 8, 6, 8, "right of the box");
    expectPattern(box, 7, 0, 24, 8, "below the box");
  }

  // Esc: the box is gone, what it covered is back, File is selected.
  const Wait& back = Waits()[3];
  EXPECT_EQ(back.Text(0, 0, 24),
            " \x10"
            "File\x11   Edit    Help  ");
  expectAttributes(back, 0, 0, 80, look.bar, "bar");
  expectPattern(back, 1, 0, 24, 79, "under the closed box");

  // F1: Help selected, File not; then the bar goes and the row comes back.
  EXPECT_EQ(Text(0, 0, 24), "  File    Edit   \x10Help\x11 ");
  EXPECT_EQ(AttributeMask, look.box) << "MenuDo ends in the normal colours";
  MenuEnd();
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(Cell(0, column), PatternCell(0, column)) << column;
  }
  EXPECT_EQ(AttributeMask, look.afterEnd);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Looks, MenuLooks, testing::ValuesIn(kLooks), LookName);
