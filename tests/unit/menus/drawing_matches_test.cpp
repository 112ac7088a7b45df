// The bar, the titles and the boxes drawn a row at a time leave exactly the screen, position and
// BIOS calls that drawing them a character at a time with ScnOutC leaves, on every output path,
// with the cursor hidden or shown, for plain texts and for texts with characters ScnOutC acts on.
#include <string>
#include <tuple>
#include <vector>

#include "menu_fixture.h"

namespace {

// The drawing a character at a time: what the rows must match.
namespace reference {

void Repeat(uint8_t c, int n) {
  for (int i = 0; i < n; ++i) ScnOutC(c);
}

void Text(const unsigned char* text) {
  for (; text != nullptr && *text != 0; ++text) ScnOutC(*text);
}

void TitleColours() {
  if (ScnIsBWMonitor()) {
    ScnRevOn();
  } else {
    MenuDeEmphasize();
  }
}

void Bar(int16_t count) {
  ScnPosition(0, 0);
  TitleColours();
  ScnClrEol();
  for (int16_t m = 0; m < count && m < kMenuSlots && pullDownMenus[m] != nullptr; ++m) {
    Repeat(' ', 2);
    Text(pullDownMenus[m]->title);
    Repeat(' ', 2);
  }
}

void Title(const unsigned char* title, int16_t row, int16_t column, uint8_t outerLeft,
           uint8_t innerLeft, uint8_t innerRight, uint8_t outerRight) {
  ScnPosition(row, column);
  TitleColours();
  ScnOutC(outerLeft);
  ScnOutC(innerLeft);
  Text(title);
  ScnOutC(innerRight);
  ScnOutC(outerRight);
}

void Answer(const unsigned char* answer, int16_t width) {
  const bool separator = menu::IsSeparator(answer) != FALSE;
  const int length =
      answer == nullptr
          ? 0
          : static_cast<int>(std::string(reinterpret_cast<const char*>(answer)).size());
  for (int i = 0; i < width; ++i) {
    if (i == 0) {
      ScnOutC(' ');
    } else if (separator) {
      ScnOutC(i == width - 1 ? ' ' : '-');
    } else {
      ScnOutC(i - 1 < length ? answer[i - 1] : ' ');
    }
  }
}

void Box(int16_t titleLength, unsigned char** options, int16_t optionCount, int16_t row,
         int16_t column, int16_t width) {
  ScnPosition(static_cast<int16_t>(row + 1), column);
  ScnOutC(0xB3);
  Repeat(' ', titleLength + 2);
  ScnOutC(0xC0);
  Repeat(0xC4, width - titleLength - 3);
  ScnOutC(0xBF);
  for (int16_t i = 0; i < optionCount; ++i) {
    ScnPosition(static_cast<int16_t>(row + 1 + i + 1), column);
    ScnOutC(0xB3);
    Answer(options[i], width);
    ScnOutC(0xB3);
  }
  ScnPosition(static_cast<int16_t>(row + 1 + optionCount + 1), column);
  ScnOutC(0xC0);
  Repeat(0xC4, width);
  ScnOutC(0xD9);
  MenuEmphasize();
}

}  // namespace reference

struct MenusCase {
  const char* name;
  std::vector<MenuDef> menus;
};

std::string Long(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

// Texts the cases keep alive for the menus built from them.
const std::string kSixteen = Long('s', 16), kSeventeen = Long('t', 17), kThirty = Long('w', 30),
                  kEighty = Long('e', 80), kNinety = Long('n', 90);

const MenusCase kMenusCases[] = {
    {"SixTitles",
     {{"File", {{"New file"}, {"Open file..."}, {"---"}, {"Exit"}}},
      {"Edit", {{"Cut"}}},
      {"Search", {{"Find"}}},
      {"View", {{"Zoom"}}},
      {"Options", {{"Colours"}}},
      {"Help", {{"About"}}}}},
    // Four fields of 20 cells fill the bar to column 79; one more cell and the last sticks there.
    {"BarOf80",
     {{kSixteen.c_str(), {{"a"}}},
      {kSixteen.c_str(), {{"b"}}},
      {kSixteen.c_str(), {{"c"}}},
      {kSixteen.c_str(), {{"d"}}}}},
    {"BarOf81",
     {{kSixteen.c_str(), {{"a"}}},
      {kSixteen.c_str(), {{"b"}}},
      {kSixteen.c_str(), {{"c"}}},
      {kSeventeen.c_str(), {{"d"}}}}},
    {"BarOf79",
     {{kSixteen.c_str(), {{"a"}}},
      {kSixteen.c_str(), {{"b"}}},
      {"fifteen chars..", {{"c"}}},
      {kSixteen.c_str(), {{"d"}}}}},
    {"BarWiderThanTheScreen",
     {{kThirty.c_str(), {{"a"}}}, {kThirty.c_str(), {{"b"}}}, {kThirty.c_str(), {{"c"}}}}},
    {"ControlsInTexts",
     {{"Fi\tle", {{"Op\ten"}, {"Sa\bve"}, {"\rQuit"}, {"x\x01\x0B\x0Cy"}}},
      {"Ed\bit", {{"Cut"}}},
      {"", {{"z"}}}}},
    {"OptionsWiderThanTheScreen", {{"Wide", {{kEighty.c_str()}, {kNinety.c_str()}, {"---"}}}}},
    {"BoxAtTheRightEdge",
     {{kThirty.c_str(), {{"a"}}},
      {kThirty.c_str(), {{"b"}}},
      {"Last", {{"an option reaching past column 79"}, {"---"}, {"x"}}}}},
};

struct Screen {
  std::vector<CellValue> cells;
  int row, column;
  uint8_t attribute;
  std::vector<std::tuple<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>> calls;
};

class MenuRowsMatchCharacters
    : public MenuTest,
      public testing::WithParamInterface<std::tuple<PathCase, MenusCase>> {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const auto& [path, c] = GetParam();
    switch (path.path) {
      case Path::kColourMemory:
      case Path::kBios:
        Begin(Adapter::kVga);
        break;
      case Path::kCgaRetrace:
        Begin(Adapter::kCga);
        break;
      case Path::kMonochromeMemory:
        Begin(Adapter::kMonochrome);
        break;
    }
    if (path.path == Path::kBios) ScnSetBios(TRUE);
    Build(c.menus);
  }
  void Prepare(bool cursor, bool visible) {
    FillPattern();
    ScnSetBios(std::get<0>(GetParam()).path == Path::kBios ? TRUE : FALSE);
    Visible = visible ? TRUE : FALSE;
    scn::HiLite = scn::RevVideo = scn::Blinking = scn::Underlined = scn::RvsScreen = FALSE;
    AttributeMask = 0x1E;
    if (cursor) {
      ScnCurOn();
    } else {
      ScnCurOff();
    }
    ScnPosition(7, 3);
    ForgetCalls();
  }
  Screen Snapshot() const {
    Screen s{{}, ScnRow(), ScnColumn(), AttributeMask, {}};
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) s.cells.push_back(Cell(row, column));
    }
    for (const Call& call : Calls()) {
      s.calls.emplace_back(call.number, call.ax, call.bx, call.cx, call.dx);
    }
    return s;
  }
  // `draw` and `reference` from the same start, for every cursor and visibility.
  template <typename Draw, typename Reference>
  void ExpectSame(const char* what, Draw draw, Reference reference) {
    for (const bool cursor : {false, true}) {
      for (const bool visible : {true, false}) {
        Prepare(cursor, visible);
        draw();
        const Screen rows = Snapshot();
        Prepare(cursor, visible);
        reference();
        const Screen one = Snapshot();
        const std::string where =
            std::string(what) + (cursor ? ", cursor shown" : "") + (visible ? "" : ", invisible");
        ASSERT_EQ(rows.row, one.row) << where;
        ASSERT_EQ(rows.column, one.column) << where;
        ASSERT_EQ(rows.attribute, one.attribute) << where;
        for (size_t i = 0; i < rows.cells.size(); ++i) {
          ASSERT_EQ(rows.cells[i], one.cells[i]) << where << ": cell " << i / 80 << "," << i % 80;
        }
        ASSERT_EQ(rows.calls.size(), one.calls.size()) << where;
        for (size_t i = 0; i < rows.calls.size(); ++i) {
          ASSERT_TRUE(rows.calls[i] == one.calls[i]) << where << ": call " << i;
        }
      }
    }
  }
};

TEST_P(MenuRowsMatchCharacters, Bar) {
  ExpectSame(
      "bar", [] { menu::MenuBar(menuCount); }, [] { reference::Bar(menuCount); });
}

TEST_P(MenuRowsMatchCharacters, TitleLooks) {
  for (int16_t m = 0; m < menuCount; ++m) {
    Menu* menu = pullDownMenus[m];
    const bool mono = ScnIsBWMonitor() != FALSE;
    ExpectSame(
        "selected title", [&] { menu::SelectTitle(menu->title, menu->row, menu->column); },
        [&] {
          reference::Title(menu->title, menu->row, menu->column, ' ', 0x10, 0x11, ' ');
          if (mono) {
            ScnRevOff();
          } else {
            MenuEmphasize();
          }
        });
    ExpectSame(
        "title over its box", [&] { menu::DeEmphasizeTitle(menu->title, menu->row, menu->column); },
        [&] {
          reference::Title(menu->title, menu->row, menu->column, mono ? ' ' : 0xDA, ' ', ' ',
                           mono ? ' ' : 0xBF);
          MenuDeEmphasize();
        });
  }
}

TEST_P(MenuRowsMatchCharacters, Boxes) {
  for (int16_t m = 0; m < menuCount; ++m) {
    Menu* menu = pullDownMenus[m];
    const auto titleLength =
        static_cast<int16_t>(std::string(reinterpret_cast<const char*>(menu->title)).size());
    ExpectSame(
        "box",
        [&] {
          menu::SelectMenu(titleLength, menu->options, menu->optionCount, menu->row, menu->column,
                           menu->width);
        },
        [&] {
          reference::Box(titleLength, menu->options, menu->optionCount, menu->row, menu->column,
                         menu->width);
        });
  }
}

TEST_P(MenuRowsMatchCharacters, AnAnswerInEveryWidth) {
  Menu* menu = pullDownMenus[0];
  for (int16_t o = 0; o < menu->optionCount; ++o) {
    for (const int w : {0, 1, 2, 3, 20, 79, 80, 81}) {
      const auto width = static_cast<int16_t>(w);
      ExpectSame(
          "answer", [&] { menu::MenuShwAnAnswer(menu->options[o], width); },
          [&] { reference::Answer(menu->options[o], width); });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuRowsMatchCharacters,
                         testing::Combine(testing::ValuesIn(kAllPaths),
                                          testing::ValuesIn(kMenusCases)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).name;
                         });

}  // namespace
