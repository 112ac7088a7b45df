// The keyboard driver's inline parts, for the key reading that every dialogue goes through: the
// look into the BIOS's buffer and the map from a BIOS word to a key code.
#pragma once

#include <stdint.h>

#include "layouts/bios_data.h"
#include "lib/keyboard/state.h"
#include "platform/seam.h"

namespace kbd {

// A key stored in the BIOS's buffer; with an enhanced keyboard the read (10h) hands it out as it
// is, so it is one the read returns at once.
inline bool KeyInBuffer() {
  return platform::PeekWord(layout::bda::kSegment, layout::bda::kKeyHead) !=
         platform::PeekWord(layout::bda::kSegment, layout::bda::kKeyTail);
}

int16_t MapSpecialKey(uint8_t character, uint8_t scan);

// The key code of a BIOS word (scan code high, character low). The characters 30h to DFh stand
// for themselves whatever their scan code; the rest are told apart by it.
inline int16_t MapKey(uint16_t rawKey) {
  const uint8_t c = static_cast<uint8_t>(rawKey & 0xFF);
  if (c >= 0x30 && c < 0xE0)
    return c < 128 ? static_cast<int16_t>(c) : static_cast<int16_t>(1024 + c);
  return MapSpecialKey(c, static_cast<uint8_t>(rawKey >> 8));
}

}  // namespace kbd
