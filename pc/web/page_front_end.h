// The web page's front-end of dospc: the screen drawn as `--png` draws it (with the cursor and
// blinking cells in their phases), the browser's keys as BIOS keystrokes, the page's buttons
// (next diskette, Ctrl-Break, stop), and the browser given its turn while the program runs, on
// elapsed time and on a count of polls (a headless browser's virtual time may never advance).
#pragma once

#include <cstdint>
#include <string>

#include "pc/dospc/session.h"
#include "pc/picture/console_font.h"
#include "pc/picture/image.h"
#include "pc/web/page_keys.h"

namespace pc {

// What the page hands the front-end and takes from it.
class PageLink {
 public:
  struct Event {
    enum class Kind { kNone, kKey, kCtrlBreak, kNextDiskette, kStop } kind = Kind::kNone;
    std::string code;  // of a key: KeyboardEvent.code and .key, and its modifiers
    std::string key;
    bool shift = false, ctrl = false, alt = false;
  };
  virtual ~PageLink() = default;
  // The oldest event the page has not handed over yet (kNone: none).
  virtual Event NextEvent() = 0;
  virtual void Show(const Image& screen) = 0;
  // The diskette line under the screen, and whether the program waits for a key now.
  virtual void Status(const std::string& diskettes, bool waiting) = 0;
  // Gives the browser its turn for about `milliseconds` (0: only its pending work).
  virtual void Sleep(int milliseconds) = 0;
  virtual uint64_t Milliseconds() = 0;
};

class PageFrontEnd : public FrontEnd {
 public:
  PageFrontEnd(PageLink& link, const ConsoleFont& font) : link_(link), font_(font) {}

  void Start(Machine& machine, Dos& dos) override;
  void Finish(Machine& machine, Dos& dos, int status) override;
  bool OnWait(Machine& machine, bool blocking) override;

  // The status of a run the stop button ended.
  static constexpr int kStoppedStatus = 124;
  // The polls (about 64 Ki instructions each) after which the browser gets its turn however
  // little time has passed, and the time after which it gets it anyway.
  static constexpr int kPollsPerTurn = 16;
  static constexpr uint64_t kMillisecondsPerTurn = 20;
  static constexpr uint64_t kMillisecondsPerDraw = 33;
  // The cursor's and the blinking cells' phases: 8 and 16 frames of a 60 Hz display.
  static constexpr uint64_t kCursorPhase = 133;
  static constexpr uint64_t kBlinkPhase = 267;

  // How often the browser was given its turn (for the tests of a program that never waits).
  uint64_t turns() const { return turns_; }

 private:
  // Hands over the page's events; true when one reached the program.
  bool TakeEvents(Machine& machine);
  void Poll(Machine& machine);
  void Draw(Machine& machine);
  // Tells the page the diskette line and whether the program waits, when either changed.
  void Report(bool waiting);
  void Turn(int milliseconds);

  PageLink& link_;
  const ConsoleFont& font_;
  Dos* dos_ = nullptr;
  bool breakPending_ = false;
  int pollsSinceTurn_ = 0;
  int emptyPolls_ = 0;
  uint64_t lastTurn_ = 0;
  uint64_t lastDraw_ = 0;
  uint64_t turns_ = 0;
  // What was last drawn (its cells, cursor and phases) and last reported.
  std::string shown_;
  std::string reported_;
};

}  // namespace pc
