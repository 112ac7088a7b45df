// Running the menu bar: walking the titles, dropping a box and walking its options, selection
// keys, first letters and hot keys, in the novice and the expert style.
#include "internal.h"
#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macros.h"
#include "lib/mouse/mouse.h"
#include "lib/screen/screen.h"
#include "runtime/text.h"

namespace menu {

namespace {

using keycode::kDown;
using keycode::kEnter;
using keycode::kEscape;
using keycode::kGreyDown;
using keycode::kGreyEnter;
using keycode::kGreyLeft;
using keycode::kGreyRight;
using keycode::kGreyUp;
using keycode::kLeft;
using keycode::kRight;
using keycode::kUp;

bool IsRight(int16_t key) {
  return key == kRight || key == kGreyRight;
}
bool IsLeft(int16_t key) {
  return key == kLeft || key == kGreyLeft;
}
bool IsDown(int16_t key) {
  return key == kDown || key == kGreyDown;
}
bool IsUp(int16_t key) {
  return key == kUp || key == kGreyUp;
}
bool IsEnter(int16_t key) {
  return key == kEnter || key == kGreyEnter;
}
bool IsArrow(int16_t key) {
  return IsRight(key) || IsLeft(key) || IsDown(key) || IsUp(key);
}

// Only the low byte of a key is compared, with a to z taken as A to Z.
uint8_t Letter(int16_t key) {
  const auto low = static_cast<uint8_t>(key & 0xFF);
  return low >= 'a' && low <= 'z' ? static_cast<uint8_t>(low - 'a' + 'A') : low;
}

bool Expert() {
  return menuExpertUser != 0;
}

// The nearest option from `from` in the direction `step` that is not a separator, or -1. The
// highlight moves only to such options, so it never rests on a line or leaves the box.
int16_t Ordinary(const Menu* thisMenu, int16_t from, int16_t step) {
  for (int16_t i = static_cast<int16_t>(from + step); i >= 0 && i < thisMenu->optionCount;
       i = static_cast<int16_t>(i + step)) {
    if (!IsSeparator(thisMenu->options[i])) return i;
  }
  return -1;
}

bool HasChoice(const Menu* thisMenu) {
  return Ordinary(thisMenu, -1, 1) >= 0;
}

int16_t TitleLength(const Menu* thisMenu) {
  return static_cast<int16_t>(strlen(reinterpret_cast<const char*>(thisMenu->title)));
}

void Select(int16_t m) {
  Menu* thisMenu = pullDownMenus[m];
  SelectTitle(thisMenu->title, thisMenu->row, thisMenu->column);
}

void DeSelect(int16_t m) {
  Menu* thisMenu = pullDownMenus[m];
  DeSelectTitle(thisMenu->title, thisMenu->row, thisMenu->column);
}

// The hot key's menu becomes current, with its option.
void TakeHotKey(int16_t key, int16_t* m, int16_t* a) {
  DeSelect(*m);
  MapHotKey(key, m, a);
  Select(*m);
}

// The highlight moves from the current option to `to`.
void Highlight(Menu* thisMenu, int16_t* answer, int16_t to) {
  const auto row = static_cast<int16_t>(thisMenu->row + 1);
  MenuDeEmphasize();
  ShowCurrentAnswer(row, thisMenu->column, thisMenu->options, *answer, thisMenu->width);
  *answer = to;
  MenuEmphasize();
  ShowCurrentAnswer(row, thisMenu->column, thisMenu->options, *answer, thisMenu->width);
}

// The ordinary option whose cells in the dropped box hold the cell, or -1.
int16_t OptionAt(const Menu* thisMenu, int16_t row, int16_t column) {
  const int16_t option = static_cast<int16_t>(row - thisMenu->row - 2);
  if (option < 0 || option >= thisMenu->optionCount || column <= thisMenu->column ||
      column > thisMenu->column + thisMenu->width || IsSeparator(thisMenu->options[option])) {
    return -1;
  }
  return option;
}

// The box with its frame, and the top edge that reaches past it.
bool InBox(const Menu* thisMenu, int16_t row, int16_t column) {
  return row > thisMenu->row && row <= thisMenu->row + thisMenu->optionCount + 2 &&
         column >= thisMenu->column && column <= thisMenu->column + thisMenu->width + 4;
}

// A key for the box, the mouse's included: a press or a drag over an option highlights it and a
// release there chooses it (Enter); a press outside the bar and the box is Esc, and a press or a
// drag on another title is Esc too, the event left for the bar, which drops that title's box.
int16_t BoxKey(int16_t menuIndex, int16_t* answer) {
  Menu* thisMenu = pullDownMenus[menuIndex];
  for (;;) {
    const int16_t key = MouGetC();
    if (key != kMouseKey) return key;
    const MouseEvent& event = MouEvent();
    if (event.kind == MouseKind::kWheel) continue;
    const int16_t option = OptionAt(thisMenu, event.row, event.column);
    if (option >= 0) {
      if (option != *answer) Highlight(thisMenu, answer, option);
      if (event.kind == MouseKind::kRelease) return kEnter;
      continue;
    }
    if (event.kind == MouseKind::kRelease) continue;
    if (event.row == thisMenu->row) {
      const int16_t title = static_cast<int16_t>(MenuTitleAt(event.row, event.column) - 1);
      if (title < 0 || title == menuIndex) continue;
      MouUnget();
      return kEscape;
    }
    if (event.kind == MouseKind::kPress && !InBox(thisMenu, event.row, event.column)) {
      return kEscape;
    }
  }
}

}  // namespace

void MenuAsk(int16_t menuIndex, int16_t* answer, int16_t* key) {
  Menu* thisMenu = pullDownMenus[menuIndex];
  const int16_t row = thisMenu->row;
  const int16_t column = thisMenu->column;
  const int16_t width = thisMenu->width;
  WindowSpecifier box = kNoWindow;
  WndOpen(row, column, static_cast<int16_t>(row + thisMenu->optionCount + 2),
          static_cast<int16_t>(column + width + 4), &box);
  ScnCurOff();
  // A box that could not save what lies under it could not be taken away again: it is not
  // dropped, and the bar goes on as after Esc. Hot keys still choose.
  if (!WndSaved(box)) {
    WndClose(box);
    ScnCurOff();
    *key = kUp;
    MenuDeEmphasize();
    return;
  }
  SelectMenu(TitleLength(thisMenu), thisMenu->options, thisMenu->optionCount, row, column, width);

  // The box opens on its first option that is not a separator. A box of separators only has
  // nothing to highlight and nothing Enter could choose.
  MenuEmphasize();
  *answer = Ordinary(thisMenu, -1, 1);
  const bool choice = *answer >= 0;
  if (choice) {
    ShowCurrentAnswer(static_cast<int16_t>(row + 1), column, thisMenu->options, *answer, width);
  } else {
    *answer = 0;
  }
  auto ends = [choice](int16_t k) {
    return (choice && IsEnter(k)) || k == kEscape || MenuIsHotKey(k) != FALSE;
  };

  *key = BoxKey(menuIndex, answer);
  bool done = ends(*key);
  while (!done) {
    if (IsDown(*key)) {
      const int16_t next = Ordinary(thisMenu, *answer, 1);
      if (choice && next >= 0) Highlight(thisMenu, answer, next);
    } else if (IsUp(*key)) {
      const int16_t previous = Ordinary(thisMenu, *answer, -1);
      if (choice && previous >= 0) {
        Highlight(thisMenu, answer, previous);
      } else {
        done = true;
      }
    } else if (choice) {
      BOOLEAN matched = FALSE;
      int16_t found = *answer;
      SetKeySelection(menuIndex, &found, *key, &matched);
      Highlight(thisMenu, answer, found);
      if (matched && Expert()) {
        done = true;
        *key = kEnter;
      }
    }
    if (!done) {
      *key = BoxKey(menuIndex, answer);
      done = ends(*key);
    }
  }

  if (*key == kEscape) *key = kUp;
  if (!IsUp(*key)) thisMenu->lastAnswer = *answer;
  WndClose(box);
  ScnCurOff();
  MenuDeEmphasize();
}

// Separators have no selection key: their hyphen would otherwise put the highlight on a line.
void SetKeySelection(int16_t menuIndex, int16_t* answer, int16_t key, BOOLEAN* matched) {
  const Menu* thisMenu = pullDownMenus[menuIndex];
  const int16_t remembered = *answer;
  const int16_t wanted = IsArrow(key) ? key : Letter(key);
  *matched = FALSE;
  for (int16_t i = 0; i < thisMenu->optionCount; ++i) {
    if (IsSeparator(thisMenu->options[i])) continue;
    const int16_t letter = CmdKeyAnswer(thisMenu->options[i]);
    if (letter >= 0 && Letter(letter) == wanted) {
      *answer = i;
      *matched = TRUE;
      return;
    }
  }
  *answer = remembered;
}

// From the current title rightwards, then from the first title up to the current one; a title
// without a first character matches nothing.
void TitleSingleKey(int16_t* menuIndex, int16_t* key) {
  const int16_t count = MenusInUse();
  const uint8_t wanted = Letter(*key);
  auto matches = [count, wanted](int16_t i) {
    if (i < 0 || i >= count) return false;
    const unsigned char first = pullDownMenus[i]->title[0];
    return first != 0 && Letter(first) == wanted;
  };
  int16_t i = *menuIndex;
  while (i + 1 < count && !matches(i)) ++i;
  if (!matches(i)) {
    i = 0;
    while (i + 1 < *menuIndex && !matches(i)) ++i;
  }
  if (matches(i)) {
    *menuIndex = i;
    *key = kDown;
  }
}

}  // namespace menu

using namespace menu;

int16_t MenuTitleAt(int16_t row, int16_t column) {
  const int16_t count = MenusInUse();
  for (int16_t m = 0; m < count; ++m) {
    const Menu* thisMenu = pullDownMenus[m];
    if (row == thisMenu->row && column >= thisMenu->column &&
        column < thisMenu->column + TitleLength(thisMenu) + 4) {
      return static_cast<int16_t>(m + 1);
    }
  }
  return 0;
}

void MenuDo(int16_t* menuIndex, int16_t* answer) {
  ScnCurOff();
  if (KbdStyleChngPending()) KbdChngStyle();
  const int16_t count = MenusInUse();
  if (count == 0) {
    ScnCurOn();
    return;
  }
  MenuDeEmphasize();
  // MenuSetActiveIndex takes any number; the bar starts on a title that exists.
  int16_t m = activeMenuIndex;
  if (m < 0) m = 0;
  if (m >= count) m = static_cast<int16_t>(count - 1);
  int16_t a = activeOptionIndex;
  Select(m);

  bool done = false;
  while (!done) {
    int16_t key = MouGetC();
    // A press or a drag on a title selects it and drops its box, as Down does there.
    if (key == kMouseKey) {
      const MouseEvent& event = MouEvent();
      const int16_t title = static_cast<int16_t>(MenuTitleAt(event.row, event.column) - 1);
      if (title < 0 || event.kind == MouseKind::kRelease || event.kind == MouseKind::kWheel) {
        continue;
      }
      DeSelect(m);
      m = title;
      Select(m);
      key = kDown;
    }
    if (MenuIsHotKey(key)) {
      TakeHotKey(key, &m, &a);
      break;
    }
    if (IsRight(key) && count >= 2) {
      DeSelect(m);
      m = static_cast<int16_t>(m + 1 == count ? 0 : m + 1);
      Select(m);
    } else if (IsLeft(key) && count >= 2) {
      DeSelect(m);
      m = static_cast<int16_t>(m == 0 ? count - 1 : m - 1);
      Select(m);
    }
    if (!IsArrow(key) && !IsEnter(key)) {
      DeSelect(m);
      TitleSingleKey(&m, &key);
      Select(m);
    }
    Menu* thisMenu = pullDownMenus[m];
    if ((IsDown(key) || IsEnter(key)) && HasChoice(thisMenu)) {
      if (Expert() && thisMenu->optionCount == 1) {
        a = 0;
        key = kEnter;
      } else {
        DeEmphasizeTitle(thisMenu->title, thisMenu->row, thisMenu->column);
        MenuAsk(m, &a, &key);
        if (MenuIsHotKey(key)) {
          TakeHotKey(key, &m, &a);
          break;
        }
        Select(m);
      }
      done = IsEnter(key);
    }
  }

  MenuDeEmphasize();
  activeMenuIndex = m;
  activeOptionIndex = a;
  *menuIndex = static_cast<int16_t>(m + 1);
  *answer = static_cast<int16_t>(a + 1);
  ScnCurOn();
}
