// The echoing line editor. It reads the driver directly, so keyboard macros never reach it.
#include "key_codes.h"
#include "keyboard.h"
#include "runtime/runtime.h"

namespace {

using keycode::kBackspace;
using keycode::kCtrlBackspace;
using keycode::kCtrlEnter;
using keycode::kEnter;

bool EndsLine(unsigned char c) {
  return c == kEnter || c == kCtrlEnter;
}

}  // namespace

void GetField(unsigned char* Buffer, int16_t Size) {
  unsigned char* insertion = Buffer;
  int16_t room = Size;
  *insertion = 0;
  while (!EndsLine(*insertion)) {
    while (!_KbdReady()) {
    }
    const int16_t key = GetInKey();
    *insertion = static_cast<unsigned char>(key);
    if (EndsLine(*insertion)) break;
    if (key == kBackspace || key == kCtrlBackspace) {
      if (room < Size) {
        --insertion;
        ++room;
        BackField(1);
      }
    } else if (room > 0) {
      if (IsPrint(key)) rt::PutC(key, rt::StdErr());
      ++insertion;
      *insertion = 0;
      --room;
    }
  }
  *insertion = 0;
}

void BackField(int16_t Characters) {
  for (int16_t i = 0; i < Characters; ++i) {
    rt::PutC('\b', rt::StdErr());
    rt::PutC(' ', rt::StdErr());
    rt::PutC('\b', rt::StdErr());
  }
}

int16_t GetInKey() {
  return static_cast<int16_t>(_KbdGetC() & 0xFF);
}
