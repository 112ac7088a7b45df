// SCREEN.COM [file]: writes the text screen to `file` (default SCREEN.DAT): the 4000 bytes of
// the active page (B000h in mode 7, else B800h), then the video mode, the cursor row and column.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {
uint8_t screen[4003];
}  // namespace

int main(int argc, char** argv) {
  const uint8_t mode = platform::PeekByte(0x40, 0x49);
  const uint8_t page = platform::PeekByte(0x40, 0x62) & 7;
  const uint16_t segment = (mode == 7) ? 0xb000 : 0xb800;
  platform::CopyFromFar(screen, segment, platform::PeekWord(0x40, 0x4e), 4000);
  screen[4000] = mode;
  screen[4001] = platform::PeekByte(0x40, static_cast<uint16_t>(0x51 + 2 * page));
  screen[4002] = platform::PeekByte(0x40, static_cast<uint16_t>(0x50 + 2 * page));
  rt::Stream* out = rt::Open(argc > 1 ? argv[1] : "SCREEN.DAT", "wb");
  if (out == nullptr) return 1;
  const bool written = rt::Write(screen, 1, sizeof(screen), out) == sizeof(screen);
  return rt::Close(out) == 0 && written ? 0 : 1;
}
