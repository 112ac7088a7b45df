// The terminal front-end of dospc: the 80 x 25 screen drawn with ANSI colours on the terminal's
// alternate screen (code page 437 as Unicode, only changed cells redrawn, blink or bright
// backgrounds), a line naming the diskette in each removable drive, and keys read in raw mode
// turned into BIOS keystrokes. It draws about 30 times a second while the program computes and
// restores the terminal on every way out.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "pc/dospc/session.h"
#include "pc/picture/console_font.h"
#include "pc/terminal/terminfo.h"

namespace pc {

// Turns bytes a terminal sends into BIOS keystrokes and the front-end's own keys.
class TerminalKeys {
 public:
  struct Key {
    // kKeypad: `word` is a KeypadKey, typed as NumLock stands. kQuit is Ctrl-F9, kRedraw
    // Ctrl-F5, kScreenshot Ctrl-F6, kSwap Ctrl-F4, kCtrlBreak Ctrl-\.
    enum class Kind {
      kKey,
      kCtrlBreak,
      kSwap,
      kKeypad,
      kQuit,
      kRedraw,
      kScreenshot
    } kind = Kind::kKey;
    uint16_t word = 0;
  };
  // The key of a terminfo key capability ("kcuu1", "kf33", "kUP5", ...), when it has one.
  static std::optional<Key> ForCapability(const std::string& name);
  // A sequence the terminal's description names, tried before the built-in decoding.
  void AddSequence(std::string bytes, Key key);
  // Decodes the bytes of one read. A lone ESC at the end is the Esc key.
  std::vector<Key> Decode(const std::string& bytes);

 private:
  std::vector<std::pair<std::string, Key>> sequences_;
};

// Keys that came faster than the program takes them (a paste, type-ahead from a file): they wait
// here, in order, and enter the BIOS buffer as it has room, so none is lost to a full buffer.
class PendingKeys {
 public:
  // A key or a keypad key (typed as NumLock stands when it enters the buffer).
  void Add(const TerminalKeys::Key& key) { keys_.push_back(key); }
  // Ctrl-Break empties what waits, as it empties the BIOS buffer.
  void Clear() { keys_.clear(); }
  // Moves waiting keys into the BIOS buffer while it has room.
  void Feed(Machine& machine);
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  // How many keys may wait before the front-end stops reading its input for a while.
  static constexpr size_t kLimit = 4096;

 private:
  std::deque<TerminalKeys::Key> keys_;
};

// Where the screen goes on a terminal of a given size.
struct TerminalLayout {
  // kFull: the screen and the diskette line under it (80 x 26 and more). kTitle: 80 x 25, the
  // diskette line goes into the terminal's title. kTooSmall: a message instead of the screen.
  enum class Kind { kFull, kTitle, kTooSmall };
  Kind kind = Kind::kFull;
  int rows = 26;
  int columns = 80;
  static TerminalLayout For(int rows, int columns);
};

class TerminalFrontEnd : public FrontEnd {
 public:
  // Without `screen` the terminal only gives keys: standard output carries the program's text.
  TerminalFrontEnd(int in = 0, int out = 1, bool screen = true)
      : in_(in), out_(out), screen_(screen) {}
  ~TerminalFrontEnd() override;
  bool Usable(std::string* why) const;

  void Start(Machine& machine, Dos& dos) override;
  void Finish(Machine& machine, Dos& dos, int status) override;
  bool OnWait(Machine& machine, bool blocking) override;

  // Bytes written to the terminal so far (for the benchmark of screen updates).
  uint64_t bytesWritten() const { return written_; }

  static constexpr int kQuitStatus = 124;

 private:
  // Reads what the terminal sent within `timeoutMs`, hands the keys over and draws when due.
  // False when the input is closed.
  bool Poll(Machine& machine, int timeoutMs);
  void Deliver(Machine& machine, const TerminalKeys::Key& key);
  void Draw(Machine& machine, bool full);
  void DrawTooSmall();
  // Ctrl-F6: the screen as a PNG picture in the current folder, said on the line under it.
  void Screenshot(Machine& machine);
  std::string StatusLine() const;
  std::string EndOfKeys() const override;
  void Write(const std::string& s);
  void Restore();
  int in_;
  int out_;
  bool screen_;
  bool raw_ = false;
  bool entered_ = false;
  termios saved_{};
  TerminalCapabilities caps_;
  TerminalLayout layout_;
  std::array<uint16_t, 2000> shown_{};
  bool shownValid_ = false;
  std::string status_;
  std::string title_;
  std::string note_;  // shown in place of the diskette line until noteUntil_
  std::chrono::steady_clock::time_point noteUntil_{};
  std::optional<ConsoleFont> font_;
  int emptyPolls_ = 0;
  bool inputClosed_ = false;
  bool breakPending_ = false;
  PendingKeys pending_;
  uint64_t written_ = 0;
  Dos* dos_ = nullptr;
  std::chrono::steady_clock::time_point lastDraw_{};
  TerminalKeys keys_;
};

}  // namespace pc
