#include "pc/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "layouts/bios_data.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/code_page/code_page_437.h"
#include "pc/keys/key_script.h"
#include "pc/picture/screen_picture.h"
#include "pc/timer/timer_speaker.h"

namespace pc {

namespace {

// SIGWINCH is process-wide; the front-end looks at this at its next poll.
std::atomic<bool> g_resized{false};

void OnResize(int) {
  g_resized.store(true, std::memory_order_relaxed);
}

// CGA colour numbers in ANSI order.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr auto kDrawInterval = std::chrono::milliseconds(33);

// The BIOS buffer's words less the one that tells a full buffer from an empty one: 15 keys.
constexpr int kBufferKeys = (layout::bda::kKeyBufferEnd - layout::bda::kKeyBuffer) / 2 - 1;

std::string Sgr(uint8_t attribute, bool mono, bool blink) {
  int fg = attribute & 7;
  int bg = (attribute >> 4) & 7;
  bool bright = attribute & 8;
  bool high = attribute & 0x80;
  std::string s = "\x1b[0";
  if (high && blink) s += ";5";
  if (mono) {
    // The monochrome display: underline for foreground 1, reverse for 70h, bright for bit 3.
    if (bg == 7 && fg == 0) return s + ";7m";
    if (fg == 0) return s + ";30m";
    if (fg == 1) s += ";4";
    return s + (bright ? ";1m" : "m");
  }
  s += ';';
  s += std::to_string((bright ? 90 : 30) + kAnsi[fg]);
  s += ';';
  s += std::to_string((high && !blink ? 100 : 40) + kAnsi[bg]);
  return s + "m";
}

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

void PendingKeys::Feed(Machine& machine) {
  KeyboardBios& keyboard = machine.keyboard();
  while (!keys_.empty() && keyboard.Count() < kBufferKeys) {
    const TerminalKeys::Key& k = keys_.front();
    keyboard.Type(k.kind == TerminalKeys::Key::Kind::kKeypad
                      ? KeypadWord(KeypadKey(k.word), keyboard.NumLock())
                      : k.word);
    keys_.pop_front();
  }
}

TerminalLayout TerminalLayout::For(int rows, int columns) {
  TerminalLayout l;
  l.rows = rows;
  l.columns = columns;
  if (columns < 80 || rows < 25) {
    l.kind = Kind::kTooSmall;
  } else if (rows == 25) {
    l.kind = Kind::kTitle;
  } else {
    l.kind = Kind::kFull;
  }
  return l;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Restore();
}

bool TerminalFrontEnd::Usable(std::string* why) const {
  if (!isatty(in_) || (screen_ && !isatty(out_))) {
    *why = screen_ ? "standard input and output must be a terminal"
                   : "standard input must be a terminal";
    return false;
  }
  return true;
}

std::string TerminalFrontEnd::EndOfKeys() const {
  return "the terminal's input was closed";
}

void TerminalFrontEnd::Write(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(out_, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  written_ += done;
}

void TerminalFrontEnd::Start(Machine& machine, Dos& dos) {
  dos_ = &dos;
  caps_ = LoadCapabilities(screen_ ? out_ : in_);
  // The keypad must send its own sequences (DECKPAM), whatever smkx holds besides.
  if (caps_.keypadOn.find("\x1b=") == std::string::npos) caps_.keypadOn += "\x1b=";
  if (caps_.keypadOff.find("\x1b>") == std::string::npos) caps_.keypadOff += "\x1b>";
  for (const auto& [name, bytes] : caps_.keys) {
    if (auto key = TerminalKeys::ForCapability(name)) keys_.AddSequence(bytes, *key);
  }
  if (tcgetattr(in_, &saved_) == 0) {
    termios raw = saved_;
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | ISTRIP | BRKINT);
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(in_, TCSANOW, &raw) == 0;
  }
  machine.onHostPoll = [this](Machine& m) { Poll(m, 0); };
  // A person at the terminal sees the clock of the wall: 18.2 ticks a second in real time.
  machine.timer().SetTimeBase(TimerSpeaker::TimeBase::kHost);
  if (!screen_) return;
  struct sigaction sa {};
  sa.sa_handler = OnResize;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  entered_ = true;
  // Save the title on the terminal's title stack, enter the alternate screen, keypad on.
  Write("\x1b[22;0t" + caps_.enterAlternate + caps_.keypadOn);
  g_resized.store(true, std::memory_order_relaxed);
  Draw(machine, true);
}

void TerminalFrontEnd::Restore() {
  if (entered_) {
    entered_ = false;
    signal(SIGWINCH, SIG_DFL);
    Write(caps_.resetAttributes + caps_.showCursor + caps_.keypadOff + caps_.leaveAlternate +
          "\x1b[23;0t");
  }
  if (raw_) {
    tcsetattr(in_, TCSANOW, &saved_);
    raw_ = false;
  }
}

void TerminalFrontEnd::Finish(Machine& machine, Dos&, int) {
  machine.onHostPoll = nullptr;
  bool quit = machine.stopReason() == Stop::kHost;
  bool shown = screen_ && layout_.kind != TerminalLayout::Kind::kTooSmall;
  Restore();
  // The program's last screen stays readable on the normal screen after a normal end.
  if (quit || !shown) return;
  std::vector<std::string> lines;
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int c = 0; c < 80; ++c) line += Cp437ToUtf8(machine.display().CellAt(r, c).character);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  Write(text);
}

std::string TerminalFrontEnd::StatusLine() const {
  std::string status;
  if (!note_.empty() && std::chrono::steady_clock::now() < noteUntil_) return note_;
  if (!dos_) return status;
  status = DisketteLine(*dos_);
  if (!status.empty()) status += "(Ctrl-F4: next diskette)";
  return status;
}

void TerminalFrontEnd::DrawTooSmall() {
  const std::string lines[] = {
      "dospc: the DOS screen needs 80x25;",
      "this terminal is " + std::to_string(layout_.columns) + "x" + std::to_string(layout_.rows) +
          ".",
      "Enlarge it to see the screen.",
      "Ctrl-F9 ends the run.",
  };
  std::string s = caps_.resetAttributes + "\x1b[2J";
  int row = 0;
  for (const auto& line : lines) {
    if (row >= layout_.rows) break;
    s += At(row++, 0) + line.substr(0, size_t(std::max(layout_.columns, 0)));
  }
  Write(s + caps_.hideCursor);
}

void TerminalFrontEnd::Draw(Machine& machine, bool full) {
  if (!screen_) return;
  lastDraw_ = std::chrono::steady_clock::now();
  if (g_resized.exchange(false, std::memory_order_relaxed)) {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      layout_ = TerminalLayout::For(ws.ws_row, ws.ws_col);
    }
    full = true;
  }
  if (layout_.kind == TerminalLayout::Kind::kTooSmall) {
    if (full) DrawTooSmall();
    shownValid_ = false;
    return;
  }
  const DisplayAdapter::Crt crt = machine.display().crt();
  bool mono = crt.window == kMonoTextBuffer;
  bool blink = crt.blink;
  std::string s;
  if (full) {
    s += caps_.resetAttributes + "\x1b[2J";
    shownValid_ = false;
    status_.clear();
    title_.clear();
  }
  uint8_t attribute = 0;
  bool haveAttribute = false;
  int atRow = -1;
  int atColumn = -1;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      Cell cell = machine.display().CellAt(r, c);
      uint16_t w = uint16_t(cell.character | (cell.attribute << 8));
      if (shownValid_ && shown_[r * 80 + c] == w) continue;
      shown_[r * 80 + c] = w;
      if (atRow != r || atColumn != c) s += At(r, c);
      if (!haveAttribute || attribute != cell.attribute) {
        s += Sgr(cell.attribute, mono, blink);
        attribute = cell.attribute;
        haveAttribute = true;
      }
      s += Cp437ToUtf8(cell.character);
      atRow = r;
      atColumn = c + 1;
    }
  }
  shownValid_ = true;
  std::string status = StatusLine();
  if (layout_.kind == TerminalLayout::Kind::kFull) {
    if (full || status != status_) s += caps_.resetAttributes + At(25, 0) + "\x1b[2K" + status;
  } else if (status != title_) {
    s += "\x1b]2;dospc " + status + "\x07";
    title_ = status;
  }
  status_ = status;
  s += At(std::min(crt.cursorRow, 24), std::min(crt.cursorColumn, 79));
  s += crt.cursorShown ? caps_.showCursor : caps_.hideCursor;
  Write(s);
}

void TerminalFrontEnd::Screenshot(Machine& machine) {
  constexpr auto kNoteShown = std::chrono::seconds(5);
  noteUntil_ = std::chrono::steady_clock::now() + kNoteShown;
  std::string why;
  if (!font_) {
    const char* file = std::getenv("DOSPC_FONT");
    font_ = ConsoleFont::Load(file ? file : kConsoleFontPath, &why);
    if (!font_) {
      note_ = "screenshot not written: " + why;
      return;
    }
  }
  // dospc-YYYY-MM-DD-NNN.png, the first number free in the current folder.
  std::time_t now = std::time(nullptr);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::error_code ec;
  for (int n = 1; n <= 999; ++n) {
    char name[48];
    snprintf(name, sizeof name, "dospc-%s-%03d.png", date, n);
    if (std::filesystem::exists(name, ec)) continue;
    note_ = WriteScreenPicture(machine, *font_, name, &why) ? std::string("screenshot: ") + name
                                                            : "screenshot not written: " + why;
    return;
  }
  note_ = std::string("screenshot not written: dospc-") + date + "-001.png to -999.png exist";
}

void TerminalFrontEnd::Deliver(Machine& machine, const TerminalKeys::Key& k) {
  using Kind = TerminalKeys::Key::Kind;
  switch (k.kind) {
    case Kind::kKey:
    case Kind::kKeypad:
      pending_.Add(k);
      break;
    case Kind::kCtrlBreak:
      pending_.Clear();
      breakPending_ = true;
      break;
    case Kind::kSwap:
      for (char d : dos_->drives().Letters()) {
        if (dos_->drives().DisketteCount(d) > 1) dos_->NextDiskette(d);
      }
      break;
    case Kind::kQuit:
      machine.RequestStop(Stop::kHost, kQuitStatus, "dospc: ended with Ctrl-F9");
      break;
    case Kind::kRedraw:
      g_resized.store(true, std::memory_order_relaxed);
      break;
    case Kind::kScreenshot:
      Screenshot(machine);
      break;
  }
}

bool TerminalFrontEnd::Poll(Machine& machine, int timeoutMs) {
  pollfd p{in_, POLLIN, 0};
  // With many keys waiting the rest stays with the terminal until the program takes some.
  if (pending_.size() >= PendingKeys::kLimit) timeoutMs = 0;
  if (!inputClosed_ && pending_.size() < PendingKeys::kLimit && poll(&p, 1, timeoutMs) > 0) {
    char buf[256];
    ssize_t n = read(in_, buf, sizeof buf);
    if (n <= 0) {
      inputClosed_ = n == 0;
    } else {
      std::string bytes(buf, size_t(n));
      // An escape sequence may arrive in two reads.
      if (bytes.back() == 0x1B || (bytes.size() >= 2 && bytes[bytes.size() - 2] == 0x1B)) {
        pollfd more{in_, POLLIN, 0};
        if (poll(&more, 1, 30) > 0) {
          ssize_t m = read(in_, buf, sizeof buf);
          if (m > 0) bytes.append(buf, size_t(m));
        }
      }
      emptyPolls_ = 0;
      for (const auto& k : keys_.Decode(bytes)) Deliver(machine, k);
    }
  }
  pending_.Feed(machine);
  // Ctrl-Break reaches the program as the keyboard interrupt would: with interrupts enabled.
  if (breakPending_ && !machine.stopped() && machine.InterruptsEnabled()) {
    breakPending_ = false;
    machine.keyboard().PressCtrlBreak();
  }
  bool resized = g_resized.load(std::memory_order_relaxed);
  if (!machine.stopped() &&
      (resized || std::chrono::steady_clock::now() - lastDraw_ >= kDrawInterval)) {
    Draw(machine, false);
  }
  return !inputClosed_;
}

bool TerminalFrontEnd::OnWait(Machine& machine, bool blocking) {
  if (blocking) Draw(machine, false);
  // A program polling without pause would spin this process; after a while, wait a little.
  int timeout = blocking ? int(kDrawInterval.count()) : (++emptyPolls_ > 200 ? 10 : 0);
  bool open = Poll(machine, timeout);
  machine.DeliverDueInterrupts();
  machine.ServeHost(false);
  return open || !pending_.empty();
}

}  // namespace pc
