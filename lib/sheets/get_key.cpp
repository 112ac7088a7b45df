// Every key the sheet library reads: a menu hot key backs out of the whole sheet as Esc. Mouse
// events come as kMouseKey once the program started the mouse.
#include "internal.h"
#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/menus/menus.h"
#include "lib/mouse/mouse.h"

int16_t CmdGetKey() {
  if (HotKeyHit) return keycode::kEscape;
  const int16_t key = MouGetC();
  if (MenuIsHotKey(key)) {
    HotKeyHit = TRUE;
    sheet::HotKey = key;
    return keycode::kEscape;
  }
  return key;
}

int16_t CmdHotKey() {
  return sheet::HotKey;
}
