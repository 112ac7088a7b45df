// The menu records: layout on the bar, box widths, the limits, hot keys, the style, the active
// indexes, running out of memory and releasing everything.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "runtime/runtime.h"
#include "tests/support/test_text.h"

namespace {

using test_text::U;

class MenuModel : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Begin(Adapter::kVga);
  }

  MenuSpecifier Create(const char* title, BOOLEAN* ok) {
    MenuSpecifier index = -1;
    MenuCreate(U(title), &index, ok);
    return index;
  }

  BOOLEAN Option(MenuSpecifier index, const char* text, int16_t hotKey = 0) {
    BOOLEAN ok = 2;
    MenuOption(index, U(text), hotKey, &ok);
    return ok;
  }
};

TEST_F(MenuModel, InitEmptiesEverything) {
  Build({{"File", {{"Open", 1}}}});
  menuExpertUser = 1;
  MenuSetActiveIndex(3);
  MenuSetActiveOption(4);
  MenuTerm();
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  EXPECT_TRUE(ok);
  for (Menu* slot : pullDownMenus) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(totalTitleWidth, -1);
  EXPECT_EQ(menuCount, 0);
  EXPECT_EQ(menuExpertUser, 0);
  EXPECT_EQ(MenuActiveIndex(), 1);
  EXPECT_EQ(MenuActiveOption(), 1);
}

TEST_F(MenuModel, TitlesTakeFieldsOfTheirLengthPlusFourFromColumnZero) {
  BOOLEAN ok = FALSE;
  EXPECT_EQ(Create("File", &ok), 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Create("Edit", &ok), 2);
  EXPECT_EQ(Create("Options", &ok), 3);
  EXPECT_EQ(menuCount, 3);
  EXPECT_EQ(totalTitleWidth, 4 + 4 + 4 + 4 + 7 + 4 - 1);
  const int16_t columns[] = {0, 8, 16};
  for (int m = 0; m < 3; ++m) {
    const Menu* menu = pullDownMenus[m];
    EXPECT_EQ(menu->row, 0);
    EXPECT_EQ(menu->column, columns[m]) << m;
    EXPECT_EQ(menu->optionCount, 0);
    EXPECT_EQ(menu->lastAnswer, 0);
  }
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pullDownMenus[2]->title)), "Options");
  EXPECT_EQ(pullDownMenus[2]->width, 7);
}

TEST_F(MenuModel, TheTitleIsACopy) {
  char title[] = "File";
  BOOLEAN ok = FALSE;
  Create(title, &ok);
  title[0] = 'X';
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pullDownMenus[0]->title)), "File");
}

TEST_F(MenuModel, WidthIsTheTitleOrTheLongestOptionPlusTwo) {
  struct Case {
    const char* title;
    std::vector<const char*> options;
    int16_t width;
  } cases[] = {
      {"File", {}, 4},
      {"File", {"Open", "Save as"}, 9},
      {"File", {"Save as", "Open"}, 9},
      {"File", {"Ok"}, 4},   // 2 + 2 is the title's length
      {"File", {"Yes"}, 5},  // one past it
      {"Preferences", {"On", "Off"}, 11},
  };
  for (const Case& c : cases) {
    BOOLEAN ok = FALSE;
    MenuInit(&ok);
    const MenuSpecifier index = Create(c.title, &ok);
    for (const char* option : c.options) EXPECT_TRUE(Option(index, option));
    EXPECT_EQ(pullDownMenus[0]->width, c.width) << c.title << " with " << c.options.size();
    MenuTerm();
  }
}

TEST_F(MenuModel, TenMenusAndNoEleventh) {
  BOOLEAN ok = FALSE;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(Create("M", &ok), i);
    EXPECT_TRUE(ok) << i;
  }
  const int16_t width = totalTitleWidth;
  const size_t free = LargestBlock();
  EXPECT_EQ(Create("Eleventh", &ok), 10);
  EXPECT_FALSE(ok);
  EXPECT_EQ(menuCount, 10);
  EXPECT_EQ(totalTitleWidth, width);
  EXPECT_EQ(LargestBlock(), free) << "nothing was allocated";
}

TEST_F(MenuModel, FifteenOptionsAndNoSixteenth) {
  BOOLEAN ok = FALSE;
  const MenuSpecifier index = Create("File", &ok);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(Option(index, "Option", static_cast<int16_t>(i + 1)));
  EXPECT_FALSE(Option(index, "A much longer sixteenth", 99));
  const Menu* menu = pullDownMenus[0];
  EXPECT_EQ(menu->optionCount, 15);
  EXPECT_EQ(menu->options[15], nullptr);
  EXPECT_EQ(menu->hotKeys[15], 0);
  EXPECT_EQ(menu->width, 8) << "the refused option does not widen the box";
  EXPECT_FALSE(MenuIsHotKey(99));
}

TEST_F(MenuModel, OptionsAreCopiedInOrderWithTheirHotKeys) {
  char text[] = "Open";
  BOOLEAN ok = FALSE;
  const MenuSpecifier index = Create("File", &ok);
  EXPECT_TRUE(Option(index, text, 300));
  text[0] = 'X';
  EXPECT_TRUE(Option(index, "---", 0));
  const Menu* menu = pullDownMenus[0];
  EXPECT_EQ(std::string(reinterpret_cast<char*>(menu->options[0])), "Open");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(menu->options[1])), "---");
  EXPECT_EQ(menu->hotKeys[0], 300);
  EXPECT_EQ(menu->optionCount, 2) << "a separator counts as an option";
  EXPECT_EQ(menu->options[2], nullptr);
}

TEST_F(MenuModel, AnEmptyOptionIsRefused) {
  BOOLEAN ok = FALSE;
  const MenuSpecifier index = Create("File", &ok);
  const size_t free = LargestBlock();
  EXPECT_FALSE(Option(index, "", 5));
  EXPECT_EQ(pullDownMenus[0]->optionCount, 0);
  EXPECT_FALSE(MenuIsHotKey(5));
  EXPECT_EQ(LargestBlock(), free);
}

// A number MenuCreate never returned must not reach a record, a free slot or memory past the
// table.
TEST_F(MenuModel, AnOptionForAMenuNeverMadeChangesNothing) {
  Build({{"File", {}}, {"Edit", {}}});
  const size_t free = LargestBlock();
  for (MenuSpecifier index : std::initializer_list<MenuSpecifier>{0, -1, 3, 10, 11, 300}) {
    EXPECT_FALSE(Option(index, "Open", 7)) << index;
  }
  EXPECT_EQ(pullDownMenus[0]->optionCount, 0);
  EXPECT_EQ(pullDownMenus[1]->optionCount, 0);
  for (int slot = 2; slot < kMenuSlots; ++slot) EXPECT_EQ(pullDownMenus[slot], nullptr);
  EXPECT_FALSE(MenuIsHotKey(7));
  EXPECT_EQ(LargestBlock(), free);
  EXPECT_TRUE(rt::HeapIsSound());
}

TEST_F(MenuModel, TheFirstHotKeyInMenuThenOptionOrderWins) {
  Build({{"File", {{"Open", 500}, {"Save", 600}, {"Close", 600}}},
         {"Edit", {{"Cut", 700}}},
         {"Help", {{"About", 700}, {"Index", 500}}}});
  struct Case {
    int16_t hotKey;
    int16_t menu, option;
  } cases[] = {
      {500, 1, 1},  // menu 1 before menu 3
      {600, 1, 2},  // earlier in the same menu
      {700, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(MenuIsHotKey(c.hotKey)) << c.hotKey;
    int16_t index = 0;
    int16_t answer = 0;
    MenuMapHotKey(c.hotKey, &index, &answer);
    EXPECT_EQ(index, c.menu) << c.hotKey;
    EXPECT_EQ(answer, c.option) << c.hotKey;
    index = -5;
    answer = -5;
    menu::MapHotKey(c.hotKey, &index, &answer);
    EXPECT_EQ(index, c.menu - 1) << "0-based inside the module";
    EXPECT_EQ(answer, c.option - 1);
  }
}

TEST_F(MenuModel, AKeyThatIsNoHotKeyComesBackOneHigher) {
  Build({{"File", {{"Open", 500}}}});
  EXPECT_FALSE(MenuIsHotKey(501));
  EXPECT_FALSE(MenuIsHotKey(0)) << "a slot past the options is not looked at";
  int16_t index = 4;
  int16_t answer = 7;
  MenuMapHotKey(501, &index, &answer);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(answer, 8);
  menu::MapHotKey(501, &index, &answer);
  EXPECT_EQ(index, 5) << "the private look-up leaves both alone";
  EXPECT_EQ(answer, 8);
}

TEST_F(MenuModel, UserStyleTakesOnlyNoviceAndExpert) {
  struct Case {
    int16_t before, style, after;
  } cases[] = {{0, 2, 1}, {1, 1, 0}, {1, 3, 1}, {0, 3, 0}, {1, 0, 1}, {0, -1, 0}};
  for (const Case& c : cases) {
    menuExpertUser = c.before;
    MenuSetUserStyle(c.style);
    EXPECT_EQ(menuExpertUser, c.after) << c.before << " with " << c.style;
  }
}

TEST_F(MenuModel, ActiveIndexesCountFromOneOutside) {
  MenuSetActiveIndex(3);
  EXPECT_EQ(menu::activeMenuIndex, 2);
  EXPECT_EQ(MenuActiveIndex(), 3);
  MenuSetActiveOption(5);
  EXPECT_EQ(menu::activeOptionIndex, 4);
  EXPECT_EQ(MenuActiveOption(), 5);
}

// Each allocation of MenuCreate and MenuOption in turn fails: the call reports FALSE and leaves
// the menus, the bar's width and the heap as they were; the next call works.
TEST_F(MenuModel, RunningOutOfMemoryChangesNothing) {
  struct Case {
    const char* what;
    int successes;
    bool option;
  } cases[] = {
      {"the record", 0, false},
      {"the title's copy", 1, false},
      {"the option's copy", 0, true},
  };
  for (const Case& c : cases) {
    BOOLEAN ok = FALSE;
    MenuInit(&ok);
    const MenuSpecifier first = Create("File", &ok);
    ASSERT_TRUE(Option(first, "Open", 11));
    const size_t free = LargestBlock();
    rt::FailAllocationsAfter(c.successes);
    if (c.option) {
      EXPECT_FALSE(Option(first, "Save as", 12)) << c.what;
    } else {
      ok = TRUE;
      Create("Edit", &ok);
      EXPECT_FALSE(ok) << c.what;
    }
    rt::FailAllocationsAfter(-1);
    EXPECT_EQ(menuCount, 1) << c.what;
    EXPECT_EQ(pullDownMenus[1], nullptr) << c.what;
    EXPECT_EQ(totalTitleWidth, 7) << c.what;
    EXPECT_EQ(pullDownMenus[0]->optionCount, 1) << c.what;
    EXPECT_EQ(pullDownMenus[0]->width, 6) << c.what;
    EXPECT_FALSE(MenuIsHotKey(12)) << c.what;
    EXPECT_TRUE(rt::HeapIsSound()) << c.what;
    EXPECT_EQ(LargestBlock(), free) << c.what << ": nothing is kept";
    // The slot stayed free: the next menu takes it, at the column after File.
    EXPECT_EQ(Create("Edit", &ok), 2) << c.what;
    EXPECT_EQ(pullDownMenus[1]->column, 8) << c.what;
    MenuTerm();
  }
}

TEST_F(MenuModel, TermFreesRecordsTitlesAndOptions) {
  const size_t before = LargestBlock();
  BOOLEAN ok = FALSE;
  for (int m = 0; m < 10; ++m) {
    const MenuSpecifier index = Create("Title", &ok);
    ASSERT_TRUE(ok);
    for (int o = 0; o < 15; ++o) ASSERT_TRUE(Option(index, "An option text"));
  }
  ASSERT_LT(LargestBlock(), before);
  MenuTerm();
  for (Menu* slot : pullDownMenus) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(menuCount, 10) << "left for MenuInit to reset";
  EXPECT_TRUE(rt::HeapIsSound());
  EXPECT_EQ(LargestBlock(), before) << "every block came back";
}

}  // namespace
