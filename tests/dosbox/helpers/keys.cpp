// KEYS.COM [file]: stays resident and types the keys of `file` (default KEYS.DAT: BIOS key words,
// little-endian) into the BIOS buffer, one key on each timer tick that finds the buffer empty.
// A zero word only spends a tick.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {
constexpr uint16_t kMaxKeys = 2048;
}  // namespace

extern "C" {
void keys_tick();
uint16_t keys_table[kMaxKeys];
uint16_t keys_count;
uint16_t keys_next;
uint16_t keys_previous[2];  // offset, segment of the INT 1Ch routine before ours
extern char __bss_end[];
}

// INT 1Ch, called from the timer interrupt with interrupts off: only the buffer's tail moves.
asm(R"(
	.section .text.keys_tick, "ax"
	.globl keys_tick
keys_tick:
	pushw %ax
	pushw %bx
	pushw %ds
	movw $0x40, %ax
	movw %ax, %ds
	movw 0x1a, %ax
	cmpw 0x1c, %ax
	jne 9f
	movw %cs:keys_next, %bx
	cmpw %cs:keys_count, %bx
	jae 9f
	incw %cs:keys_next
	shlw $1, %bx
	movw %cs:keys_table(%bx), %ax
	testw %ax, %ax
	jz 9f
	movw 0x1c, %bx
	movw %ax, (%bx)
	addw $2, %bx
	cmpw 0x82, %bx
	jb 1f
	movw 0x80, %bx
1:	movw %bx, 0x1c
9:	popw %ds
	popw %bx
	popw %ax
	ljmpw *%cs:keys_previous
)");

int main(int argc, char** argv) {
  rt::Stream* in = rt::Open(argc > 1 ? argv[1] : "KEYS.DAT", "rb");
  if (in == nullptr) {
    rt::PutS("KEYS: no key file\r\n", rt::StdErr());
    return 1;
  }
  keys_count = static_cast<uint16_t>(rt::Read(keys_table, 2, kMaxKeys, in));
  rt::Close(in);

  platform::Registers regs{};
  regs.ax = 0x351c;
  platform::Interrupt(0x21, regs);
  keys_previous[0] = regs.bx;
  keys_previous[1] = regs.es;
  regs = platform::Registers{};
  regs.ax = 0x251c;
  regs.ds = platform::DataSegment();
  regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&keys_tick));
  platform::Interrupt(0x21, regs);

  // Keep the prefix, the code and the static data; the stack above them goes.
  const uint16_t end = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__bss_end));
  rt::StayResident(static_cast<uint16_t>(end / 16 + 1), 0);
}
