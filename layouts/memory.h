// Where the PC keeps what every program may look at in the first megabyte: the interrupt table
// and the text buffers.
#pragma once

#include <stdint.h>

namespace layout::memory {

// The interrupt table at 0000:0000: vector n is an offset word and a segment word at n * 4.
inline constexpr uint16_t kVectorSize = 4;
constexpr uint16_t VectorOffset(uint8_t number) {
  return uint16_t(number * kVectorSize);
}
constexpr uint16_t VectorSegment(uint8_t number) {
  return uint16_t(number * kVectorSize + 2);
}

// The text buffers: the monochrome adapter's, and the colour adapters'.
inline constexpr uint16_t kMonoTextSegment = 0xB000;
inline constexpr uint16_t kColorTextSegment = 0xB800;

}  // namespace layout::memory
