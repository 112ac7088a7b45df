#include "layouts/flags.h"
#include "pc/machine.h"
#include "platform/host/state.h"
#include "platform/seam.h"

namespace platform {

namespace {

constexpr uint16_t kHeapSize = 60000;
uint8_t heap[kHeapSize];

}  // namespace

uint16_t DataSegment() {
  return host::CurrentState().process.dataSegment;
}

uint16_t PspSegment() {
  return host::CurrentState().process.psp;
}

void HeapArea(uint8_t** base, uint16_t* size) {
  *base = heap;
  *size = kHeapSize;
}

void Terminate(uint8_t status) {
  throw host::ProgramEnded{status, false, 0};
}

void StayResident(uint16_t paragraphs, uint8_t status) {
  throw host::ProgramEnded{status, true, paragraphs};
}

FarAddress CtrlBreakEntry(int16_t (*routine)()) {
  pc::Machine& m = host::RequireMachine();
  host::State& s = host::CurrentState();
  if (auto it = s.breakEntries.find(routine); it != s.breakEntries.end()) return it->second;
  // The trap saves every register, calls the routine and returns as the entry stub of the DOS
  // build does: IRET when the routine says go on, else RETF with the carry set, which DOS
  // takes as "end the program".
  pc::FarPtr at = m.AddTrap(
      [routine](pc::Machine& machine) {
        pc::CpuState saved = machine.SaveCpu();
        int16_t goOn = routine();
        machine.RestoreCpu(saved);
        uint16_t ip = machine.Pop16();
        uint16_t cs = machine.Pop16();
        if (goOn) {
          machine.set_flags(machine.Pop16());
        } else {
          machine.SetFlag(layout::flags::kCarry, true);
        }
        machine.Jump(cs, ip);
      },
      pc::Machine::TrapReturn::kNone);
  FarAddress address{at.offset, at.segment};
  s.breakEntries[routine] = address;
  return address;
}

}  // namespace platform
