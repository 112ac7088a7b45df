// The command runner: the command processor the environment names, with /C <command>, through
// EXEC (INT 21h 4B00h), with an environment block built from the program's own list, so
// children inherit what PutEnv added.
#include <stdint.h>

#include "layouts/dos.h"
#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"

namespace {

using platform::NearBuffer;
using platform::Registers;

// A command tail is 128 bytes: the count, "/C ", the command and the closing CR.
constexpr size_t kMaxCommand = 123;
constexpr char kSwitch[] = "/C ";
constexpr size_t kMaxProgramName = 127;

// The child's environment in memory of its own from DOS; 0 when there is no room.
uint16_t BuildEnvironment() {
  uint16_t count = 0;
  const char* const* entries = rt::internal::EnvironmentEntries(&count);
  if (entries == nullptr) return 0;
  size_t size = 1;  // the NUL that ends the list
  for (uint16_t i = 0; i < count; ++i) size += strlen(entries[i]) + 1;
  if (count == 0) size = 2;
  if (size > layout::environment::kMaxSize) return 0;

  const uint16_t segment = rt::AllocateFar(static_cast<uint16_t>((size + 15) / 16));
  if (segment == 0) return 0;
  uint16_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t length = static_cast<uint16_t>(strlen(entries[i]) + 1);
    platform::CopyToFar(segment, at, entries[i], length);
    at = static_cast<uint16_t>(at + length);
  }
  platform::PokeByte(segment, at, 0);
  if (count == 0) platform::PokeByte(segment, 1, 0);
  return segment;
}

// EXEC finds no memory while the program holds all there is: keep only its own segment.
void ShrinkProgram() {
  Registers regs{};
  regs.ax = 0x4a00;
  regs.es = platform::PspSegment();
  regs.bx = static_cast<uint16_t>(platform::DataSegment() - platform::PspSegment() + 0x1000);
  if (rt::dos::Call(regs)) return;
  // Less than a whole segment there: DOS told how much the block can have.
  regs.ax = 0x4a00;
  regs.es = platform::PspSegment();
  rt::dos::Call(regs);
}

}  // namespace

namespace rt {

int RunCommand(const char* command) {
  const char* processor = GetEnv("COMSPEC");
  if (processor == nullptr || *processor == '\0' || command == nullptr) return -1;
  const size_t length = strlen(command);
  const size_t nameLength = strlen(processor);
  if (length > kMaxCommand || nameLength > kMaxProgramName) return -1;

  uint8_t tail[1 + layout::psp::kTailCapacity] = {};
  const size_t switchLength = sizeof(kSwitch) - 1;
  tail[0] = static_cast<uint8_t>(switchLength + length);
  memcpy(tail + 1, kSwitch, switchLength);
  memcpy(tail + 1 + switchLength, command, length);
  tail[1 + switchLength + length] = '\r';

  // An unopened FCB with a blank name, for both FCB slots of the child's PSP.
  uint8_t fcb[37] = {};
  memset(fcb + 1, ' ', 11);

  const uint16_t environment = BuildEnvironment();
  if (environment == 0) return -1;
  ShrinkProgram();

  bool started;
  {
    NearBuffer tailNear(tail, sizeof(tail));
    NearBuffer fcbNear(fcb, sizeof(fcb));
    const layout::exec::ParameterBlock block = {environment,
                                                {tailNear.offset(), tailNear.segment()},
                                                {fcbNear.offset(), fcbNear.segment()},
                                                {fcbNear.offset(), fcbNear.segment()}};
    NearBuffer blockNear(&block, sizeof(block));
    NearBuffer nameNear(processor, static_cast<uint16_t>(nameLength + 1));
    Registers regs{};
    regs.ax = 0x4b00;
    regs.ds = nameNear.segment();
    regs.dx = nameNear.offset();
    regs.es = blockNear.segment();
    regs.bx = blockNear.offset();
    started = dos::Call(regs);
  }
  rt::FreeFar(environment);
  return started ? 0 : -1;
}

}  // namespace rt
