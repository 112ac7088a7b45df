// The line editor on the virtual PC: what lands in the buffer and what is echoed on the standard
// error stream, key by key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/keyboard/keyboard.h"
#include "pc/dos/dos.h"
#include "virtual_pc.h"

namespace {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kLineFeed = 0x1C0A;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kCtrlBackspace = 0x0E7F;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kGreyUp = 0x48E0;
constexpr uint16_t kGreyEnter = 0xE00D;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kKeypadDelete = 0x5300;

uint16_t Key(char c) {
  return static_cast<uint16_t>(0x1E00 | static_cast<uint8_t>(c));
}

constexpr char kErase[] = "\b \b";

class LineInput : public VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    KbdInit();
  }
  void TearDown() override {
    KbdResetCursor();
    VirtualPcTest::TearDown();
  }

  // Runs GetField over `keys`; returns the bytes up to and including the first zero, and checks
  // that nothing past Size + 1 bytes was touched.
  std::string Field(int16_t size, std::initializer_list<uint16_t> keys) {
    QueueKeys(keys);
    std::vector<unsigned char> buffer(static_cast<size_t>(size) + 1 + 16, 0xAA);
    GetField(buffer.data(), size);
    for (size_t i = static_cast<size_t>(size) + 1; i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], 0xAA) << "byte " << i << " past the field";
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()));
  }

  std::string Echo() const { return const_cast<LineInput*>(this)->dos().standardError(); }
};

struct FieldCase {
  const char* what;
  int16_t size;
  std::vector<uint16_t> keys;
  std::string buffer;
  std::string echo;
};

TEST_F(LineInput, KeysAndWhatTheyLeave) {
  const FieldCase kCases[] = {
      {"Backspace first", 10, {kBackspace, kEnter}, "", ""},
      {"Ctrl Backspace first", 10, {kCtrlBackspace, kBackspace, kEnter}, "", ""},
      {"Esc is stored, not echoed",
       10,
       {kEsc, Key('A'), kEnter},
       "\x1b"
       "A",
       "A"},
      {"extra keys are dropped", 3, {Key('a'), Key('b'), Key('c'), Key('d'), kEnter}, "abc", "abc"},
      {"grey and function keys by their low byte", 10, {kGreyUp, kF1, kGreyEnter}, "H\xbb", "H"},
      {"Backspace erases one character",
       10,
       {Key('a'), Key('b'), kBackspace, Key('c'), kEnter},
       "ac",
       std::string("ab") + kErase + "c"},
      {"Ctrl Backspace erases too",
       10,
       {Key('a'), kCtrlBackspace, kEnter},
       "",
       std::string("a") + kErase},
      {"line feed ends the line", 10, {Key('q'), kLineFeed}, "q", "q"},
      {"room comes back after Backspace",
       2,
       {Key('a'), Key('b'), Key('c'), kBackspace, Key('d'), kEnter},
       "ad",
       std::string("ab") + kErase + "d"},
      {"more Backspaces than characters",
       5,
       {Key('a'), kBackspace, kBackspace, kBackspace, Key('b'), kEnter},
       "b",
       std::string("a") + kErase + "b"},
      {"size 0 takes nothing", 0, {Key('a'), kBackspace, kEnter}, "", ""},
      {"national characters are stored, not echoed", 10, {0x0082, 0x00E1, kEnter}, "\x82\xe1", ""},
      {"keypad Delete of the control set is 127",
       10,
       {Key('z'), kKeypadDelete, kEnter},
       "",
       std::string("z") + kErase},
      {"control characters count against the size",
       2,
       {0x1E01, 0x1F13, Key('x'), kEnter},
       "\x01\x13",
       ""},
  };
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Boot({});
    KbdInit();
    std::vector<unsigned char> buffer(static_cast<size_t>(c.size) + 1 + 16, 0xAA);
    for (uint16_t key : c.keys) QueueKeys({key});
    GetField(buffer.data(), c.size);
    for (size_t i = static_cast<size_t>(c.size) + 1; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], 0xAA) << "byte " << i << " past the field";
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.buffer);
    EXPECT_EQ(Echo(), c.echo);
  }
}

TEST_F(LineInput, EnterIsNeitherStoredNorEchoedAndNoNewLineIsWritten) {
  EXPECT_EQ(Field(8, {Key('o'), Key('k'), kEnter}), "ok");
  EXPECT_EQ(Echo(), "ok");
}

TEST_F(LineInput, ExtendedSetKeypadDeleteIsStoredByItsLowByte) {
  KbdSetCursor();
  EXPECT_EQ(Field(8, {Key('z'), kKeypadDelete, kEnter}), "z\xd3");
  EXPECT_EQ(Echo(), "z");
}

TEST_F(LineInput, BackFieldErasesThatManyCharacters) {
  BackField(0);
  EXPECT_EQ(Echo(), "");
  BackField(3);
  EXPECT_EQ(Echo(), std::string(kErase) + kErase + kErase);
}

// Ctrl-Break reaches the program when DOS next checks for it, here on the echo's write.
TEST_F(LineInput, CtrlBreakDuringTheEchoOnlySetsTheFlag) {
  machine().keyboard().PressCtrlBreak();
  // The BIOS leaves the word 0000h for the break: its low byte 128 is stored, not echoed.
  EXPECT_EQ(Field(4, {Key('a'), kEnter}),
            "\x80"
            "a");
  EXPECT_FALSE(machine().stopped());
  EXPECT_EQ(KbdCtrlBreakPressed(), TRUE);
  EXPECT_NE(Echo().find('a'), std::string::npos);
  KbdReleaseCtrlBreak();
  EXPECT_EQ(KbdCtrlBreakPressed(), FALSE);
}

TEST_F(LineInput, WithoutTheTrapCtrlBreakEndsTheProgram) {
  Boot({});  // KbdInit not called
  machine().keyboard().PressCtrlBreak();
  EXPECT_THROW(BackField(1), platform::host::ProgramEnded);
}

}  // namespace
