// Public operations of the menu bar: up to 10 pull-down menus of up to 15 options on row 0,
// each option with a hot key, in the novice or the expert style.
//
// Menus and options are numbered from 1 here; the records and the globals count from 0.
#pragma once

#include <stdint.h>

#include "lib/keyboard/macros.h"
#include "lib/types.h"
#include "lib/windows/windows.h"

typedef int16_t MenuSpecifier;

constexpr int16_t kMenuSlots = 10;
constexpr int16_t kMenuOptionSlots = 16;  // the record's arrays; a menu takes at most 15 options
constexpr int16_t kMenuMaxOptions = 15;

struct Menu {
  unsigned char* title;                      // owned copy
  unsigned char* options[kMenuOptionSlots];  // owned copies; null from optionCount on
  int16_t hotKeys[kMenuOptionSlots];
  int16_t row;     // always 0
  int16_t column;  // where the title's field on the bar begins
  int16_t width;   // inner width of the drop-down box
  int16_t optionCount;
  int16_t lastAnswer;  // 0-based option last chosen in the box
};

namespace menu {

// The handle WndOpen gives when it opened nothing; WndClose ignores it.
constexpr WindowSpecifier kNoWindow = 10;

// The menu module's state: one record with the values it holds at program start. The names the
// programs and the module use are references into it. The style (menuExpertUser) is kept with
// the command style, in the keyboard module.
struct State {
  Menu* pullDownMenus[kMenuSlots] = {};
  int16_t menuCount = 0;
  WindowSpecifier menuOptionsWindow = kNoWindow;  // no bar shown
  int16_t totalTitleWidth = -1;
  int16_t activeMenuIndex = 0;
  int16_t activeOptionIndex = 0;
};

extern State state;

}  // namespace menu

inline constexpr Menu* (&pullDownMenus)[kMenuSlots] = menu::state.pullDownMenus;
inline constexpr int16_t& menuCount = menu::state.menuCount;
inline constexpr WindowSpecifier& menuOptionsWindow = menu::state.menuOptionsWindow;
inline constexpr int16_t& totalTitleWidth = menu::state.totalTitleWidth;

void MenuInit(BOOLEAN* ok);
void MenuTerm();
void MenuCreate(unsigned char* menuTitle, MenuSpecifier* menuIndex, BOOLEAN* ok);
void MenuOption(MenuSpecifier menuIndex, unsigned char* anAnswer, int16_t hotKey, BOOLEAN* ok);
void MenuStart();
void MenuEnd();
void MenuSetUserStyle(int16_t Style);
void MenuDeEmphasize();
void MenuEmphasize();
BOOLEAN MenuIsHotKey(int16_t hotKey);
void MenuMapHotKey(int16_t hotKey, int16_t* index, int16_t* answer);
int16_t MenuActiveIndex();
void MenuSetActiveIndex(int16_t newIndex);
int16_t MenuActiveOption();
void MenuSetActiveOption(int16_t newIndex);

// The menu, from 1, whose title's field on the bar holds the cell; 0 for none.
int16_t MenuTitleAt(int16_t row, int16_t column);
// Runs the bar until an option is chosen: its menu and option, both from 1.
void MenuDo(int16_t* menuIndex, int16_t* answer);
