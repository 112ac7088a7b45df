// The console: character devices over the BIOS (output by video teletype, input through
// INT 16h, both through the interrupt table so resident hooks see them), the console functions
// of INT 21h, and Ctrl-C / Ctrl-Break checking.
#include <algorithm>
#include <chrono>

#include "layouts/flags.h"
#include "pc/bios/bios.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/dos/charges.h"
#include "pc/dos/dos.h"
#include "pc/dos/internal.h"

namespace pc {

namespace {

// What a program wrote is kept for tests and the host, but a program that writes for ever in a
// terminal must not take memory without end: from 2 MiB on, only the last 1 MiB stays.
constexpr size_t kKeptOutput = 1u << 20;

// The clock device's record: days since 1 January 1980, minutes, hours, hundredths, seconds.
constexpr size_t kClockRecord = 6;

// F6's BIOS code (scan code 40h, no character), and the end-of-file mark it types.
constexpr uint16_t kF6 = 0x4000;
constexpr uint8_t kEndOfFile = 0x1A;

void Keep(std::string& kept, std::string_view text) {
  kept += text;
  if (kept.size() > 2 * kKeptOutput) kept.erase(0, kept.size() - kKeptOutput);
}

}  // namespace

void Dos::ConsoleOut(uint8_t c) {
  m_.Charge(dos_cost::kCharacter);
  if (c == '\t') {
    int row = 0;
    int column = 0;
    m_.video().Cursor(m_.video().activePage(), &row, &column);
    do {
      ConsoleOut(' ');
      ++column;
    } while (column % 8 != 0 && column < 80);
    return;
  }
  Regs r;
  r.ax = uint16_t(0x0E00 | c);
  r.bx = uint16_t(m_.video().activePage() << 8 | 0x07);
  m_.CallInterrupt(0x10, r);
}

void Dos::NoteStandardOutput(const std::string& text) {
  Keep(stdout_, text);
  if (onStandardOutput) onStandardOutput(text);
}

void Dos::ConsoleWrite(const std::string& text) {
  for (char c : text) ConsoleOut(uint8_t(c));
  NoteStandardOutput(text);
}

uint16_t Dos::ReadKey() {
  Regs r;
  r.ax = 0x0000;
  m_.CallInterrupt(0x16, r);
  return r.ax;
}

bool Dos::KeyWaiting() {
  Regs r;
  r.ax = 0x0100;
  uint16_t flags = m_.CallInterrupt(0x16, r);
  return !m_.stopped() && !(flags & layout::flags::kZero);
}

bool Dos::CheckBreak(bool console) {
  if (!console && !breakAll_) return false;
  bool pressed = breakPending_;
  if (console) {
    auto head = m_.keyboard().Peek();
    if (head && (*head & 0xFF) == 0x03) {
      m_.keyboard().Pop();
      pressed = true;
    }
  }
  if (!pressed) return false;
  breakPending_ = false;
  for (char c : std::string("^C\r\n")) ConsoleOut(uint8_t(c));
  if (m_.Vector(0x23) == m_.StubAddress(0x23)) {
    Terminate(0, 1, std::nullopt);
    return true;
  }
  // The handler sees the registers of the interrupted call. IRET: the call goes on; RETF with
  // the carry set: the program ends.
  bool iret = m_.CallInterruptWithCpu(0x23);
  if (m_.stopped()) return true;
  if (!iret) {
    m_.set_sp(uint16_t(m_.sp() + 2));
    if (m_.Flag(layout::flags::kCarry)) {
      Terminate(0, 1, std::nullopt);
      return true;
    }
  }
  return false;
}

size_t Dos::DeviceRead(OpenFile& f, uint32_t linear, size_t count) {
  if (f.device == OpenFile::Device::kClock) {
    const RealTimeClock::DateTime t = ReadClock(m_);
    using namespace std::chrono;
    const auto date = year{t.year} / month{unsigned(t.month)} / day{unsigned(t.day)};
    const auto days = (sys_days{date} - sys_days{year{1980} / January / 1}).count();
    const uint8_t record[kClockRecord] = {uint8_t(days),         uint8_t(days >> 8),
                                          uint8_t(t.minute),     uint8_t(t.hour),
                                          uint8_t(t.hundredths), uint8_t(t.second)};
    size_t n = std::min(count, kClockRecord);
    m_.WriteBlock(linear, record, n);
    return n;
  }
  if (f.device != OpenFile::Device::kCon) return 0;
  if (consoleInput_.empty()) {
    // Cooked input: a line with echo and backspace, ended by Enter, given back with CR LF.
    std::string line;
    for (;;) {
      uint16_t key = ReadKey();
      if (m_.stopped()) return 0;
      // F6 types the end-of-file mark, as DOS's line editor has it.
      uint8_t c = key == kF6 ? kEndOfFile : uint8_t(key);
      if (c == 0x0D) break;
      if (c == 0x03) {
        breakPending_ = true;
        if (CheckBreak(true)) return 0;
        continue;
      }
      if (c == 0x08) {
        if (!line.empty()) {
          line.pop_back();
          for (char e : std::string("\b \b")) ConsoleOut(uint8_t(e));
        }
        continue;
      }
      if (c == 0 || line.size() >= 126) continue;
      line += char(c);
      if (c == kEndOfFile) {
        ConsoleOut('^');
        ConsoleOut('Z');
      } else {
        ConsoleOut(c);
      }
    }
    ConsoleOut('\r');
    ConsoleOut('\n');
    consoleInput_ = line + "\r\n";
  }
  size_t n = std::min(count, consoleInput_.size());
  m_.WriteBlock(linear, consoleInput_.data(), n);
  consoleInput_.erase(0, n);
  return n;
}

size_t Dos::DeviceWrite(OpenFile& f, int handle, uint32_t linear, size_t count) {
  if (f.device == OpenFile::Device::kClock) {
    // A whole record sets the clock; a date or time it cannot hold leaves that part as it was.
    if (count < kClockRecord) return count;
    uint8_t record[kClockRecord];
    m_.ReadBlock(linear, record, kClockRecord);
    using namespace std::chrono;
    const year_month_day date{sys_days{year{1980} / January / 1} +
                              days{record[0] | record[1] << 8}};
    SetClockDate(m_, int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
    SetClockTime(m_, record[3], record[2], record[5], record[4]);
    return count;
  }
  if (f.device != OpenFile::Device::kCon) return count;
  std::string text(count, '\0');
  m_.ReadBlock(linear, text.data(), count);
  if (handle == 2) {
    Keep(stderr_, text);
    if (onStandardError) onStandardError(text);
  } else {
    NoteStandardOutput(text);
  }
  for (char c : text) {
    ConsoleOut(uint8_t(c));
    if (m_.stopped()) break;
  }
  return count;
}

void Dos::ConsoleFunction(uint8_t function) {
  Machine& m = m_;
  auto readChar = [&](bool echo) -> uint8_t {
    if (pendingScan_ >= 0) {
      uint8_t scan = uint8_t(pendingScan_);
      pendingScan_ = -1;
      return scan;
    }
    uint16_t key = ReadKey();
    uint8_t c = uint8_t(key);
    if (c == 0 || c == 0xE0) {
      if (c == 0xE0 && (key >> 8) == 0) return c;
      pendingScan_ = key >> 8;
      return 0;
    }
    if (echo) ConsoleOut(c);
    return c;
  };
  switch (function) {
    case 0x01:
      m.set_al(readChar(true));
      return;
    case 0x02: {
      uint8_t c = m.dl();
      ConsoleOut(c);
      NoteStandardOutput(std::string(1, char(c)));
      m.set_al(c == '\t' ? ' ' : c);  // the last character written: a tab's last blank
      return;
    }
    case 0x06:
      if (m.dl() == 0xFF) {
        if (pendingScan_ < 0 && !KeyWaiting()) {
          m.set_al(0);
          m.SetFlag(layout::flags::kZero, true);
          return;
        }
        m.set_al(readChar(false));
        m.SetFlag(layout::flags::kZero, false);
        return;
      }
      ConsoleOut(m.dl());
      NoteStandardOutput(std::string(1, char(m.dl())));
      m.set_al(m.dl());  // the character written, as with 02h
      return;
    case 0x07:
    case 0x08:
      m.set_al(readChar(false));
      return;
    case 0x09: {
      uint32_t at = Machine::Linear(m.ds(), m.dx());
      std::string text;
      for (uint32_t i = 0; i < 0x10000; ++i) {
        char c = char(m.Read8(at + i));
        if (c == '$') break;
        text += c;
      }
      ConsoleWrite(text);
      m.set_al('$');
      return;
    }
    case 0x0A: {
      uint32_t at = Machine::Linear(m.ds(), m.dx());
      uint8_t max = m.Read8(at);
      if (max == 0) return;
      std::string line;
      for (;;) {
        uint16_t key = ReadKey();
        if (m.stopped()) return;
        uint8_t c = uint8_t(key);
        if (c == 0x0D) break;
        if (c == 0x08) {
          if (!line.empty()) {
            line.pop_back();
            for (char e : std::string("\b \b")) ConsoleOut(uint8_t(e));
          }
          continue;
        }
        if (c == 0 || line.size() + 1 >= max) continue;
        line += char(c);
        ConsoleOut(c);
      }
      ConsoleOut('\r');
      m.Write8(at + 1, uint8_t(line.size()));
      m.WriteBlock(at + 2, line.data(), line.size());
      m.Write8(at + 2 + uint32_t(line.size()), 0x0D);
      return;
    }
    case 0x0B:
      m.set_al(pendingScan_ >= 0 || KeyWaiting() ? 0xFF : 0x00);
      return;
    case 0x0C: {
      m.keyboard().Clear();
      pendingScan_ = -1;
      uint8_t then = m.al();
      if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
        ConsoleFunction(then);
      }
      return;
    }
  }
}

}  // namespace pc
