// Every key the sheet library reads: a menu hot key backs out of the whole sheet as Esc.
#include "internal.h"
#include "lib/keyboard/keyboard.h"
#include "lib/menus/menus.h"

namespace {

constexpr int16_t kEsc = 27;

}  // namespace

int16_t CmdGetKey() {
  if (HotKeyHit) return kEsc;
  const int16_t key = KbdGetC();
  if (MenuIsHotKey(key)) {
    HotKeyHit = TRUE;
    sheet::HotKey = key;
    return kEsc;
  }
  return key;
}

int16_t CmdHotKey() {
  return sheet::HotKey;
}
