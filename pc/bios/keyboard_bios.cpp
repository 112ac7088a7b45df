#include "pc/bios/keyboard_bios.h"

#include <cstdio>

#include "layouts/bios_data.h"
#include "layouts/flags.h"
#include "pc/keyboard_controller/keyboard_controller.h"
#include "pc/machine.h"

namespace pc {

namespace {

// A program that polls this many times in a row with nothing left to type is waiting for good.
constexpr int kPollsBeforeOutOfKeys = 1000;
// A key arrives at the second poll in a row that finds the buffer empty: one look at an empty
// buffer ("is anything there?") ends a flush loop without eating the next key. Polls that a
// program makes far apart, such as one flush loop after another, are not a wait for a key: a
// key arrives only at the eighth of those.
constexpr int kPollsBeforeKey = 2;
constexpr int kDistantPollsBeforeKey = 8;
// Polls closer than this, in emulated instructions, are one wait.
constexpr uint64_t kWaitingPollGap = 20000;

// What function 00h/01h make of a key stored by the enhanced keyboard: the grey keys lose
// their E0h marker; keys the old keyboard did not have are not reported (nullopt).
std::optional<uint16_t> ForOldFunctions(uint16_t key) {
  uint8_t scan = uint8_t(key >> 8);
  uint8_t ch = uint8_t(key & 0xFF);
  if (scan == 0xE0) {  // grey Enter and grey slash
    return ch == 0x0D ? uint16_t(0x1C0D) : ch == 0x2F ? uint16_t(0x352F) : key;
  }
  if (scan > 0x84) return std::nullopt;    // F11, F12, their shifted forms, Ctrl-Up and the like
  if (key == 0x4C00) return std::nullopt;  // keypad 5 without NumLock
  if (ch == 0xE0 && scan != 0) return uint16_t(scan << 8);
  return key;
}

}  // namespace

void KeyboardBios::Reset() {
  m_.Write16(bda::Linear(bda::kKeyBufferStart), bda::kKeyBuffer);
  m_.Write16(bda::Linear(bda::kKeyBufferStop), bda::kKeyBufferEnd);
  Clear();
  m_.Write8(bda::Linear(bda::kShiftFlags), 0);
  m_.Write8(bda::Linear(bda::kShiftFlags2), 0);
  m_.Write8(bda::Linear(bda::kKeyboardStatus3),
            m_.config().enhancedKeyboard ? bda::kEnhancedKeyboard : 0);
}

bool KeyboardBios::Empty() const {
  return m_.Read16(bda::Linear(bda::kKeyHead)) == m_.Read16(bda::Linear(bda::kKeyTail));
}

int KeyboardBios::Count() const {
  int head = m_.Read16(bda::Linear(bda::kKeyHead));
  int tail = m_.Read16(bda::Linear(bda::kKeyTail));
  int size = bda::kKeyBufferEnd - bda::kKeyBuffer;
  return ((tail - head + size) % size) / 2;
}

std::optional<uint16_t> KeyboardBios::Peek() const {
  if (Empty()) return std::nullopt;
  return m_.Read16(bda::Linear(m_.Read16(bda::Linear(bda::kKeyHead))));
}

uint16_t KeyboardBios::Pop() {
  if (Empty()) return 0;
  uint16_t head = m_.Read16(bda::Linear(bda::kKeyHead));
  uint16_t key = m_.Read16(bda::Linear(head));
  head = uint16_t(head + 2);
  if (head >= bda::kKeyBufferEnd) head = bda::kKeyBuffer;
  m_.Write16(bda::Linear(bda::kKeyHead), head);
  return key;
}

bool KeyboardBios::Type(uint16_t key) {
  // The key passes the controller as a real one does on its way to the keyboard interrupt.
  m_.keyboardController().KeyArrived(uint8_t(key >> 8));
  uint16_t tail = m_.Read16(bda::Linear(bda::kKeyTail));
  uint16_t next = uint16_t(tail + 2);
  if (next >= bda::kKeyBufferEnd) next = bda::kKeyBuffer;
  if (next == m_.Read16(bda::Linear(bda::kKeyHead))) return false;  // full: the BIOS would beep
  m_.Write16(bda::Linear(tail), key);
  m_.Write16(bda::Linear(bda::kKeyTail), next);
  emptyPolls_ = 0;
  return true;
}

void KeyboardBios::Clear() {
  m_.Write16(bda::Linear(bda::kKeyHead), bda::kKeyBuffer);
  m_.Write16(bda::Linear(bda::kKeyTail), bda::kKeyBuffer);
}

void KeyboardBios::SetShiftFlags(uint8_t flags) {
  m_.Write8(bda::Linear(bda::kShiftFlags), flags);
}

bool KeyboardBios::NumLock() const {
  return (m_.Read8(bda::Linear(bda::kShiftFlags)) & bda::kNumLock) != 0;
}

void KeyboardBios::ToggleNumLock() {
  m_.Write8(bda::Linear(bda::kShiftFlags),
            uint8_t(m_.Read8(bda::Linear(bda::kShiftFlags)) ^ bda::kNumLock));
}

void KeyboardBios::PressCtrlBreak() {
  Clear();
  m_.Write8(bda::Linear(bda::kBreakFlag),
            uint8_t(m_.Read8(bda::Linear(bda::kBreakFlag)) | bda::kBreakPressed));
  Regs regs = m_.regs();
  m_.CallInterrupt(0x1B, regs);
  Type(0x0000);
}

bool KeyboardBios::WaitForKey(bool blocking) {
  ++waits_;
  if (feed_ && feed_->OnWait(m_, blocking)) return true;
  if (blocking || ++emptyPolls_ >= kPollsBeforeOutOfKeys) {
    m_.RequestStop(Stop::kOutOfKeys, 127, "dospc: out of keys");
  }
  return false;
}

void KeyboardBios::PollForInput() {
  if (!Empty()) return;
  const uint64_t now = m_.instructions();
  const bool close = emptyPolls_ > 0 && now - lastEmptyPoll_ <= kWaitingPollGap;
  lastEmptyPoll_ = now;
  closePolls_ = close ? closePolls_ + 1 : 1;
  if (++emptyPolls_ >= kDistantPollsBeforeKey || closePolls_ >= kPollsBeforeKey) {
    int polls = emptyPolls_;
    bool more = WaitForKey(false);
    if (Empty()) emptyPolls_ = more ? 0 : polls;
    if (more) closePolls_ = 0;
  }
}

bool KeyboardBios::BufferIntact() {
  uint16_t head = m_.Read16(bda::Linear(bda::kKeyHead));
  uint16_t tail = m_.Read16(bda::Linear(bda::kKeyTail));
  auto inside = [](uint16_t p) {
    return p >= bda::kKeyBuffer && p < bda::kKeyBufferEnd && (p - bda::kKeyBuffer) % 2 == 0;
  };
  if (inside(head) && inside(tail)) return true;
  // A head that can never meet its tail would keep the BIOS reading keys for ever.
  char text[80];
  snprintf(text, sizeof text, "dospc: keyboard buffer broken (head %04Xh, tail %04Xh)", head, tail);
  m_.RequestStop(Stop::kBroken, 126, text);
  return false;
}

void KeyboardBios::Service() {
  Machine& m = m_;
  uint8_t function = m.ah();
  bool usesBuffer = function == 0x00 || function == 0x01 || function == 0x05 || function == 0x10 ||
                    function == 0x11;
  if (usesBuffer && !BufferIntact()) return;
  switch (function) {
    case 0x00:
    case 0x10: {
      for (;;) {
        while (Empty()) {
          if (!WaitForKey(true) && m.stopped()) return;
          if (m.stopped()) return;
        }
        uint16_t key = Pop();
        emptyPolls_ = 0;
        closePolls_ = 0;
        if (function == 0x10) {
          m.set_ax(key);
          return;
        }
        if (auto old = ForOldFunctions(key)) {
          m.set_ax(*old);
          return;
        }
      }
    }
    case 0x01:
    case 0x11: {
      PollForInput();
      while (function == 0x01 && !Empty() && !ForOldFunctions(*Peek())) Pop();
      if (Empty()) {
        m.SetFlag(layout::flags::kZero, true);
        return;
      }
      uint16_t key = *Peek();
      m.set_ax(function == 0x01 ? *ForOldFunctions(key) : key);
      m.SetFlag(layout::flags::kZero, false);
      return;
    }
    case 0x02:
      m.set_al(m.Read8(bda::Linear(bda::kShiftFlags)));
      return;
    case 0x12:
      m.set_al(m.Read8(bda::Linear(bda::kShiftFlags)));
      m.set_ah(m.Read8(bda::Linear(bda::kShiftFlags2)));
      return;
    case 0x05:
      m.set_al(Type(m.cx()) ? 0 : 1);
      return;
    default:
      return;
  }
}

}  // namespace pc
