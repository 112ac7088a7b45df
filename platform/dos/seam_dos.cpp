// The machine seam in real mode: a few instructions of inline asm each. Ports, far memory and the
// interrupt flag are inline in platform/seam.h.
//
// The compiler assumes DS = ES = SS and reaches only that segment; other segments are reached
// through FS, which it never uses itself. Inline asm is assembled as .code16gcc, so every push,
// call and return that must be 16 bits wide says so.
#include "layouts/memory.h"
#include "platform/seam.h"

extern "C" {
// Set by the start-up code.
extern uint16_t torvane_psp_segment;
extern uint16_t torvane_stack_top;
// From the linker script: the end of the static data.
extern char __bss_end[];
// The Ctrl-Break stub and what it calls.
void torvane_ctrl_break_stub();
int16_t (*torvane_break_routine)();
uint16_t torvane_interrupt_call(platform::Registers* regs, uint32_t vector);
}

namespace {

// Stack kept free below the start-up stack pointer when the heap takes the rest.
constexpr uint16_t kStackReserve = 0x2000;

inline uint16_t Offset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace

// Issues INT n the way the instruction does (flags pushed, IF cleared, far call through the
// vector), so any number works without patching code. Some BIOSes destroy BP in INT 10h, so
// nothing after the call relies on it; SS is ours throughout.
asm(R"(
	.section .text.torvane_interrupt_call, "ax"
	.globl torvane_interrupt_call
torvane_interrupt_call:
	pushl %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	movzwl %sp, %ebp
	movw 20(%bp), %si
	movw 0(%si), %ax
	movw 2(%si), %bx
	movw 4(%si), %cx
	movw 6(%si), %dx
	movw 10(%si), %di
	movw 14(%si), %es
	pushw 12(%si)
	movw 8(%si), %si
	popw %ds
	pushfw
	cli
	lcallw *24(%bp)
	cld
	pushfw
	pushw %ds
	pushw %si
	movw %sp, %bp
	pushw %ss
	popw %ds
	movw 26(%bp), %si
	movw %ax, 0(%si)
	movw %bx, 2(%si)
	movw %cx, 4(%si)
	movw %dx, 6(%si)
	popw 8(%si)
	movw %di, 10(%si)
	popw 12(%si)
	movw %es, 14(%si)
	popw %ax
	movzwl %ax, %eax
	pushw %ss
	popw %es
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	retl
)");

// INT 23h entry. DOS calls it on the program's own stack from inside a DOS call; DS and ES may
// be anything, so they come from a word kept in this segment. A zero from the routine returns
// with carry set and the flags left on the stack, which tells DOS to end the program.
asm(R"(
	.section .text.torvane_ctrl_break_stub, "ax"
	.globl torvane_ctrl_break_stub
torvane_ctrl_break_stub:
	pushal
	pushw %ds
	pushw %es
	pushw %fs
	pushw %gs
	movw %cs:torvane_break_data_segment, %ax
	movw %ax, %ds
	movw %ax, %es
	cld
	movl %esp, %ebx
	movzwl %sp, %esp
	calll *torvane_break_routine
	movl %ebx, %esp
	testw %ax, %ax
	popw %gs
	popw %fs
	popw %es
	popw %ds
	popal
	jz 1f
	iretw
1:	stc
	lretw
	# In the code segment, the one the stub can reach before it has a data segment.
	.balign 2
torvane_break_data_segment:
	.word 0
)");

namespace platform {

uint16_t Interrupt(uint8_t number, Registers& regs) {
  const uint32_t vector =
      (static_cast<uint32_t>(PeekWord(0, layout::memory::VectorSegment(number))) << 16) |
      PeekWord(0, layout::memory::VectorOffset(number));
  return torvane_interrupt_call(&regs, vector);
}

void CopyFromFar(void* to, uint16_t segment, uint16_t offset, uint16_t count) {
  uint16_t si = offset;
  uint16_t di = Offset(to);
  asm volatile("movw %w3, %%fs\n\trep movsb %%fs:(%%si), %%es:(%%di)"
               : "+S"(si), "+D"(di), "+c"(count)
               : "r"(segment)
               : "memory");
}

void CopyToFar(uint16_t segment, uint16_t offset, const void* from, uint16_t count) {
  uint16_t si = Offset(from);
  uint16_t di = offset;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb (%%si), %%es:(%%di)\n\tpopw %%es"
               : "+S"(si), "+D"(di), "+c"(count)
               : "r"(segment)
               : "memory");
}

uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %w0" : "=r"(segment));
  return segment;
}

uint16_t PspSegment() {
  return torvane_psp_segment;
}

// A near pointer already is the offset in the data segment: nothing to copy.
NearBuffer::NearBuffer(void* data, uint16_t size, bool copyBack)
    : data_(data),
      size_(size),
      copyBack_(copyBack),
      segment_(DataSegment()),
      offset_(Offset(data)) {}

NearBuffer::NearBuffer(const void* data, uint16_t size)
    : data_(const_cast<void*>(data)),
      size_(size),
      copyBack_(false),
      segment_(DataSegment()),
      offset_(Offset(data)) {}

NearBuffer::~NearBuffer() {}

FarAddress CtrlBreakEntry(int16_t (*routine)()) {
  torvane_break_routine = routine;
  asm volatile("movw %w0, %%cs:torvane_break_data_segment" : : "r"(DataSegment()));
  uint16_t code;
  asm("movw %%cs, %w0" : "=r"(code));
  return FarAddress{Offset(reinterpret_cast<const void*>(&torvane_ctrl_break_stub)), code};
}

void HeapArea(uint8_t** base, uint16_t* size) {
  const uint16_t start = static_cast<uint16_t>((Offset(__bss_end) + 3) & ~3u);
  const uint16_t top = torvane_stack_top;
  *base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(start));
  *size = (top > start && top - start > kStackReserve)
              ? static_cast<uint16_t>(top - start - kStackReserve)
              : 0;
}

void Terminate(uint8_t status) {
  for (;;) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4c00 | status)));
  }
}

void StayResident(uint16_t paragraphs, uint8_t status) {
  for (;;) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100 | status)), "d"(paragraphs));
  }
}

}  // namespace platform
