// The menu records: building and releasing menus, the style, hot keys and the active indexes.
#include "internal.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace menu {

State state;

namespace {

constexpr int16_t kTitleMargin = 4;  // two blanks on either side of a title on the bar
constexpr int16_t kOptionMargin = 2;

unsigned char* Copy(const unsigned char* text) {
  return reinterpret_cast<unsigned char*>(rt::DuplicateString(reinterpret_cast<const char*>(text)));
}

int16_t Length(const unsigned char* text) {
  return static_cast<int16_t>(strlen(reinterpret_cast<const char*>(text)));
}

void FreeMenu(Menu* thisMenu) {
  if (thisMenu == nullptr) return;
  rt::Free(thisMenu->title);
  for (unsigned char* option : thisMenu->options) rt::Free(option);
  rt::Free(thisMenu);
}

}  // namespace

void SetupRecord(Menu* thisMenu, unsigned char* menuTitle) {
  thisMenu->row = 0;
  thisMenu->column = static_cast<int16_t>(totalTitleWidth + 1);
  totalTitleWidth = static_cast<int16_t>(totalTitleWidth + Length(menuTitle) + kTitleMargin);
  thisMenu->width = Length(menuTitle);
  thisMenu->optionCount = 0;
  thisMenu->lastAnswer = 0;
}

void UpdateRecord(Menu* thisMenu, unsigned char* anAnswer, int16_t hotKey, BOOLEAN* ok) {
  if (thisMenu->optionCount >= kMenuMaxOptions) {
    *ok = FALSE;
    return;
  }
  unsigned char* copy = Copy(anAnswer);
  if (copy == nullptr) {
    *ok = FALSE;
    return;
  }
  const int16_t index = thisMenu->optionCount;
  thisMenu->options[index] = copy;
  const int16_t needed = static_cast<int16_t>(Length(anAnswer) + kOptionMargin);
  if (needed > thisMenu->width) thisMenu->width = needed;
  thisMenu->hotKeys[index] = hotKey;
  thisMenu->optionCount = static_cast<int16_t>(index + 1);
  *ok = TRUE;
}

void MapHotKey(int16_t hotKey, int16_t* index, int16_t* answer) {
  for (int16_t m = 0; m < menuCount && m < kMenuSlots; ++m) {
    const Menu* thisMenu = pullDownMenus[m];
    if (thisMenu == nullptr) continue;
    for (int16_t o = 0; o < thisMenu->optionCount; ++o) {
      if (thisMenu->hotKeys[o] == hotKey) {
        *index = m;
        *answer = o;
        return;
      }
    }
  }
}

// Slots fill from 0 upward; MenuTerm empties them without resetting menuCount, so the menus in
// use are the leading slots that hold a record.
int16_t MenusInUse() {
  int16_t count = 0;
  while (count < menuCount && count < kMenuSlots && pullDownMenus[count] != nullptr) ++count;
  return count;
}

BOOLEAN IsSeparator(const unsigned char* option) {
  return option != nullptr && option[0] == '-' && option[1] == '-' && option[2] == '-' ? TRUE
                                                                                       : FALSE;
}

}  // namespace menu

using namespace menu;

void MenuInit(BOOLEAN* ok) {
  for (Menu*& slot : pullDownMenus) slot = nullptr;
  totalTitleWidth = -1;
  menuCount = 0;
  menuExpertUser = 0;
  activeMenuIndex = 0;
  activeOptionIndex = 0;
  *ok = TRUE;
}

// Frees the title and option copies with the records, so nothing is left behind.
void MenuTerm() {
  for (int16_t m = 0; m < menuCount && m < kMenuSlots; ++m) {
    FreeMenu(pullDownMenus[m]);
    pullDownMenus[m] = nullptr;
  }
}

void MenuCreate(unsigned char* menuTitle, MenuSpecifier* menuIndex, BOOLEAN* ok) {
  int16_t slot = 0;
  while (slot < kMenuSlots && pullDownMenus[slot] != nullptr) ++slot;
  if (slot == kMenuSlots) {
    *menuIndex = kMenuSlots;
    *ok = FALSE;
    return;
  }
  auto* thisMenu = static_cast<Menu*>(rt::Allocate(sizeof(Menu)));
  unsigned char* title = thisMenu == nullptr ? nullptr : Copy(menuTitle);
  if (title == nullptr) {
    rt::Free(thisMenu);
    *ok = FALSE;
    return;
  }
  thisMenu->title = title;
  SetupRecord(thisMenu, menuTitle);
  pullDownMenus[slot] = thisMenu;
  *menuIndex = static_cast<MenuSpecifier>(slot + 1);
  ++menuCount;
  *ok = TRUE;
}

// A menu number that MenuCreate never gave changes nothing.
void MenuOption(MenuSpecifier menuIndex, unsigned char* anAnswer, int16_t hotKey, BOOLEAN* ok) {
  if (anAnswer == nullptr || anAnswer[0] == 0 || menuIndex < 1 || menuIndex > kMenuSlots ||
      pullDownMenus[menuIndex - 1] == nullptr) {
    *ok = FALSE;
    return;
  }
  UpdateRecord(pullDownMenus[menuIndex - 1], anAnswer, hotKey, ok);
}

void MenuSetUserStyle(int16_t Style) {
  kbd::FollowStyle(Style, menuExpertUser);
}

BOOLEAN MenuIsHotKey(int16_t hotKey) {
  int16_t index = -1;
  int16_t answer = -1;
  MapHotKey(hotKey, &index, &answer);
  return index >= 0 ? TRUE : FALSE;
}

void MenuMapHotKey(int16_t hotKey, int16_t* index, int16_t* answer) {
  MapHotKey(hotKey, index, answer);
  ++*index;
  ++*answer;
}

int16_t MenuActiveIndex() {
  return static_cast<int16_t>(activeMenuIndex + 1);
}

void MenuSetActiveIndex(int16_t newIndex) {
  activeMenuIndex = static_cast<int16_t>(newIndex - 1);
}

int16_t MenuActiveOption() {
  return static_cast<int16_t>(activeOptionIndex + 1);
}

void MenuSetActiveOption(int16_t newIndex) {
  activeOptionIndex = static_cast<int16_t>(newIndex - 1);
}
