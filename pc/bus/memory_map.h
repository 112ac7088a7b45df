// Where things live in the virtual PC's first megabyte.
#pragma once

#include <cstdint>

#include "layouts/bios_data.h"
#include "layouts/memory.h"

namespace pc {

inline constexpr uint32_t kMemorySize = 0x110000;  // 1 MiB plus the high memory area

// DOS's own tables (country and upper-case tables, the current process and the like).
inline constexpr uint16_t kDosDataSegment = 0x0070;
inline constexpr uint16_t kDosDataParagraphs = 0x0090;
// The first memory control block: DOS hands out memory from here up to kTopOfMemory.
inline constexpr uint16_t kFirstMcbSegment = 0x0100;
inline constexpr uint16_t kTopOfMemory = 0xA000;  // 640 KiB

inline constexpr uint16_t kMonoTextSegment = layout::memory::kMonoTextSegment;
inline constexpr uint16_t kColorTextSegment = layout::memory::kColorTextSegment;
inline constexpr uint32_t kMonoTextBuffer = uint32_t(kMonoTextSegment) << 4;
inline constexpr uint32_t kColorTextBuffer = uint32_t(kColorTextSegment) << 4;
inline constexpr uint32_t kTextBuffersEnd = 0xC0000;  // the adapters' window ends here

// BIOS trap stubs: vector n's stub at F000:(n * 8); further traps after them.
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kStubSize = 8;
inline constexpr uint16_t kTrapBase = 0x0800;
inline constexpr uint16_t kTrapSize = 4;
inline constexpr uint16_t kTrapLimit = 0x4000;  // traps end below this offset
// The mouse driver's IRQ 4 routine and its handler pointer, after the traps.
inline constexpr uint16_t kMouseRoutine = 0x4000;

// The BIOS data area (layouts/bios_data.h), by the name pc's code knows it by.
namespace bda = layout::bda;

}  // namespace pc
