// Key names: the whole table, the names that two codes share, and the one-character rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "lib/keyboard/keyboard.h"

namespace {

std::string Name(int16_t key) {
  unsigned char buffer[50];
  std::memset(buffer, 0xAA, sizeof buffer);
  KbdMapKey(key, buffer);
  const std::string name(reinterpret_cast<const char*>(buffer));
  // Nothing is written past the terminating zero (an empty one-character name is two zeros).
  for (size_t i = std::max<size_t>(name.size() + 1, 2); i < sizeof buffer; ++i) {
    EXPECT_EQ(buffer[i], 0xAA) << "key " << key << " wrote byte " << i;
  }
  return name;
}

void Run(std::map<int, std::string>& names, int first, std::initializer_list<const char*> run) {
  for (const char* name : run) names[first++] = name;
}

void Run(std::map<int, std::string>& names, int first, const std::string& prefix,
         const char* letters) {
  for (const char* l = letters; *l != '\0'; ++l) names[first++] = prefix + *l;
}

void Numbered(std::map<int, std::string>& names, int first, const std::string& prefix) {
  for (int f = 1; f <= 10; ++f) names[first++] = prefix + std::to_string(f);
}

// The table, written out run by run from the key layout.
std::map<int, std::string> ExpectedTable() {
  std::map<int, std::string> names;
  Run(names, 1, "Ctrl ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  Run(names, 27, {"Esc", "Ctrl \\", "Ctrl ]", "Ctrl 6", "Ctrl -", "Space Bar"});
  Run(names, 127, {"Del"});
  Run(names, 143, {"Shift Tab"});
  Run(names, 144, "Alt ", "QWERTYUIOP");
  Run(names, 158, "Alt ", "ASDFGHJKL");
  Run(names, 172, "Alt ", "ZXCVBNM");
  Run(names, 183, {"Alt *"});
  Numbered(names, 187, "F");
  Run(names, 199,
      {"Home", "\x18", "PgUp", "Alt -", "\x1b", "Keypad 5", "\x1a", "Alt +", "End", "\x19", "PgDn",
       "Ins", "Del"});
  Numbered(names, 212, "Shift F");
  Numbered(names, 222, "Ctrl F");
  Numbered(names, 232, "Alt F");
  Run(names, 242, {"Ctrl PrtSc", "Ctrl <-", "Ctrl ->", "Ctrl End", "Ctrl PgDn", "Ctrl Home"});
  Run(names, 248, "Alt ", "1234567890");
  Run(names, 258, {"Alt -", "Alt =", "Ctrl PgUp", "F11", "F12"});
  Run(names, 269, {"Grey Enter", "Ctrl -"});
  Run(names, 272, {"Ctrl +"});
  Run(names, 277, {"Ctrl /", "Ctrl *"});
  Run(names, 292, {"Alt /"});
  Run(names, 294, {"Alt Enter"});
  Run(names, 327, {"Grey Home", "Grey \x18", "Grey PgUp"});
  Run(names, 331, {"Grey \x1b"});
  Run(names, 333, {"Grey \x1a"});
  Run(names, 335, {"Grey End", "Grey \x19", "Grey PgDn", "Grey Insert", "Grey Delete"});
  Run(names, 353, {"Grey *"});
  Run(names, 358, {"Grey /"});
  Run(names, 375, {"Grey -"});
  Run(names, 377, {"Grey +"});
  return names;
}

std::string OneCharacter(int key) {
  const char c = static_cast<char>(key & 0xFF);
  return c == '\0' ? std::string() : std::string(1, c);
}

TEST(KeyNames, TableHas156CodesAnd153Names) {
  const auto table = ExpectedTable();
  ASSERT_EQ(table.size(), 156u);
  std::set<std::string> distinct;
  for (const auto& [code, name] : table) distinct.insert(name);
  EXPECT_EQ(distinct.size(), 153u);
}

TEST(KeyNames, EveryCodeGetsItsTableNameOrItsLowByte) {
  const auto table = ExpectedTable();
  for (int key = -300; key <= 2100; ++key) {
    const auto entry = table.find(key);
    const std::string expected = entry != table.end() ? entry->second : OneCharacter(key);
    ASSERT_EQ(Name(static_cast<int16_t>(key)), expected) << "key " << key;
    ASSERT_LE(expected.size(), 11u);
  }
  EXPECT_EQ(Name(INT16_MAX), "\xff");
  EXPECT_EQ(Name(INT16_MIN), "");
}

TEST(KeyNames, ThreeNamesServeTwoCodes) {
  EXPECT_EQ(Name(202), "Alt -");
  EXPECT_EQ(Name(258), "Alt -");
  EXPECT_EQ(Name(31), "Ctrl -");
  EXPECT_EQ(Name(270), "Ctrl -");
  EXPECT_EQ(Name(127), "Del");
  EXPECT_EQ(Name(211), "Del");
}

TEST(KeyNames, ControlKeysOfTheEditor) {
  EXPECT_EQ(Name(8), "Ctrl H");
  EXPECT_EQ(Name(9), "Ctrl I");
  EXPECT_EQ(Name(13), "Ctrl M");
  EXPECT_EQ(Name(28), "Ctrl \\");
  EXPECT_EQ(std::strlen("Ctrl \\"), 6u);
}

TEST(KeyNames, KeypadArrowsAreNamedAfterTheCursorSet) {
  struct Arrow {
    uint8_t scan;
    const char* controlName;
    const char* extendedName;
  };
  constexpr Arrow kArrows[] = {
      {0x48, "Ctrl U", "\x18"}, {0x50, "Ctrl D", "\x19"}, {0x4B, "Ctrl L", "\x1b"},
      {0x4D, "Ctrl R", "\x1a"}, {0x53, "Del", "Del"},
  };
  KbdResetCursor();
  for (const Arrow& a : kArrows) {
    EXPECT_EQ(Name(_GetMappedKey(static_cast<int16_t>(a.scan << 8))), a.controlName);
  }
  KbdSetCursor();
  for (const Arrow& a : kArrows) {
    EXPECT_EQ(Name(_GetMappedKey(static_cast<int16_t>(a.scan << 8))), a.extendedName);
  }
  KbdResetCursor();
}

TEST(KeyNames, OneCharacterNames) {
  struct OneChar {
    int16_t key;
    const char* name;
  };
  constexpr OneChar kCases[] = {
      {0, ""},       {512, ""},      {1024, ""},     {768, ""},     {263, "\x07"},
      {268, "\x0c"}, {1154, "\x82"}, {1279, "\xff"}, {97, "a"},     {65, "A"},
      {126, "~"},    {154, "\x9a"},  {378, "\x7a"},  {197, "\xc5"},
  };
  for (const OneChar& c : kCases) EXPECT_EQ(Name(c.key), c.name) << "key " << c.key;
}

}  // namespace
