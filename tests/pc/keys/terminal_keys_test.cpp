// What the terminal front-end makes of the bytes a terminal sends.
#include <gtest/gtest.h>

#include "pc/terminal/terminal.h"

namespace {

using Kind = pc::TerminalKeys::Key::Kind;

TEST(TerminalKeys, SequencesBecomeBiosKeys) {
  struct Case {
    const char* bytes;
    uint16_t key;
  };
  const Case cases[] = {
      {"a", 0x1E61},        {"\r", 0x1C0D},       {"\x7f", 0x0E08},     {"\t", 0x0F09},
      {"\x1b", 0x011B},     {"\x1b[A", 0x48E0},   {"\x1bOA", 0x4800},   {"\x1b[3~", 0x53E0},
      {"\x1bOP", 0x3B00},   {"\x1b[15~", 0x3F00}, {"\x1b[24~", 0x8600}, {"\x1b[1;2P", 0x5400},
      {"\x1bx", 0x2D00},    {"\x1b=", 0x8300},    {"\x01", 0x1E01},     {"\x1b[Z", 0x0F00},
      {"\xc3\xa9", 0x0082},
  };
  pc::TerminalKeys keys;
  for (const auto& c : cases) {
    auto got = keys.Decode(c.bytes);
    ASSERT_EQ(got.size(), 1u) << c.bytes;
    EXPECT_EQ(got[0].word, c.key) << c.bytes;
  }
}

TEST(TerminalKeys, CtrlF4ChangesTheDisketteAndCtrlBackslashBreaks) {
  pc::TerminalKeys keys;
  auto got = keys.Decode(
      "\x1b[1;5S\x1c"
      "b");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, Kind::kSwap);
  EXPECT_EQ(got[1].kind, Kind::kCtrlBreak);
  EXPECT_EQ(got[2].word, 0x3062);
}

}  // namespace
