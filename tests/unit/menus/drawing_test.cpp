// Drawing the bar, the looks of a title and the boxes, cell by cell, on colour and monochrome
// displays.
#include <string>
#include <vector>

#include "lib/windows/window_table.h"
#include "menu_fixture.h"
#include "tests/support/test_text.h"

namespace {

using menu::DeEmphasizeTitle;
using menu::DeSelectTitle;
using menu::MenuShwAnAnswer;
using menu::SelectMenu;
using menu::SelectTitle;
using menu::ShowCurrentAnswer;

using test_text::U;

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

std::string Chars(uint8_t c, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(c));
}

const std::string kB3 = "\xB3", kC4 = "\xC4", kDA = "\xDA", kBF = "\xBF", kC0 = "\xC0",
                  kD9 = "\xD9";

class MenuDrawing : public MenuLookTest {
 protected:
  const Look& look() const { return GetParam(); }

  void ExpectAttributes(int row, int column, int length, uint8_t attribute) {
    for (int i = 0; i < length; ++i) {
      EXPECT_EQ(Attribute(row, column + i), attribute) << row << "," << column + i;
    }
  }

  void ExpectPatternEverywhere() { ExpectPatternOutside(0, 0, -1, -1); }

  // Cells outside the rectangle still hold the pattern.
  void ExpectPatternOutside(int top, int left, int bottom, int right) {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        if (row >= top && row <= bottom && column >= left && column <= right) continue;
        ASSERT_EQ(Cell(row, column), PatternCell(row, column)) << row << "," << column;
      }
    }
  }
};

TEST_P(MenuDrawing, TheBarShowsEachTitleInItsField) {
  FillPattern();
  Build({{"File", {}}, {"Edit", {}}});
  EXPECT_EQ(totalTitleWidth, 15);
  MenuStart();
  EXPECT_EQ(RowText(0), "  File    Edit  " + Blanks(64));
  ExpectAttributes(0, 0, 80, look().bar);
  ExpectPatternOutside(0, 0, 0, 79);
  EXPECT_FALSE(CursorIsOn);
  MenuEnd();
}

TEST_P(MenuDrawing, EndGivesBackTheRowAndTheCursor) {
  FillPattern();
  Build({{"File", {{"Open"}}}});
  ScnPosition(10, 20);
  MenuStart();
  MenuEnd();
  ExpectPatternEverywhere();
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(AttributeMask, look().afterEnd);
  EXPECT_EQ(menuOptionsWindow, menu::kNoWindow);
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr) << "the bar's window is closed";
}

TEST_P(MenuDrawing, WithoutMenusStartAndEndDoNothing) {
  FillPattern();
  const uint8_t attribute = AttributeMask;
  MenuStart();
  MenuEnd();
  ExpectPatternEverywhere();
  EXPECT_EQ(AttributeMask, attribute);
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr);
}

// A second MenuStart redraws the bar in the window of the first, so MenuEnd still gives back
// what lay under the bar and no window slot is lost.
TEST_P(MenuDrawing, StartingTwiceKeepsTheFirstWindow) {
  FillPattern();
  Build({{"File", {}}});
  MenuStart();
  MenuStart();
  EXPECT_EQ(RowText(0).substr(0, 8), "  File  ");
  MenuEnd();
  ExpectPatternEverywhere();
  for (Window* slot : windows) EXPECT_EQ(slot, nullptr);
}

TEST_P(MenuDrawing, TheThreeLooksOfATitle) {
  const std::string corner0 = look().corners ? kDA : " ";
  const std::string corner1 = look().corners ? kBF : " ";
  struct Case {
    const char* name;
    void (*draw)(unsigned char*, int16_t, int16_t);
    std::string field;
    uint8_t after;  // AttributeMask left selected
  } cases[] = {
      // On a monochrome display both end with reverse video off, which is 0Fh there too.
      {"SelectTitle", SelectTitle,
       " \x10"
       "Edit\x11 ",
       0x0F},
      {"DeSelectTitle", DeSelectTitle, "  Edit  ", 0x0F},
      {"DeEmphasizeTitle", DeEmphasizeTitle, corner0 + " Edit " + corner1, look().box},
  };
  for (const Case& c : cases) {
    FillPattern();
    c.draw(U("Edit"), 0, 8);
    EXPECT_EQ(Text(0, 8, 8), c.field) << c.name;
    ExpectAttributes(0, 8, 8, look().bar);
    EXPECT_EQ(Cell(0, 7), PatternCell(0, 7)) << c.name;
    EXPECT_EQ(Cell(0, 16), PatternCell(0, 16)) << c.name;
    EXPECT_EQ(AttributeMask, c.after) << c.name;
  }
}

// A four-letter title over options of 4 and 7 characters: the box is 9 wide, the title's field
// stays open into it, and the top edge starts under the field's right corner.
TEST_P(MenuDrawing, TheBoxUnderATitle) {
  FillPattern();
  unsigned char* options[] = {U("Open"), U("Save as")};
  MenuDeEmphasize();
  SelectMenu(4, options, 2, 0, 8, 9);
  EXPECT_EQ(Text(1, 8, 11), kB3 + Blanks(6) + kC0 + kC4 + kC4 + kBF);
  EXPECT_EQ(Text(2, 8, 11), kB3 + " Open    " + kB3);
  EXPECT_EQ(Text(3, 8, 11), kB3 + " Save as " + kB3);
  EXPECT_EQ(Text(4, 8, 11), kC0 + Chars(0xC4, 9) + kD9);
  for (int row = 1; row <= 4; ++row) ExpectAttributes(row, 8, 11, look().box);
  ExpectPatternOutside(1, 8, 4, 18);
  EXPECT_EQ(AttributeMask, look().highlight) << "SelectMenu ends emphasized";
}

// How far the top edge runs: none of it when the box is at most the title's length + 3 wide, and
// past the box's right edge when the title is longer than the options.
TEST_P(MenuDrawing, TheTopEdgeUnderTitlesOfEveryLength) {
  struct Case {
    const char* title;
    const char* option;
    std::string top;
  } cases[] = {
      {"File", "Opened!", kB3 + Blanks(6) + kC0 + kC4 + kC4 + kBF},  // width 9
      {"File", "Opened", kB3 + Blanks(6) + kC0 + kC4 + kBF},         // width 8 = 4 + 4
      {"File", "Opens", kB3 + Blanks(6) + kC0 + kBF},                // width 7 = 4 + 3
      {"File", "Open", kB3 + Blanks(6) + kC0 + kBF},                 // width 6
      {"Preferences", "On", kB3 + Blanks(13) + kC0 + kBF},           // width 11
  };
  for (const Case& c : cases) {
    BOOLEAN ok = FALSE;
    MenuInit(&ok);
    Build({{c.title, {{c.option}}}});
    const Menu* menu = pullDownMenus[0];
    FillPattern();
    SelectMenu(static_cast<int16_t>(std::string(c.title).size()), pullDownMenus[0]->options, 1, 0,
               0, menu->width);
    EXPECT_EQ(Text(1, 0, static_cast<int>(c.top.size())), c.top) << c.title << "/" << c.option;
    EXPECT_EQ(Cell(1, static_cast<int>(c.top.size())),
              PatternCell(1, static_cast<int>(c.top.size())))
        << c.title << "/" << c.option;
    // The sides and the bottom follow the box's width, whatever the top edge did.
    EXPECT_EQ(Text(3, 0, menu->width + 2), kC0 + Chars(0xC4, menu->width) + kD9) << c.title;
    EXPECT_EQ(Cell(2, menu->width + 1).character, 0xB3) << c.title;
    MenuTerm();
  }
}

TEST_P(MenuDrawing, ASeparatorIsALineAcrossTheBox) {
  FillPattern();
  unsigned char* options[] = {U("Open"), U("---"), U("Quit"), U("--- more"), U("--")};
  MenuDeEmphasize();
  SelectMenu(4, options, 5, 0, 0, 10);
  EXPECT_EQ(Text(3, 0, 12), kB3 + " -------- " + kB3);
  EXPECT_EQ(Text(5, 0, 12), kB3 + " -------- " + kB3) << "any text that begins with ---";
  EXPECT_EQ(Text(6, 0, 12), kB3 + " --       " + kB3) << "two hyphens are an option";
}

// An option is exactly the box's width, one column inside the box, in the colours in force.
TEST_P(MenuDrawing, TheCurrentOptionStandsInsideTheBox) {
  FillPattern();
  unsigned char* options[] = {U("Open"), U("Save as")};
  MenuEmphasize();
  ShowCurrentAnswer(1, 8, options, 1, 9);
  EXPECT_EQ(Text(3, 9, 9), " Save as ");
  ExpectAttributes(3, 9, 9, look().highlight);
  ExpectPatternOutside(3, 9, 3, 17);
  EXPECT_EQ(ScnColumn(), 18);
}

TEST_P(MenuDrawing, AnOptionFillsExactlyTheWidthItIsGiven) {
  struct Case {
    const char* text;
    int16_t width;
    std::string cells;
  } cases[] = {
      {"Open", 6, " Open "}, {"Open", 9, " Open    "}, {"---", 5, " --- "},
      {"---", 3, " - "},     {"---x", 2, "  "},        {"Open", 0, ""},
  };
  for (const Case& c : cases) {
    FillPattern();
    ScnPosition(5, 5);
    MenuShwAnAnswer(U(c.text), c.width);
    EXPECT_EQ(Text(5, 5, c.width), c.cells) << c.text << " in " << c.width;
    EXPECT_EQ(Cell(5, 5 + c.width), PatternCell(5, 5 + c.width)) << c.text << " in " << c.width;
  }
}

// Colour: black on white, and bright white on black. Monochrome: reverse video off and on.
TEST_P(MenuDrawing, NormalAndEmphasizedColours) {
  MenuEmphasize();
  EXPECT_EQ(AttributeMask, look().highlight);
  MenuEmphasize();
  EXPECT_EQ(AttributeMask, look().highlight) << "twice is once";
  MenuDeEmphasize();
  EXPECT_EQ(AttributeMask, look().box);
  MenuEmphasize();
  EXPECT_EQ(AttributeMask, look().highlight) << "and back";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Looks, MenuDrawing, testing::ValuesIn(kLooks), LookName);
