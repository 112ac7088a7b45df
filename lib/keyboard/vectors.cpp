// Interrupt table access. Depends on the seam alone: resident programs link this file by itself.
#include "vectors.h"

#include "layouts/memory.h"
#include "platform/seam.h"

namespace {

constexpr uint16_t kTableSegment = 0x0000;

uint16_t EntryOffset(uint16_t interruptNumber) {
  return static_cast<uint16_t>(interruptNumber * layout::memory::kVectorSize);
}

}  // namespace

void IntrGetVector(uint16_t InterruptNumber, VECTOR* Vector) {
  const uint16_t entry = EntryOffset(InterruptNumber);
  // No interrupt may be taken while the vector is half read or half written.
  platform::DisableInterrupts();
  Vector->offset = platform::PeekWord(kTableSegment, entry);
  Vector->segment = platform::PeekWord(kTableSegment, static_cast<uint16_t>(entry + 2));
  platform::EnableInterrupts();
}

void IntrSetVector(uint16_t InterruptNumber, VECTOR isr) {
  const uint16_t entry = EntryOffset(InterruptNumber);
  platform::DisableInterrupts();
  platform::PokeWord(kTableSegment, entry, isr.offset);
  platform::PokeWord(kTableSegment, static_cast<uint16_t>(entry + 2), isr.segment);
  platform::EnableInterrupts();
}
