// The terminal front-end of dospc: the 80 x 25 screen drawn with ANSI colours (code page 437
// as Unicode, only changed cells redrawn), a line under it naming the diskette in each
// removable drive, and keys read in raw mode turned into BIOS keystrokes.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "pc/session.h"

namespace pc {

// Turns bytes a terminal sends into BIOS keystrokes.
class TerminalKeys {
 public:
  struct Key {
    enum class Kind { kKey, kCtrlBreak, kSwap } kind = Kind::kKey;
    uint16_t word = 0;
  };
  // Decodes the bytes of one read. A lone ESC at the end is the Esc key.
  std::vector<Key> Decode(const std::string& bytes);
};

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(int in = 0, int out = 1) : in_(in), out_(out) {}
  ~TerminalFrontEnd() override;
  bool Usable(std::string* why) const;

  void Start(Machine& machine, Dos& dos) override;
  void Finish(Machine& machine, Dos& dos, int status) override;
  bool OnWait(Machine& machine, bool blocking) override;

  // Bytes written to the terminal so far (for the benchmark of screen updates).
  uint64_t bytesWritten() const { return written_; }

 private:
  void Draw(Machine& machine, bool full);
  void Write(const std::string& s);
  void Restore();
  int in_;
  int out_;
  bool raw_ = false;
  termios saved_{};
  std::array<uint16_t, 2000> shown_{};
  bool shownValid_ = false;
  std::string status_;
  int emptyPolls_ = 0;
  uint64_t written_ = 0;
  Dos* dos_ = nullptr;
  std::chrono::steady_clock::time_point lastDraw_{};
  TerminalKeys keys_;
};

}  // namespace pc
