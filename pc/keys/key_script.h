// The key script of headless runs: characters stand for themselves, <Name> for named keys,
// << for a literal <, <ahead>...</ahead> for keys typed at once, <swap A> for the next
// diskette of drive A's set, <Ctrl-Break>, <NumLock>, <KP0>..<KP9> and <KP.> (as NumLock
// stands), and the mouse: <click R C>, <press B R C>, <release B R C>, <move R C> and
// <wheel N R C> at row R, column C. Line ends in a script are ignored (write <Enter>).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/mouse/mouse_report.h"

namespace pc {

// Keys of the numeric keypad whose BIOS word depends on NumLock.
enum class KeypadKey : uint8_t { k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, kPoint };

struct KeyStroke {
  // kKeypad: `key` is a KeypadKey, typed as NumLock stands when it arrives. kNumLock toggles it.
  // kMouse: what the mouse does.
  enum class Kind { kKey, kCtrlBreak, kSwap, kKeypad, kNumLock, kMouse };
  Kind kind = Kind::kKey;
  uint16_t key = 0;  // scan code high, character low
  char drive = 0;    // for kSwap
  MouseReport mouse{};
  bool operator==(const KeyStroke&) const = default;
};

// What arrives at one wait of the program: one stroke, or a typed-ahead group.
using KeyGroup = std::vector<KeyStroke>;

// Parses a script; on a bad name returns nullopt and says why in `error`.
std::optional<std::vector<KeyGroup>> ParseKeyScript(std::string_view script, std::string* error);

// The BIOS word of one named key (the text between < and >), or nullopt.
std::optional<uint16_t> NamedKey(std::string_view name);
// The keypad key a name stands for ("KP0".."KP9", "KP."), or nullopt.
std::optional<KeypadKey> KeypadKeyNamed(std::string_view name);
// The BIOS word of a keypad key with NumLock off (the cursor key) or on (the digit).
uint16_t KeypadWord(KeypadKey key, bool numLock);
// The key script's syntax and every key name, for dospc --help.
std::string KeyScriptHelp();
// The BIOS word a US keyboard produces for an ASCII character, or nullopt.
std::optional<uint16_t> CharacterKey(uint8_t ascii);

}  // namespace pc
