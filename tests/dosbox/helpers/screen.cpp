// SCREEN.COM [file [snapshots]]: writes the text screen to `file` (default SCREEN.DAT): the 4000
// bytes of the active page (B000h in mode 7, else B800h), then the video mode, the cursor row
// and column. With `snapshots` named and KEYS.COM resident, the snapshots it took go there,
// 4003 bytes each in the same form.
#include <stdint.h>

#include "layouts/bios_data.h"
#include "layouts/memory.h"
#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {

constexpr uint16_t kScreenSize = 4003;
constexpr char kSignature[] = "TORVANE-KEYS";
uint8_t screen[kScreenSize];

bool WriteAll(const char* name, const uint8_t* data, uint16_t size) {
  rt::Stream* out = rt::Open(name, "wb");
  if (out == nullptr) return false;
  const bool written = size == 0 || rt::Write(data, 1, size, out) == size;
  return rt::Close(out) == 0 && written;
}

// Where the signature lies in `segment`, searched a block at a time; 0 when it is not there
// (it never is at 0, where the program's code starts).
uint16_t FindSignature(uint16_t segment) {
  static uint8_t block[512 + 12];
  for (uint32_t base = 0; base < 0x10000 - 12; base += 512) {
    const uint16_t size =
        static_cast<uint16_t>(0x10000 - base < sizeof(block) ? 0x10000 - base : sizeof(block));
    platform::CopyFromFar(block, segment, static_cast<uint16_t>(base), size);
    for (uint16_t i = 0; i + 12 <= size; ++i) {
      if (block[i] == kSignature[0] && memcmp(block + i, kSignature, 12) == 0)
        return static_cast<uint16_t>(base + i);
    }
  }
  return 0;
}

// The snapshots of KEYS.COM, found through its INT 1Ch routine's segment.
bool WriteSnapshots(const char* name) {
  const uint16_t segment = platform::PeekWord(0, layout::memory::VectorSegment(0x1C));
  const uint16_t at = FindSignature(segment);
  if (at == 0) return true;
  const uint16_t count = platform::PeekWord(segment, static_cast<uint16_t>(at + 12));
  const uint16_t area = platform::PeekWord(segment, static_cast<uint16_t>(at + 16));
  rt::Stream* out = rt::Open(name, "wb");
  if (out == nullptr) return false;
  bool written = true;
  for (uint16_t n = 0; n < count && n < 8; ++n) {
    platform::CopyFromFar(screen, segment, static_cast<uint16_t>(area + n * kScreenSize),
                          kScreenSize);
    written = written && rt::Write(screen, 1, kScreenSize, out) == kScreenSize;
  }
  return rt::Close(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const uint8_t mode = platform::PeekByte(layout::bda::kSegment, layout::bda::kVideoMode);
  const uint8_t page = platform::PeekByte(layout::bda::kSegment, layout::bda::kActivePage) & 7;
  const uint16_t segment =
      (mode == 7) ? layout::memory::kMonoTextSegment : layout::memory::kColorTextSegment;
  platform::CopyFromFar(screen, segment,
                        platform::PeekWord(layout::bda::kSegment, layout::bda::kPageOffset), 4000);
  screen[4000] = mode;
  screen[4001] = platform::PeekByte(0x40, static_cast<uint16_t>(0x51 + 2 * page));
  screen[4002] = platform::PeekByte(0x40, static_cast<uint16_t>(0x50 + 2 * page));
  if (!WriteAll(argc > 1 ? argv[1] : "SCREEN.DAT", screen, kScreenSize)) return 1;
  return argc < 3 || WriteSnapshots(argv[2]) ? 0 : 1;
}
