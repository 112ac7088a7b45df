// MENULOAD.COM: a fixed amount of menu drawing, for counting the emulated instructions it takes.
//
//   MENULOAD <work> <count> [bios]
//
// The bar holds six menus; the first has 15 options. work: bar (MenuBar), startend (MenuStart
// and MenuEnd: the row saved, the bar drawn, the row given back), box (the first menu's box
// dropped as MenuAsk drops it, its first option highlighted, and closed again), step (the
// highlight moved one option down), ask (MenuAsk with an Esc typed: drop, read the key, close),
// or none. With "bios" the output goes through the video BIOS. The cursor is hidden, as the menus
// keep it.
#include "lib/menus/internal.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "tests/bench/support/load_arguments.h"

namespace {

using load::Number;
using load::U;

constexpr const char* kTitles[] = {"File", "Edit", "Search", "View", "Options", "Help"};
constexpr const char* kOptions[] = {"New file", "Open file...", "Save",         "Save as...",
                                    "---",      "Print",        "Print setup",  "---",
                                    "Close",    "Close all",    "Recent files", "Properties",
                                    "Send to",  "---",          "Exit"};
static_assert(sizeof kOptions / sizeof kOptions[0] == 15, "a full box");

bool Build() {
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  for (const char* title : kTitles) {
    MenuSpecifier index = 0;
    MenuCreate(U(title), &index, &ok);
    if (!ok) return false;
  }
  for (int16_t i = 0; i < 15; ++i) {
    MenuOption(1, U(kOptions[i]), static_cast<int16_t>(1000 + i), &ok);
    if (!ok) return false;
  }
  return true;
}

// The first menu's box as MenuAsk draws it before it reads a key.
void DropAndClose(const Menu* box) {
  WindowSpecifier window = 10;
  WndOpen(box->row, box->column, static_cast<int16_t>(box->row + box->optionCount + 2),
          static_cast<int16_t>(box->column + box->width + 4), &window);
  ScnCurOff();
  menu::SelectMenu(4, const_cast<Menu*>(box)->options, box->optionCount, box->row, box->column,
                   box->width);
  MenuEmphasize();
  menu::ShowCurrentAnswer(static_cast<int16_t>(box->row + 1), box->column,
                          const_cast<Menu*>(box)->options, 0, box->width);
  WndClose(window);
  ScnCurOff();
  MenuDeEmphasize();
}

void Step(Menu* box, int16_t from) {
  const auto row = static_cast<int16_t>(box->row + 1);
  MenuDeEmphasize();
  menu::ShowCurrentAnswer(row, box->column, box->options, from, box->width);
  MenuEmphasize();
  menu::ShowCurrentAnswer(row, box->column, box->options, static_cast<int16_t>(from + 1),
                          box->width);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* work = argv[1];
  const int16_t count = Number(argv[2]);
  ScnInit();
  ScnCurOff();
  if (argc > 3 && strcmp(argv[3], "bios") == 0) ScnSetBios(TRUE);
  if (!Build()) return 3;
  Menu* box = pullDownMenus[0];

  for (int16_t i = 0; i < count; ++i) {
    if (strcmp(work, "bar") == 0) {
      menu::MenuBar(menuCount);
    } else if (strcmp(work, "startend") == 0) {
      MenuStart();
      MenuEnd();
      ScnCurOff();
    } else if (strcmp(work, "box") == 0) {
      DropAndClose(box);
    } else if (strcmp(work, "step") == 0) {
      Step(box, 0);
    } else if (strcmp(work, "ask") == 0) {
      int16_t answer = 0;
      int16_t key = 0;
      menu::MenuAsk(0, &answer, &key);
    }
  }
  MenuTerm();
  return 0;
}
