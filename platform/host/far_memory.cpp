#include "pc/machine.h"
#include "platform/host/state.h"
#include "platform/seam.h"

namespace platform {

namespace {

uint32_t At(uint16_t segment, uint16_t offset) {
  return pc::Machine::Linear(segment, offset);
}

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return host::RequireMachine().ProgramRead8(At(segment, offset));
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  pc::Machine& m = host::RequireMachine();
  uint8_t low = m.ProgramRead8(At(segment, offset));
  uint8_t high = m.ProgramRead8(At(segment, uint16_t(offset + 1)));
  return uint16_t(low | (high << 8));
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  host::RequireMachine().ProgramWrite8(At(segment, offset), value);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  pc::Machine& m = host::RequireMachine();
  m.ProgramWrite8(At(segment, offset), uint8_t(value));
  m.ProgramWrite8(At(segment, uint16_t(offset + 1)), uint8_t(value >> 8));
}

void PokeCells(uint16_t segment, uint16_t offset, const char* text, uint16_t count,
               uint8_t attribute) {
  pc::Machine& m = host::RequireMachine();
  for (uint16_t i = 0; i < count; ++i) {
    m.ProgramWrite8(At(segment, uint16_t(offset + 2 * i)), static_cast<uint8_t>(text[i]));
    m.ProgramWrite8(At(segment, uint16_t(offset + 2 * i + 1)), attribute);
  }
}

void CopyFromFar(void* to, uint16_t segment, uint16_t offset, uint16_t count) {
  pc::Machine& m = host::RequireMachine();
  auto* out = static_cast<uint8_t*>(to);
  for (uint16_t i = 0; i < count; ++i) out[i] = m.ProgramRead8(At(segment, uint16_t(offset + i)));
}

void CopyToFar(uint16_t segment, uint16_t offset, const void* from, uint16_t count) {
  pc::Machine& m = host::RequireMachine();
  const auto* in = static_cast<const uint8_t*>(from);
  for (uint16_t i = 0; i < count; ++i) m.ProgramWrite8(At(segment, uint16_t(offset + i)), in[i]);
}

}  // namespace platform
