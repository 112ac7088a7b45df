// What the terminal front-end makes of the bytes a terminal sends.
#include <gtest/gtest.h>

#include "pc/keys/key_script.h"
#include "pc/terminal/terminal.h"

namespace {

using Key = pc::TerminalKeys::Key;
using Kind = Key::Kind;

constexpr uint16_t Pad(pc::KeypadKey k) {
  return uint16_t(k);
}

TEST(TerminalKeys, SequencesBecomeBiosKeys) {
  struct Case {
    const char* bytes;
    Kind kind;
    uint16_t word;
  };
  const Case cases[] = {
      {"a", Kind::kKey, 0x1E61},
      {"\r", Kind::kKey, 0x1C0D},
      {"\x7f", Kind::kKey, 0x0E08},
      {"\t", Kind::kKey, 0x0F09},
      {"\x1b", Kind::kKey, 0x011B},
      {"\x01", Kind::kKey, 0x1E01},
      {"\xc3\xa9", Kind::kKey, 0x0082},
      // Cursor keys, in normal and in transmit (SS3) mode, are the grey keys.
      {"\x1b[A", Kind::kKey, 0x48E0},
      {"\x1bOA", Kind::kKey, 0x48E0},
      {"\x1b[3~", Kind::kKey, 0x53E0},
      {"\x1b[H", Kind::kKey, 0x47E0},
      // Ctrl and Alt with them.
      {"\x1b[1;5A", Kind::kKey, 0x8DE0},
      {"\x1b[1;5B", Kind::kKey, 0x91E0},
      {"\x1b[1;5D", Kind::kKey, 0x73E0},
      {"\x1b[1;3A", Kind::kKey, 0x9800},
      {"\x1b[1;3C", Kind::kKey, 0x9D00},
      {"\x1b[3;5~", Kind::kKey, 0x93E0},
      {"\x1b[5;3~", Kind::kKey, 0x9900},
      {"\x1b[2;5~", Kind::kKey, 0x92E0},
      // Function keys with modifiers.
      {"\x1bOP", Kind::kKey, 0x3B00},
      {"\x1b[15~", Kind::kKey, 0x3F00},
      {"\x1b[24~", Kind::kKey, 0x8600},
      {"\x1b[1;2P", Kind::kKey, 0x5400},
      {"\x1b[21;3~", Kind::kKey, 0x7100},
      {"\x1b[Z", Kind::kKey, 0x0F00},
      // ESC and a key: Alt with it.
      {"\x1bx", Kind::kKey, 0x2D00},
      {"\x1b=", Kind::kKey, 0x8300},
      // The application keypad: digits wait for NumLock; the operators do not.
      {"\x1bOp", Kind::kKeypad, Pad(pc::KeypadKey::k0)},
      {"\x1bOx", Kind::kKeypad, Pad(pc::KeypadKey::k8)},
      {"\x1bOy", Kind::kKeypad, Pad(pc::KeypadKey::k9)},
      {"\x1bOn", Kind::kKeypad, Pad(pc::KeypadKey::kPoint)},
      {"\x1bOM", Kind::kKey, 0xE00D},
      {"\x1bOk", Kind::kKey, 0x4E2B},
      {"\x1bOm", Kind::kKey, 0x4A2D},
      {"\x1bOj", Kind::kKey, 0x372A},
      {"\x1bOo", Kind::kKey, 0xE02F},
      // The front-end's own keys.
      {"\x1b[1;5S", Kind::kSwap, 0},
      {"\x1b[15;5~", Kind::kRedraw, 0},
      {"\x1b[20;5~", Kind::kQuit, 0},
      {"\x1c", Kind::kCtrlBreak, 0},
  };
  pc::TerminalKeys keys;
  for (const auto& c : cases) {
    auto got = keys.Decode(c.bytes);
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(got[0].kind, c.kind) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(got[0].word, c.word) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalKeys, SeveralKeysInOneRead) {
  pc::TerminalKeys keys;
  auto got = keys.Decode(
      "\x1b[1;5S\x1c"
      "b\x1bOx");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, Kind::kSwap);
  EXPECT_EQ(got[1].kind, Kind::kCtrlBreak);
  EXPECT_EQ(got[2].word, 0x3062);
  EXPECT_EQ(got[3].kind, Kind::kKeypad);
}

TEST(TerminalKeys, TerminfoSequencesComeFirst) {
  struct Case {
    const char* capability;
    Kind kind;
    uint16_t word;
  };
  const Case cases[] = {
      {"kcuu1", Kind::kKey, 0x48E0},
      {"kf1", Kind::kKey, 0x3B00},
      {"kf12", Kind::kKey, 0x8600},
      {"kf13", Kind::kKey, 0x5400},
      {"kf28", Kind::kSwap, 0},
      {"kf29", Kind::kRedraw, 0},
      {"kf33", Kind::kQuit, 0},
      {"kUP5", Kind::kKey, 0x8DE0},
      {"kLFT3", Kind::kKey, 0x9B00},
      {"ka1", Kind::kKeypad, Pad(pc::KeypadKey::k7)},
      {"kb2", Kind::kKeypad, Pad(pc::KeypadKey::k5)},
  };
  for (const auto& c : cases) {
    auto key = pc::TerminalKeys::ForCapability(c.capability);
    ASSERT_TRUE(key) << c.capability;
    EXPECT_EQ(key->kind, c.kind) << c.capability;
    EXPECT_EQ(key->word, c.word) << c.capability;
  }
  EXPECT_FALSE(pc::TerminalKeys::ForCapability("kf37"));
  EXPECT_FALSE(pc::TerminalKeys::ForCapability("kbs"));

  // A terminal whose description says its F1 sends ESC [ 9 9 z: that wins over the built-in
  // decoding, and the longest named sequence is taken.
  pc::TerminalKeys keys;
  keys.AddSequence("\x1b[99z", *pc::TerminalKeys::ForCapability("kf1"));
  keys.AddSequence("\x1b[A", *pc::TerminalKeys::ForCapability("kf2"));
  auto got = keys.Decode("\x1b[99z\x1b[A\x1b[B");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].word, 0x3B00);
  EXPECT_EQ(got[1].word, 0x3C00);
  EXPECT_EQ(got[2].word, 0x50E0);
}

TEST(TerminalKeys, MouseReportsInTheSgrForm) {
  using M = pc::MouseReport::Kind;
  using pc::MouseButton;
  struct Case {
    const char* bytes;
    pc::MouseReport report;
  };
  const Case cases[] = {
      {"\x1b[<0;1;1M", {M::kPress, MouseButton::kLeft, 0, 0, 0}},
      {"\x1b[<0;80;25m", {M::kRelease, MouseButton::kLeft, 24, 79, 0}},
      {"\x1b[<2;81;26M", {M::kPress, MouseButton::kRight, 25, 80, 0}},  // the driver clamps
      {"\x1b[<1;5;6M", {M::kPress, MouseButton::kMiddle, 5, 4, 0}},
      {"\x1b[<32;10;3M", {M::kMove, MouseButton::kLeft, 2, 9, 0}},  // a drag
      {"\x1b[<34;10;3M", {M::kMove, MouseButton::kLeft, 2, 9, 0}},
      {"\x1b[<64;7;8M", {M::kWheel, MouseButton::kLeft, 7, 6, -1}},
      {"\x1b[<65;7;8M", {M::kWheel, MouseButton::kLeft, 7, 6, 1}},
      {"\x1b[<16;3;3M", {M::kPress, MouseButton::kLeft, 2, 2, 0}},  // with Ctrl
  };
  for (const auto& c : cases) {
    pc::TerminalKeys keys;
    auto out = keys.Decode(c.bytes);
    ASSERT_EQ(out.size(), 1u) << c.bytes + 1;
    EXPECT_EQ(out[0].kind, Kind::kMouse) << c.bytes + 1;
    EXPECT_EQ(out[0].mouse, c.report) << c.bytes + 1;
  }
  // What the driver has no use for, or a malformed report, gives nothing, and no keys either.
  for (const char* bytes :
       {"\x1b[<66;1;1M", "\x1b[<3;1;1M", "\x1b[<0;1M", "\x1b[<0;1;1;1M", "\x1b[<0;1;1x"}) {
    pc::TerminalKeys keys;
    EXPECT_TRUE(keys.Decode(bytes).empty()) << bytes + 1;
  }
}

TEST(TerminalKeys, AMouseReportCutByAReadWaitsForItsRest) {
  pc::TerminalKeys keys;
  auto first = keys.Decode("a\x1b[<0;12");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].word, 0x1E61);
  auto second = keys.Decode(";7Mb");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].kind, Kind::kMouse);
  EXPECT_EQ(second[0].mouse.column, 11);
  EXPECT_EQ(second[0].mouse.row, 6);
  EXPECT_EQ(second[1].word, 0x3062);
  // A drag of many reports in one read.
  std::string drag;
  for (int c = 1; c <= 80; ++c) drag += "\x1b[<32;" + std::to_string(c) + ";1M";
  auto moves = keys.Decode(drag);
  ASSERT_EQ(moves.size(), 80u);
  EXPECT_EQ(moves[79].mouse.column, 79);
}

TEST(TerminalLayout, SizesAtEachLimit) {
  using L = pc::TerminalLayout::Kind;
  struct Case {
    int rows, columns;
    L kind;
  };
  const Case cases[] = {
      {24, 80, L::kTooSmall}, {25, 79, L::kTooSmall}, {25, 80, L::kTitle}, {25, 81, L::kTitle},
      {26, 80, L::kFull},     {20, 60, L::kTooSmall}, {40, 120, L::kFull}, {26, 79, L::kTooSmall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::TerminalLayout::For(c.rows, c.columns).kind, c.kind)
        << c.columns << "x" << c.rows;
  }
}

}  // namespace
