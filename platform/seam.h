// The machine seam: the only way the library and the runtime reach the PC.
//
// Each primitive has a real-mode form (platform/dos, a few instructions of inline asm) and a
// host form (platform/host, a call into the virtual PC). Nothing above this header knows which
// one it is linked with.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform {

// Register block of a software interrupt. Flags come back as the result of Interrupt().
struct Registers {
  uint16_t ax, bx, cx, dx, si, di, ds, es;
};

// Issues software interrupt `number` through the interrupt table with the registers of `regs`,
// stores the registers as the interrupt left them back into `regs` and returns the flags word.
// On the host a handler that a resident program installed runs as real code in the emulated CPU.
uint16_t Interrupt(uint8_t number, Registers& regs);

// INT 16h with AX alone, AX as the keyboard BIOS leaves it: the read of a key (00h, 10h) with
// nothing around it but the instruction, since every key the library reads goes through it. In
// the real-mode build it is inline asm at the end of this header.
uint16_t KeyboardCall(uint16_t ax);

// I/O ports, far memory at segment:offset and the maskable-interrupt flag. In the real-mode build
// these are the inline asm at the end of this header: each is one or two instructions, and a call
// around them would cost more than the access (the screen's store loops are built on them).
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
void CopyFromFar(void* to, uint16_t segment, uint16_t offset, uint16_t count);
void CopyToFar(uint16_t segment, uint16_t offset, const void* from, uint16_t count);
// `count` text cells from segment:offset on: each character of `text` followed by `attribute`.
void PokeCells(uint16_t segment, uint16_t offset, const char* text, uint16_t count,
               uint8_t attribute);

void DisableInterrupts();
void EnableInterrupts();

// The program's own segments: its data segment (DS = ES = SS = CS in the tiny model) and its
// program segment prefix.
uint16_t DataSegment();
uint16_t PspSegment();

// A buffer of the caller's that a DOS or BIOS service reads or writes through segment:offset.
// In the real-mode build the buffer already lies in the data segment and nothing is copied. On
// the host it is copied into a transfer area of emulated memory when made and, when `copyBack`
// is set, copied back out when destroyed. Buffers may nest; they are released in reverse order.
class NearBuffer {
 public:
  NearBuffer(void* data, uint16_t size, bool copyBack);
  NearBuffer(const void* data, uint16_t size);
  ~NearBuffer();
  NearBuffer(const NearBuffer&) = delete;
  NearBuffer& operator=(const NearBuffer&) = delete;

  uint16_t segment() const { return segment_; }
  uint16_t offset() const { return offset_; }

 private:
  void* data_;
  uint16_t size_;
  bool copyBack_;
  uint16_t segment_;
  uint16_t offset_;
};

// A far address that an interrupt vector can point at.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

// Entry for INT 23h: saves every register, addresses the program's data, calls `routine` and,
// when it returns non-zero, restores the registers and returns from the interrupt so the
// program goes on. On the host the entry is a trap that the virtual PC turns into a native call.
FarAddress CtrlBreakEntry(int16_t (*routine)());

// The memory the heap may hand out: from the end of the program's static data up to below the
// stack in the real-mode build, a static area on the host.
void HeapArea(uint8_t** base, uint16_t* size);

// Ends the program with the DOS exit call. Does not return.
[[noreturn]] void Terminate(uint8_t status);

// Terminate and stay resident, keeping `paragraphs` paragraphs from the prefix. Does not return.
[[noreturn]] void StayResident(uint16_t paragraphs, uint8_t status);

}  // namespace platform

#ifdef TORVANE_REAL_MODE
// The compiler assumes DS = ES = SS and reaches only that segment; other segments are reached
// through FS, which it never uses itself.
namespace platform {

inline uint8_t InPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void OutPort(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

inline uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %b0" : "=q"(value) : "r"(segment), "b"(offset));
  return value;
}

inline uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%w2), %w0" : "=r"(value) : "r"(segment), "b"(offset));
  return value;
}

inline void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%w1)"
               :
               : "r"(segment), "b"(offset), "q"(value)
               : "memory");
}

inline void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%w1)"
               :
               : "r"(segment), "b"(offset), "r"(value)
               : "memory");
}

inline void PokeCells(uint16_t segment, uint16_t offset, const char* text, uint16_t count,
                      uint8_t attribute) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "cld\n\t"
      "jcxz 2f\n"
      "1:\tlodsb\n\t"
      "stosw\n\t"
      "loop 1b\n"
      "2:\tpopw %%es"
      : "+S"(text), "+D"(offset), "+c"(count)
      : "a"(static_cast<uint16_t>(attribute << 8)), "r"(segment)
      : "cc", "memory");
}

// The keyboard BIOS leaves the other registers alone; a handler hooked in front of it might not,
// so they count as clobbered, ES is kept and the direction flag cleared as after Interrupt.
inline uint16_t KeyboardCall(uint16_t ax) {
  asm volatile("pushw %%es\n\tint $0x16\n\tpopw %%es\n\tcld"
               : "+a"(ax)
               :
               : "bx", "cx", "dx", "si", "di", "cc", "memory");
  return ax;
}

inline void DisableInterrupts() {
  asm volatile("cli" : : : "memory");
}

inline void EnableInterrupts() {
  asm volatile("sti" : : : "memory");
}

}  // namespace platform
#endif
