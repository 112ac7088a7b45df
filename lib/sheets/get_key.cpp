// Every key the sheet library reads: a menu hot key backs out of the whole sheet as Esc.
#include "lib/keyboard/keyboard.h"
#include "lib/menus/menus.h"
#include "sheets.h"

namespace {

constexpr int16_t kEsc = 27;

}  // namespace

int16_t CmdGetKey() {
  if (HotKeyHit) return kEsc;
  const int16_t key = KbdGetC();
  if (MenuIsHotKey(key)) {
    HotKeyHit = TRUE;
    return kEsc;
  }
  return key;
}
