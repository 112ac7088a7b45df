// What the bytes a terminal sends mean: the sequences of its terminfo entry first, then the
// common xterm forms (CSI and SS3 with modifiers), ESC and a key as Alt with it, control
// characters, and UTF-8 by code page 437.
#include <cstdlib>

#include "pc/code_page/code_page_437.h"
#include "pc/keys/key_script.h"
#include "pc/terminal/terminal.h"

namespace pc {

namespace {

using Key = TerminalKeys::Key;
using Kind = TerminalKeys::Key::Kind;

std::optional<Key> Named(const std::string& name) {
  if (auto k = NamedKey(name)) return Key{Kind::kKey, *k};
  return std::nullopt;
}

Key Keypad(KeypadKey k) {
  return {Kind::kKeypad, uint16_t(k)};
}

// F1..F12 with a modifier; Ctrl-F4, Ctrl-F5, Ctrl-F6 and Ctrl-F9 are the front-end's own.
std::optional<Key> Function(int n, bool shift, bool alt, bool ctrl) {
  if (ctrl && n == 4) return Key{Kind::kSwap, 0};
  if (ctrl && n == 5) return Key{Kind::kRedraw, 0};
  if (ctrl && n == 6) return Key{Kind::kScreenshot, 0};
  if (ctrl && n == 9) return Key{Kind::kQuit, 0};
  const char* prefix = ctrl ? "Ctrl-F" : alt ? "Alt-F" : shift ? "Shift-F" : "F";
  return Named(prefix + std::to_string(n));
}

// A grey cursor key with a modifier: Ctrl and Alt have codes of their own, Shift has none.
std::optional<Key> Cursor(const char* name, bool alt, bool ctrl) {
  std::string n = ctrl  ? std::string("Ctrl-Grey-") + name
                  : alt ? std::string("Alt-") + name
                        : std::string("Grey-") + name;
  return Named(n);
}

uint16_t Letter(char c, bool alt) {
  auto key = CharacterKey(uint8_t(c));
  if (!key) return 0;
  if (alt) {
    // Letters, digits, - and = have Alt codes of their own; other keys keep their scan code.
    if (auto named = NamedKey(std::string("Alt-") + c)) return *named;
    return uint16_t(*key & 0xFF00);
  }
  return *key;
}

uint16_t Word(const char* name) {
  return NamedKey(name).value_or(0);
}

// The final byte of a CSI or SS3 sequence with its first parameter and modifier (1 = none).
std::optional<Key> Sequence(bool ss3, char final, int first, int mod) {
  bool shift = mod == 2 || mod == 4 || mod == 6 || mod == 8;
  bool alt = mod == 3 || mod == 4 || mod == 7 || mod == 8;
  bool ctrl = mod >= 5;
  switch (final) {
    case 'A':
      return Cursor("Up", alt, ctrl);
    case 'B':
      return Cursor("Down", alt, ctrl);
    case 'C':
      return Cursor("Right", alt, ctrl);
    case 'D':
      return Cursor("Left", alt, ctrl);
    case 'H':
      return Cursor("Home", alt, ctrl);
    case 'F':
      return Cursor("End", alt, ctrl);
    case 'Z':
      return Named("Shift-Tab");
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Function(final - 'P' + 1, shift, alt, ctrl);
    default:
      break;
  }
  if (ss3) {
    // The application keypad.
    if (final >= 'p' && final <= 'y') return Keypad(KeypadKey(final - 'p'));
    switch (final) {
      case 'n':
        return Keypad(KeypadKey::kPoint);
      case 'M':
        return Named("KP-Enter");
      case 'j':
        return Named("KP*");
      case 'k':
        return Named("KP+");
      case 'm':
        return Named("KP-");
      case 'o':
        return Named("KP/");
      default:
        return std::nullopt;
    }
  }
  if (final != '~') return std::nullopt;
  switch (first) {
    case 1:
    case 7:
      return Cursor("Home", alt, ctrl);
    case 4:
    case 8:
      return Cursor("End", alt, ctrl);
    case 2:
      return Cursor("Ins", alt, ctrl);
    case 3:
      return Cursor("Del", alt, ctrl);
    case 5:
      return Cursor("PgUp", alt, ctrl);
    case 6:
      return Cursor("PgDn", alt, ctrl);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Function(first - 10, shift, alt, ctrl);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Function(first - 11, shift, alt, ctrl);
    case 23:
    case 24:
      return Function(first - 12, shift, alt, ctrl);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Key> TerminalKeys::ForCapability(const std::string& name) {
  struct Cap {
    const char* cap;
    const char* key;
  };
  static constexpr Cap kNamed[] = {
      {"kcuu1", "Grey-Up"},         {"kcud1", "Grey-Down"},      {"kcub1", "Grey-Left"},
      {"kcuf1", "Grey-Right"},      {"khome", "Grey-Home"},      {"kend", "Grey-End"},
      {"kich1", "Grey-Ins"},        {"kdch1", "Grey-Del"},       {"kpp", "Grey-PgUp"},
      {"knp", "Grey-PgDn"},         {"kcbt", "Shift-Tab"},       {"kent", "KP-Enter"},
      {"kUP5", "Ctrl-Grey-Up"},     {"kDN5", "Ctrl-Grey-Down"},  {"kLFT5", "Ctrl-Grey-Left"},
      {"kRIT5", "Ctrl-Grey-Right"}, {"kHOM5", "Ctrl-Grey-Home"}, {"kEND5", "Ctrl-Grey-End"},
      {"kPRV5", "Ctrl-Grey-PgUp"},  {"kNXT5", "Ctrl-Grey-PgDn"}, {"kIC5", "Ctrl-Grey-Ins"},
      {"kDC5", "Ctrl-Grey-Del"},    {"kUP3", "Alt-Up"},          {"kDN3", "Alt-Down"},
      {"kLFT3", "Alt-Left"},        {"kRIT3", "Alt-Right"},      {"kHOM3", "Alt-Home"},
      {"kEND3", "Alt-End"},         {"kPRV3", "Alt-PgUp"},       {"kNXT3", "Alt-PgDn"},
      {"kIC3", "Alt-Ins"},          {"kDC3", "Alt-Del"},
  };
  for (const auto& c : kNamed) {
    if (name == c.cap) return Named(c.key);
  }
  // The keypad's corners and centre.
  if (name == "ka1") return Keypad(KeypadKey::k7);
  if (name == "ka3") return Keypad(KeypadKey::k9);
  if (name == "kb2") return Keypad(KeypadKey::k5);
  if (name == "kc1") return Keypad(KeypadKey::k1);
  if (name == "kc3") return Keypad(KeypadKey::k3);
  // kf1..kf12 plain, kf13..kf24 with Shift, kf25..kf36 with Ctrl (the xterm convention).
  if (name.size() >= 3 && name.compare(0, 2, "kf") == 0) {
    int n = std::atoi(name.c_str() + 2);
    if (n >= 1 && n <= 36) return Function((n - 1) % 12 + 1, n > 12 && n <= 24, false, n > 24);
  }
  return std::nullopt;
}

void TerminalKeys::AddSequence(std::string bytes, Key key) {
  if (bytes.empty()) return;
  for (auto& [b, k] : sequences_) {
    if (b == bytes) return;  // the first capability that names a sequence keeps it
  }
  sequences_.emplace_back(std::move(bytes), key);
}

std::vector<Key> TerminalKeys::Decode(const std::string& b) {
  std::vector<Key> out;
  auto key = [&](uint16_t w) { out.push_back({Kind::kKey, w}); };
  size_t i = 0;
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
      // The longest sequence the terminal's description names.
      size_t best = 0;
      const Key* found = nullptr;
      for (const auto& [bytes, k] : sequences_) {
        if (bytes.size() > best && b.compare(i, bytes.size(), bytes) == 0) {
          best = bytes.size();
          found = &k;
        }
      }
      if (found) {
        out.push_back(*found);
        i += best;
        continue;
      }
      if (i + 1 >= b.size()) {
        key(Word("Esc"));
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
        // SS3 with one number is the modifier alone (ESC O 5 P).
        if (next == 'O' && !params.empty() && params.find(';') == std::string::npos) {
          mod = first;
        }
        if (auto k = Sequence(next == 'O', final, first, mod)) out.push_back(*k);
        continue;
      }
      // ESC and a character: Alt with that key.
      if (uint16_t k = Letter(next, true)) key(k);
      i += 2;
      continue;
    }
    ++i;
    if (c == 0x0D || c == 0x0A) {
      key(Word("Enter"));
    } else if (c == 0x7F || c == 0x08) {
      key(Word("Backspace"));
    } else if (c == 0x09) {
      key(Word("Tab"));
    } else if (c == 0x1C) {
      out.push_back({Kind::kCtrlBreak, 0});  // Ctrl-\ stands for Ctrl-Break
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

}  // namespace pc
