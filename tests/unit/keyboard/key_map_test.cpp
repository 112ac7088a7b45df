// The map from BIOS words (scan code, character) to key codes, under both cursor-key sets.
#include <gtest/gtest.h>

#include "lib/keyboard/keyboard.h"

namespace {

struct MapCase {
  uint8_t scan;
  uint8_t character;
  int16_t code;
  const char* key;
};

int16_t Raw(uint8_t scan, uint8_t character) {
  return static_cast<int16_t>((scan << 8) | character);
}

class KeyMap : public ::testing::Test {
 protected:
  void SetUp() override { KbdResetCursor(); }
  void TearDown() override { KbdResetCursor(); }

  static void Expect(const MapCase& c) {
    EXPECT_EQ(_GetMappedKey(Raw(c.scan, c.character)), c.code)
        << c.key << " (" << std::hex << int(c.scan) << "h, " << int(c.character) << "h)";
  }
};

// Keys whose code does not depend on the cursor-key set.
constexpr MapCase kFixedKeys[] = {
    {0x1E, 0x01, 1, "Ctrl A"},
    {0x16, 0x15, 21, "Ctrl U"},
    {0x0E, 0x08, 8, "Backspace"},
    {0x0F, 0x09, 9, "Tab"},
    {0x1C, 0x0D, 13, "Enter"},
    {0x1C, 0x0A, 10, "Ctrl Enter"},
    {0x01, 0x1B, 27, "Esc"},
    {0x39, 0x20, 32, "Space Bar"},
    {0x1E, 0x61, 97, "a"},
    {0x1E, 0x41, 65, "A"},
    {0x0E, 0x7F, 127, "Ctrl Backspace"},
    {0x00, 0x00, 128, "Ctrl-Break word"},
    {0x0F, 0x00, 143, "Shift Tab"},
    {0x10, 0x00, 144, "Alt Q"},
    {0x37, 0x00, 183, "Alt keypad *"},
    {0x3B, 0x00, 187, "F1"},
    {0x44, 0x00, 196, "F10"},
    {0x47, 0x00, 199, "keypad Home"},
    {0x49, 0x00, 201, "keypad PgUp"},
    {0x4C, 0x00, 204, "keypad 5"},
    {0x4F, 0x00, 207, "keypad End"},
    {0x51, 0x00, 209, "keypad PgDn"},
    {0x52, 0x00, 210, "keypad Ins"},
    {0x82, 0x00, 258, "Alt -"},
    {0x83, 0x00, 259, "Alt ="},
    {0x86, 0x00, 262, "F12"},
    {0xFF, 0x00, 383, "largest 128 + scan"},
    // Rule 2: E0h or F0h in place of a character.
    {0x47, 0xE0, 327, "Grey Home"},
    {0x48, 0xE0, 328, "Grey Up"},
    {0x4B, 0xE0, 331, "Grey Left"},
    {0x4D, 0xE0, 333, "Grey Right"},
    {0x50, 0xE0, 336, "Grey Down"},
    {0x52, 0xE0, 338, "Grey Insert"},
    {0x53, 0xE0, 339, "Grey Delete"},
    {0x53, 0xF0, 339, "Grey Delete marked F0h"},
    {0x00, 0xE0, 256, "character 224 from Alt and keypad"},
    {0x00, 0xF0, 256, "character 240 from Alt and keypad"},
    {0xE0, 0xE0, 480, "rule 2 before rule 3"},
    // Rules 3 to 7: the grey keys that carry a character.
    {0xE0, 0x0D, 269, "Grey Enter"},
    {0x37, 0x2A, 353, "Grey *"},
    {0x09, 0x2A, 42, "main *"},
    {0x4E, 0x2B, 377, "Grey +"},
    {0x0D, 0x2B, 43, "main +"},
    {0x4A, 0x2D, 375, "Grey -"},
    {0x0C, 0x2D, 45, "main -"},
    {0xE0, 0x2F, 358, "Grey /"},
    {0x35, 0x2F, 47, "main /"},
    {0xE0, 0x2A, 42, "* under E0h is no grey key"},
    {0x37, 0x0D, 13, "Enter under 37h is plain"},
    // Rule 8: characters 128 to 255 get the 1024 offset.
    {0x00, 0x80, 1152, "character 128"},
    {0x00, 0x82, 1154, "character 130"},
    {0x00, 0xDF, 1247, "character 223"},
    {0x00, 0xE1, 1249, "character 225"},
    {0x00, 0xFF, 1279, "character 255"},
    {0x28, 0x84, 1156, "national character with a scan code"},
};

TEST_F(KeyMap, FixedKeysUnderTheControlSet) {
  for (const MapCase& c : kFixedKeys) Expect(c);
}

TEST_F(KeyMap, FixedKeysUnderTheExtendedSet) {
  KbdSetCursor();
  for (const MapCase& c : kFixedKeys) Expect(c);
}

TEST_F(KeyMap, ControlSetIsInForceFromTheStart) {
  constexpr MapCase kCases[] = {
      {0x48, 0x00, 21, "keypad Up"},      {0x50, 0x00, 4, "keypad Down"},
      {0x4B, 0x00, 12, "keypad Left"},    {0x4D, 0x00, 18, "keypad Right"},
      {0x53, 0x00, 127, "keypad Delete"},
  };
  for (const MapCase& c : kCases) Expect(c);
  // Keypad Up and Ctrl U are one key code.
  EXPECT_EQ(_GetMappedKey(Raw(0x48, 0x00)), _GetMappedKey(Raw(0x16, 0x15)));
}

TEST_F(KeyMap, ExtendedSetNeverTakesTheNationalOffset) {
  KbdSetCursor();
  constexpr MapCase kCases[] = {
      {0x48, 0x00, 200, "keypad Up"},     {0x50, 0x00, 208, "keypad Down"},
      {0x4B, 0x00, 203, "keypad Left"},   {0x4D, 0x00, 205, "keypad Right"},
      {0x53, 0x00, 211, "keypad Delete"},
  };
  for (const MapCase& c : kCases) Expect(c);
}

TEST_F(KeyMap, ResetGoesBackToTheControlSet) {
  KbdSetCursor();
  KbdSetCursor();
  KbdResetCursor();
  EXPECT_EQ(_GetMappedKey(Raw(0x48, 0x00)), 21);
  EXPECT_EQ(_GetMappedKey(Raw(0x53, 0x00)), 127);
}

TEST_F(KeyMap, EveryCharacterBelow128IsItself) {
  for (int c = 1; c < 128; ++c) {
    if (c == 0x0D || c == 0x2A || c == 0x2B || c == 0x2D || c == 0x2F) continue;
    for (int scan : {0x00, 0x1E, 0x37, 0x4A, 0x4E, 0xE0}) {
      ASSERT_EQ(_GetMappedKey(Raw(static_cast<uint8_t>(scan), static_cast<uint8_t>(c))), c)
          << "scan " << scan << " char " << c;
    }
  }
}

}  // namespace
