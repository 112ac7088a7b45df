// The keyboard BIOS (INT 16h) over the buffer in the BIOS data area, and the keyboard
// interrupt's Ctrl-Break. Each key it takes in passes through its device, the keyboard
// controller (pc/keyboard_controller/).
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Machine;

// Where keys come from when the program wants one and the buffer is empty.
class KeyFeed {
 public:
  virtual ~KeyFeed() = default;
  // `blocking`: the program reads a key (AH = 00h/10h) rather than polls (01h/11h). The feed may
  // type keys (KeyboardBios::Type), press Ctrl-Break or change a diskette. Returns false when no
  // key will ever come again.
  virtual bool OnWait(Machine& machine, bool blocking) = 0;
};

class KeyboardBios {
 public:
  explicit KeyboardBios(Machine& machine) : m_(machine) {}

  void Reset();    // empty buffer, shift flags clear, enhanced-keyboard bit as configured
  void Service();  // INT 16h with the registers in the CPU

  // A keystroke as the keyboard interrupt stores it (scan code high, character low). False when
  // the buffer (15 keys) is full.
  bool Type(uint16_t key);
  // Ctrl-Break as the keyboard interrupt handles it: buffer emptied, break flag at 0040:0071
  // set, INT 1Bh issued through the interrupt table, then the word 0000h stored.
  void PressCtrlBreak();
  bool Empty() const;
  int Count() const;
  std::optional<uint16_t> Peek() const;
  uint16_t Pop();
  void Clear();
  void SetShiftFlags(uint8_t flags);
  // NumLock as the BIOS keeps it (bit 5 of 0040:0017), which keypad keys follow.
  bool NumLock() const;
  void ToggleNumLock();

  // A poll for input (INT 16h 01h, or the mouse driver's position and button calls): with the
  // buffer empty, the second close one in a row is a wait for a key.
  void PollForInput();

  void SetFeed(KeyFeed* feed) { feed_ = feed; }
  KeyFeed* feed() const { return feed_; }
  // How many times the program found the buffer empty and waited (one per key delivered).
  uint64_t waits() const { return waits_; }

 private:
  bool WaitForKey(bool blocking);
  // Head and tail inside the buffer at even offsets; else the run ends with a message.
  bool BufferIntact();
  Machine& m_;
  KeyFeed* feed_ = nullptr;
  int emptyPolls_ = 0;
  int closePolls_ = 0;  // of emptyPolls_, the last ones made close together
  uint64_t lastEmptyPoll_ = 0;
  uint64_t waits_ = 0;
};

}  // namespace pc
