#include "pc/web/page_keys.h"

#include <cstdint>
#include <string>

#include "pc/code_page/code_page_437.h"

namespace pc {

namespace {

using Kind = KeyStroke::Kind;

KeyStroke Typed(uint16_t word) {
  return {Kind::kKey, word, 0};
}

std::optional<KeyStroke> Named(const std::string& name) {
  if (auto word = NamedKey(name)) return Typed(*word);
  return std::nullopt;
}

// The cursor block beside the keypad: the grey keys, by the key script's names.
constexpr struct {
  std::string_view code;
  const char* name;
} kCursorBlock[] = {
    {"ArrowUp", "up"}, {"ArrowDown", "down"}, {"ArrowLeft", "left"}, {"ArrowRight", "right"},
    {"Home", "home"},  {"End", "end"},        {"PageUp", "pgup"},    {"PageDown", "pgdn"},
    {"Insert", "ins"}, {"Delete", "del"},
};

// The grey keys of the keypad, the same with NumLock on or off.
constexpr struct {
  std::string_view code;
  const char* name;
} kGreyKeypad[] = {
    {"NumpadEnter", "grey-enter"}, {"NumpadDivide", "grey-/"}, {"NumpadMultiply", "grey-*"},
    {"NumpadSubtract", "grey--"},  {"NumpadAdd", "grey-+"},
};

// Ctrl with a key of punctuation that gives a control character on a PC keyboard.
constexpr struct {
  std::string_view code;
  uint16_t word;
} kCtrlPunctuation[] = {
    {"BracketLeft", 0x1A1B}, {"Backslash", 0x2B1C}, {"BracketRight", 0x1B1D},
    {"Minus", 0x0C1F},       {"Digit6", 0x071E},    {"Digit2", 0x0300},
};

// Keys that only modify others, or that the BIOS leaves to itself.
constexpr std::string_view kNoStroke[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",     "AltRight",
    "MetaLeft",  "MetaRight",  "CapsLock",    "ScrollLock",   "ContextMenu", "PrintScreen",
};

// The code point of a key that types one character, or -1.
int32_t OneCharacter(std::string_view key) {
  if (key.empty()) return -1;
  auto c = static_cast<unsigned char>(key[0]);
  int extra = c < 0x80             ? 0
              : (c & 0xE0) == 0xC0 ? 1
              : (c & 0xF0) == 0xE0 ? 2
              : (c & 0xF8) == 0xF0 ? 3
                                   : -1;
  if (extra < 0 || key.size() != size_t(extra) + 1) return -1;
  int32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(key[size_t(k)]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

}  // namespace

std::optional<KeyStroke> StrokeForPageKey(const PageKey& k) {
  const std::string_view code = k.code;
  for (auto none : kNoStroke) {
    if (code == none) return std::nullopt;
  }
  // Ctrl with Pause is Ctrl-Break (browsers call that key Cancel then).
  if (code == "Pause" || k.key == "Cancel") {
    if (k.ctrl) return KeyStroke{Kind::kCtrlBreak, 0, 0};
    return std::nullopt;
  }
  if (code == "NumLock") return KeyStroke{Kind::kNumLock, 0, 0};
  // Ctrl and Alt together make nothing a program can read.
  if (k.ctrl && k.alt) return std::nullopt;

  for (const auto& c : kCursorBlock) {
    if (code != c.code) continue;
    std::string name = c.name;
    if (k.alt) return Named("alt-" + name);
    return Named((k.ctrl ? "ctrl-grey-" : "grey-") + name);
  }
  for (const auto& g : kGreyKeypad) {
    if (code == g.code) return k.ctrl || k.alt ? std::nullopt : Named(g.name);
  }
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
    if (k.ctrl || k.alt) return std::nullopt;
    return KeyStroke{Kind::kKeypad, uint16_t(code[6] - '0'), 0};
  }
  if (code == "NumpadDecimal") {
    if (k.ctrl || k.alt) return std::nullopt;
    return KeyStroke{Kind::kKeypad, uint16_t(KeypadKey::kPoint), 0};
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    std::string name = "f" + std::string(code.substr(1));
    if (k.alt) return Named("alt-" + name);
    if (k.ctrl) return Named("ctrl-" + name);
    if (k.shift) return Named("shift-" + name);
    return Named(name);
  }
  if (code == "Space") return Named("space");
  // With Alt (and Tab with Ctrl) these give codes only an enhanced keyboard's BIOS has.
  if (code == "Enter" || code == "Escape" || code == "Tab" || code == "Backspace") {
    if (k.alt || (k.ctrl && code == "Tab")) return std::nullopt;
  }
  if (code == "Enter") return Named(k.ctrl ? "ctrl-enter" : "enter");
  if (code == "Escape") return Named("esc");
  if (code == "Tab") return Named(k.shift ? "shift-tab" : "tab");
  if (code == "Backspace") return Named(k.ctrl ? "ctrl-backspace" : "backspace");

  // A letter or digit with Ctrl or Alt goes by the physical key, as the BIOS's tables do.
  if (k.ctrl || k.alt) {
    std::string base;
    if (code.size() == 4 && code.substr(0, 3) == "Key") base = std::string(1, char(code[3] | 0x20));
    if (code.size() == 6 && code.substr(0, 5) == "Digit") base = std::string(1, code[5]);
    if (k.alt) {
      if (code == "Minus") return Named("alt--");
      if (code == "Equal") return Named("alt-=");
      return base.empty() ? std::nullopt : Named("alt-" + base);
    }
    for (const auto& p : kCtrlPunctuation) {
      if (code == p.code) return Typed(p.word);
    }
    if (base.size() == 1 && base[0] >= 'a' && base[0] <= 'z') return Named("ctrl-" + base);
    return std::nullopt;
  }

  // A character as the user's layout gives it: the US keyboard's scan code for ASCII, and a
  // national character of code page 437 as Alt with the keypad types it (scan code 0).
  int32_t cp = OneCharacter(k.key);
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;
  if (cp < 0x80) {
    if (auto word = CharacterKey(uint8_t(cp))) return Typed(*word);
    return std::nullopt;
  }
  int character = UnicodeToCp437(uint32_t(cp));
  if (character < 0x80) return std::nullopt;
  return Typed(uint16_t(character));
}

}  // namespace pc
