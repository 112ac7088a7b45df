#include "pc/terminal/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "pc/bios/video.h"
#include "pc/keys/key_script.h"
#include "pc/screen_text.h"

namespace pc {

namespace {

// CGA colour numbers in ANSI order.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(uint8_t attribute, bool mono) {
  int fg = attribute & 7;
  int bg = (attribute >> 4) & 7;
  bool bright = attribute & 8;
  std::string s = "\x1b[0";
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
  s += std::to_string(40 + kAnsi[bg]);
  return s + "m";
}

uint16_t Letter(char c, bool alt) {
  auto key = CharacterKey(uint8_t(c));
  if (!key) return 0;
  uint8_t scan = uint8_t(*key >> 8);
  if (alt) {
    if (c >= '1' && c <= '9') return uint16_t((0x78 + (c - '1')) << 8);
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    return uint16_t(scan << 8);
  }
  return *key;
}

}  // namespace

std::vector<TerminalKeys::Key> TerminalKeys::Decode(const std::string& b) {
  std::vector<Key> out;
  auto key = [&](uint16_t w) { out.push_back({Key::Kind::kKey, w}); };
  size_t i = 0;
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      if (i + 1 >= b.size()) {
        key(0x011B);
        ++i;
        continue;
      }
      char next = b[i + 1];
      if (next == '[' || next == 'O') {
        // CSI or SS3: parameters, then a final byte.
        size_t j = i + 2;
        std::string params;
        while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) params += b[j++];
        if (j >= b.size()) break;
        char final = b[j];
        i = j + 1;
        int first = 0;
        int mod = 1;
        if (!params.empty()) {
          size_t semi = params.find(';');
          first = std::atoi(params.substr(0, semi).c_str());
          if (semi != std::string::npos) mod = std::atoi(params.substr(semi + 1).c_str());
        }
        bool shift = mod == 2 || mod == 4 || mod == 6 || mod == 8;
        bool altMod = mod == 3 || mod == 4 || mod == 7 || mod == 8;
        bool ctrl = mod >= 5;
        auto fkey = [&](int n) {
          const char* prefix = ctrl ? "Ctrl-F" : altMod ? "Alt-F" : shift ? "Shift-F" : "F";
          if (ctrl && n == 4) {
            out.push_back({Key::Kind::kSwap, 0});
            return;
          }
          if (auto k = NamedKey(std::string(prefix) + std::to_string(n))) key(*k);
        };
        bool keypad = next == 'O';
        auto cursor = [&](const char* name) {
          std::string n = keypad ? name : std::string("Grey-") + name;
          if (ctrl) n = std::string("Ctrl-") + name;
          if (auto k = NamedKey(n)) key(*k);
        };
        switch (final) {
          case 'A':
            cursor("Up");
            break;
          case 'B':
            cursor("Down");
            break;
          case 'C':
            cursor("Right");
            break;
          case 'D':
            cursor("Left");
            break;
          case 'H':
            cursor("Home");
            break;
          case 'F':
            cursor("End");
            break;
          case 'Z':
            key(0x0F00);
            break;
          case 'P':
            fkey(1);
            break;
          case 'Q':
            fkey(2);
            break;
          case 'R':
            fkey(3);
            break;
          case 'S':
            fkey(4);
            break;
          case 'M':
            key(0xE00D);
            break;  // keypad Enter in application mode
          case '~':
            switch (first) {
              case 1:
              case 7:
                cursor("Home");
                break;
              case 4:
              case 8:
                cursor("End");
                break;
              case 2:
                cursor("Ins");
                break;
              case 3:
                cursor("Del");
                break;
              case 5:
                cursor("PgUp");
                break;
              case 6:
                cursor("PgDn");
                break;
              case 11:
              case 12:
              case 13:
              case 14:
              case 15:
                fkey(first - 10);
                break;
              case 17:
              case 18:
              case 19:
              case 20:
              case 21:
                fkey(first - 11);
                break;
              case 23:
              case 24:
                fkey(first - 12);
                break;
              default:
                break;
            }
            break;
          default:
            break;
        }
        continue;
      }
      // ESC and a character: Alt with that key.
      if (uint16_t k = Letter(next, true)) key(k);
      i += 2;
      continue;
    }
    ++i;
    if (c == 0x0D || c == 0x0A) {
      key(0x1C0D);
    } else if (c == 0x7F || c == 0x08) {
      key(0x0E08);
    } else if (c == 0x09) {
      key(0x0F09);
    } else if (c == 0x1C) {
      out.push_back({Key::Kind::kCtrlBreak, 0});  // Ctrl-\ stands for Ctrl-Break
    } else if (c >= 0x01 && c <= 0x1A) {
      if (auto k = NamedKey(std::string("Ctrl-") + char('A' + c - 1))) key(*k);
    } else if (c < 0x80) {
      if (uint16_t k = Letter(char(c), false)) key(k);
    } else {
      int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
      uint32_t cp = c & (0x3F >> extra);
      for (int k = 0; k < extra && i < b.size(); ++k, ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(b[i]) & 0x3F);
      }
      int code = UnicodeToCp437(cp);
      if (code > 0) key(uint16_t(code));
    }
  }
  return out;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Restore();
}

bool TerminalFrontEnd::Usable(std::string* why) const {
  if (!isatty(in_) || !isatty(out_)) {
    *why = "standard input and output must be a terminal";
    return false;
  }
  return true;
}

void TerminalFrontEnd::Write(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(out_, s.data() + done, s.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  written_ += done;
}

void TerminalFrontEnd::Start(Machine& machine, Dos& dos) {
  dos_ = &dos;
  if (tcgetattr(in_, &saved_) == 0) {
    termios raw = saved_;
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | ISTRIP | BRKINT);
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(in_, TCSANOW, &raw) == 0;
  }
  Write("\x1b[2J\x1b[H");
  Draw(machine, true);
}

void TerminalFrontEnd::Restore() {
  if (raw_) {
    tcsetattr(in_, TCSANOW, &saved_);
    raw_ = false;
  }
}

void TerminalFrontEnd::Finish(Machine& machine, Dos&, int) {
  Draw(machine, false);
  Write("\x1b[0m\x1b[27;1H\x1b[?25h\r\n");
  Restore();
}

void TerminalFrontEnd::Draw(Machine& machine, bool full) {
  lastDraw_ = std::chrono::steady_clock::now();
  bool mono = machine.video().mode() == 7;
  std::string s;
  uint8_t attribute = 0;
  bool haveAttribute = false;
  int atRow = -1;
  int atColumn = -1;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      Cell cell = machine.CellAt(r, c);
      uint16_t w = uint16_t(cell.character | (cell.attribute << 8));
      if (!full && shownValid_ && shown_[r * 80 + c] == w) continue;
      shown_[r * 80 + c] = w;
      if (atRow != r || atColumn != c)
        s += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      if (!haveAttribute || attribute != cell.attribute) {
        s += Sgr(cell.attribute, mono);
        attribute = cell.attribute;
        haveAttribute = true;
      }
      s += Cp437ToUtf8(cell.character);
      atRow = r;
      atColumn = c + 1;
    }
  }
  shownValid_ = true;
  // The line under the screen: the diskette in each removable drive.
  std::string status;
  if (dos_) {
    for (char d : dos_->drives().Letters()) {
      if (dos_->drives().DisketteCount(d) > 1 || dos_->drives().Removable(d)) {
        status += std::string(1, d) + ": " + dos_->DisketteName(d) + "   ";
      }
    }
    if (!status.empty()) status += "(Ctrl-F4: next diskette)";
  }
  if (full || status != status_) {
    status_ = status;
    s += "\x1b[0m\x1b[26;1H\x1b[2K" + status;
  }
  int row = 0;
  int column = 0;
  machine.video().Cursor(machine.video().activePage(), &row, &column);
  s += "\x1b[" + std::to_string(std::min(row, 24) + 1) + ";" +
       std::to_string(std::min(column, 79) + 1) + "H";
  s += machine.video().cursorHidden() ? "\x1b[?25l" : "\x1b[?25h";
  Write(s);
}

bool TerminalFrontEnd::OnWait(Machine& machine, bool blocking) {
  auto now = std::chrono::steady_clock::now();
  if (blocking || now - lastDraw_ > std::chrono::milliseconds(30)) Draw(machine, false);
  // A program polling without pause would spin this process; after a while, wait a little.
  int timeout = blocking ? -1 : (++emptyPolls_ > 200 ? 10 : 0);
  pollfd p{in_, POLLIN, 0};
  int ready = poll(&p, 1, timeout);
  if (ready <= 0) return true;
  char buf[256];
  ssize_t n = read(in_, buf, sizeof buf);
  if (n <= 0) return false;  // input closed: no key will come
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
  for (const auto& k : keys_.Decode(bytes)) {
    switch (k.kind) {
      case TerminalKeys::Key::Kind::kKey:
        machine.keyboard().Type(k.word);
        break;
      case TerminalKeys::Key::Kind::kCtrlBreak:
        machine.keyboard().PressCtrlBreak();
        break;
      case TerminalKeys::Key::Kind::kSwap:
        for (char d : dos_->drives().Letters()) {
          if (dos_->drives().DisketteCount(d) > 1) dos_->NextDiskette(d);
        }
        Draw(machine, false);
        break;
    }
  }
  return true;
}

}  // namespace pc
