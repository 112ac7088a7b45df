// A web page's key events as BIOS keystrokes.
#include "pc/web/page_keys.h"

#include <gtest/gtest.h>

namespace {

using Kind = pc::KeyStroke::Kind;

struct Case {
  const char* code;
  const char* key;
  bool shift, ctrl, alt;
  uint16_t word;
};

TEST(PageKeys, TypedKeys) {
  const Case cases[] = {
      // Letters, digits and punctuation, with the US keyboard's scan codes.
      {"KeyA", "a", false, false, false, 0x1E61},
      {"KeyA", "A", true, false, false, 0x1E41},
      {"KeyZ", "z", false, false, false, 0x2C7A},
      {"Digit5", "%", true, false, false, 0x0625},
      {"Digit0", "0", false, false, false, 0x0B30},
      {"Quote", "'", false, false, false, 0x2827},
      {"Backquote", "`", false, false, false, 0x2960},
      {"Slash", "?", true, false, false, 0x353F},
      {"Backslash", "|", true, false, false, 0x2B7C},
      {"Space", " ", false, false, false, 0x3920},
      // The character the layout gives, not the key's place: a French keyboard's A key.
      {"KeyQ", "a", false, false, false, 0x1E61},
      // A national character of code page 437 arrives with scan code 0.
      {"Digit2", "\xc3\xa9", false, false, false, 0x0082},
      {"BracketLeft", "\xc3\xbc", false, false, false, 0x0081},
      // Ctrl and Alt go by the physical key.
      {"KeyA", "a", false, true, false, 0x1E01},
      {"KeyZ", "z", false, true, false, 0x2C1A},
      {"KeyQ", "a", false, false, true, 0x1000},
      {"KeyX", "x", false, false, true, 0x2D00},
      {"Digit1", "1", false, false, true, 0x7800},
      {"Digit9", "9", false, false, true, 0x8000},
      {"Digit0", "0", false, false, true, 0x8100},
      {"Minus", "-", false, false, true, 0x8200},
      {"Equal", "=", false, false, true, 0x8300},
      {"BracketLeft", "[", false, true, false, 0x1A1B},
      {"Backslash", "\\", false, true, false, 0x2B1C},
      {"BracketRight", "]", false, true, false, 0x1B1D},
      {"Minus", "-", false, true, false, 0x0C1F},
      {"Digit6", "6", false, true, false, 0x071E},
      {"Digit2", "2", false, true, false, 0x0300},
      // Function keys, each with Shift, Ctrl and Alt, at both ends of the row.
      {"F1", "F1", false, false, false, 0x3B00},
      {"F10", "F10", false, false, false, 0x4400},
      {"F11", "F11", false, false, false, 0x8500},
      {"F12", "F12", false, false, false, 0x8600},
      {"F1", "F1", true, false, false, 0x5400},
      {"F10", "F10", false, true, false, 0x6700},
      {"F4", "F4", false, true, false, 0x6100},
      {"F12", "F12", false, false, true, 0x8C00},
      // The cursor block: the grey keys (E0h low), Ctrl's and Alt's forms.
      {"ArrowUp", "ArrowUp", false, false, false, 0x48E0},
      {"ArrowUp", "ArrowUp", true, false, false, 0x48E0},
      {"ArrowLeft", "ArrowLeft", false, true, false, 0x73E0},
      {"ArrowUp", "ArrowUp", false, false, true, 0x9800},
      {"Home", "Home", false, false, false, 0x47E0},
      {"End", "End", false, true, false, 0x75E0},
      {"PageDown", "PageDown", false, true, false, 0x76E0},
      {"Insert", "Insert", false, false, false, 0x52E0},
      {"Delete", "Delete", false, false, false, 0x53E0},
      // Editing keys.
      {"Enter", "Enter", false, false, false, 0x1C0D},
      {"Enter", "Enter", false, true, false, 0x1C0A},
      {"Escape", "Escape", false, false, false, 0x011B},
      {"Tab", "Tab", false, false, false, 0x0F09},
      {"Tab", "Tab", true, false, false, 0x0F00},
      {"Backspace", "Backspace", false, false, false, 0x0E08},
      {"Backspace", "Backspace", false, true, false, 0x0E7F},
      // The keypad's grey keys, whatever NumLock says.
      {"NumpadEnter", "Enter", false, false, false, 0xE00D},
      {"NumpadDivide", "/", false, false, false, 0xE02F},
      {"NumpadMultiply", "*", false, false, false, 0x372A},
      {"NumpadSubtract", "-", false, false, false, 0x4A2D},
      {"NumpadAdd", "+", false, false, false, 0x4E2B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key + (c.shift ? " shift" : "") +
                 (c.ctrl ? " ctrl" : "") + (c.alt ? " alt" : ""));
    auto stroke = pc::StrokeForPageKey({c.code, c.key, c.shift, c.ctrl, c.alt});
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->kind, Kind::kKey);
    EXPECT_EQ(stroke->key, c.word);
  }
}

TEST(PageKeys, TheKeypadAndTheMachinesOwnKeys) {
  struct Other {
    const char* code;
    const char* key;
    bool ctrl;
    pc::KeyStroke stroke;
  };
  const Other cases[] = {
      {"Numpad0", "0", false, {Kind::kKeypad, uint16_t(pc::KeypadKey::k0), 0}},
      {"Numpad7", "Home", false, {Kind::kKeypad, uint16_t(pc::KeypadKey::k7), 0}},
      {"Numpad9", "9", false, {Kind::kKeypad, uint16_t(pc::KeypadKey::k9), 0}},
      {"NumpadDecimal", "Delete", false, {Kind::kKeypad, uint16_t(pc::KeypadKey::kPoint), 0}},
      {"NumLock", "NumLock", false, {Kind::kNumLock, 0, 0}},
      {"Pause", "Cancel", true, {Kind::kCtrlBreak, 0, 0}},
      {"Pause", "Pause", true, {Kind::kCtrlBreak, 0, 0}},
  };
  for (const Other& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(pc::StrokeForPageKey({c.code, c.key, false, c.ctrl, false}), c.stroke);
  }
}

TEST(PageKeys, AKeyWithoutABiosCodeGivesNone) {
  const Case cases[] = {
      {"ShiftLeft", "Shift", true, false, false, 0},
      {"ControlRight", "Control", false, true, false, 0},
      {"AltLeft", "Alt", false, false, true, 0},
      {"MetaLeft", "Meta", false, false, false, 0},
      {"CapsLock", "CapsLock", false, false, false, 0},
      {"Pause", "Pause", false, false, false, 0},
      {"F13", "F13", false, false, false, 0},
      {"Fn", "Fn", false, false, false, 0},
      {"KeyA", "a", false, true, true, 0},      // Ctrl-Alt
      {"Digit1", "1", false, true, false, 0},   // Ctrl-1
      {"Period", ".", false, false, true, 0},   // Alt-.
      {"Numpad5", "5", false, true, false, 0},  // Ctrl with the keypad
      {"Tab", "Tab", false, true, false, 0},    // Ctrl-Tab and Alt-Enter: enhanced BIOS only
      {"Enter", "Enter", false, false, true, 0},
      {"KeyE", "\xe2\x82\xac", false, false, false, 0},  // the euro sign is not in code page 437
      {"Quote", "Dead", false, false, false, 0},         // a dead key before its letter
      {"", "Unidentified", false, false, false, 0},
      {"KeyA", "\xc3", false, false, false, 0},  // a torn UTF-8 sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    EXPECT_EQ(pc::StrokeForPageKey({c.code, c.key, c.shift, c.ctrl, c.alt}), std::nullopt);
  }
}

}  // namespace
