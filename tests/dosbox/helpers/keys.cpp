// KEYS.COM [file]: stays resident and types the keys of `file` (default KEYS.DAT: BIOS key words,
// little-endian) as the program asks for them. INT 16h notes when the program reads or polls
// the keyboard with the BIOS buffer empty; from then on each timer tick (INT 1Ch) hands over one
// entry until a key ends the wait: a key goes into the BIOS buffer, 0000h only spends the tick,
// FFFFh copies the text screen into one of the snapshot slots that SCREEN.COM writes out.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {
constexpr uint16_t kMaxKeys = 2048;
constexpr uint16_t kMaxSnapshots = 8;
}  // namespace

extern "C" {
void keys_tick();
void keys_keyboard();
uint16_t keys_table[kMaxKeys];
uint16_t keys_count;
uint16_t keys_next;
uint8_t keys_waiting;
uint16_t keys_tick_previous[2];  // offset, segment of the routines before ours
uint16_t keys_keyboard_previous[2];
// What SCREEN.COM looks for in the segment of the INT 1Ch vector: the signature, the number of
// snapshots taken and where they are. Each is 4003 bytes: cells, video mode, cursor row, column.
struct SnapshotDirectory {
  char signature[12];
  uint16_t count;
  uint16_t slots;
  uint16_t area;
} keys_directory = {
    {'T', 'O', 'R', 'V', 'A', 'N', 'E', '-', 'K', 'E', 'Y', 'S'}, 0, kMaxSnapshots, 0};
uint8_t keys_snapshots[kMaxSnapshots][4003];
extern char __bss_end[];
}

// INT 16h: a read or a poll (00h, 01h, 10h, 11h) with the buffer empty means the program waits.
asm(R"(
	.section .text.keys_keyboard, "ax"
	.globl keys_keyboard
keys_keyboard:
	pushw %ax
	andb $0xee, %ah
	jnz 9f
	pushw %ds
	movw $0x40, %ax
	movw %ax, %ds
	movw 0x1a, %ax
	cmpw 0x1c, %ax
	popw %ds
	jne 9f
	movb $1, %cs:keys_waiting
9:	popw %ax
	ljmpw *%cs:keys_keyboard_previous
)");

// INT 1Ch, from the timer interrupt with interrupts off.
asm(R"(
	.section .text.keys_tick, "ax"
	.globl keys_tick
keys_tick:
	cmpb $0, %cs:keys_waiting
	je 8f
	pushw %ax
	pushw %bx
	pushw %cx
	pushw %dx
	pushw %si
	pushw %di
	pushw %ds
	pushw %es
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
	cmpw $0xffff, %ax
	je 5f
	# Only a key ends the wait: a program blocked in INT 16h 00h does not ask again.
	movb $0, %cs:keys_waiting
	movw 0x1c, %bx
	movw %ax, (%bx)
	addw $2, %bx
	cmpw 0x82, %bx
	jb 1f
	movw 0x80, %bx
1:	movw %bx, 0x1c
	jmp 9f
	# A snapshot of the active page into the next free slot.
5:	movw %cs:keys_directory+12, %ax
	cmpw $8, %ax
	jae 9f
	incw %cs:keys_directory+12
	movw $4003, %bx
	mulw %bx
	addw $keys_snapshots, %ax
	movw %ax, %di
	movw %cs, %ax
	movw %ax, %es
	movw $0xb800, %ax
	cmpb $7, 0x49
	jne 6f
	movw $0xb000, %ax
6:	movw 0x4e, %si
	movb 0x62, %bl
	andw $7, %bx
	shlw $1, %bx
	movw 0x50(%bx), %bx
	movw %ax, %ds
	movw $4000, %cx
	cld
	rep movsb
	movw $0x40, %ax
	movw %ax, %ds
	movb 0x49, %al
	stosb
	movb %bh, %al
	stosb
	movb %bl, %al
	stosb
9:	popw %es
	popw %ds
	popw %di
	popw %si
	popw %dx
	popw %cx
	popw %bx
	popw %ax
8:	ljmpw *%cs:keys_tick_previous
)");

namespace {

void Hook(uint8_t number, void (*routine)(), uint16_t* previous) {
  platform::Registers regs{};
  regs.ax = static_cast<uint16_t>(0x3500 | number);
  platform::Interrupt(0x21, regs);
  previous[0] = regs.bx;
  previous[1] = regs.es;
  regs = platform::Registers{};
  regs.ax = static_cast<uint16_t>(0x2500 | number);
  regs.ds = platform::DataSegment();
  regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(routine));
  platform::Interrupt(0x21, regs);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Stream* in = rt::Open(argc > 1 ? argv[1] : "KEYS.DAT", "rb");
  if (in == nullptr) {
    rt::PutS("KEYS: no key file\r\n", rt::StdErr());
    return 1;
  }
  keys_count = static_cast<uint16_t>(rt::Read(keys_table, 2, kMaxKeys, in));
  rt::Close(in);
  keys_directory.area = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(keys_snapshots));

  Hook(0x16, &keys_keyboard, keys_keyboard_previous);
  Hook(0x1c, &keys_tick, keys_tick_previous);

  // Keep the prefix, the code and the static data; the stack above them goes.
  const uint16_t end = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__bss_end));
  rt::StayResident(static_cast<uint16_t>(end / 16 + 1), 0);
}
