// Keys that come faster than the program takes them: from a terminal (a paste) or from standard
// input. They wait in dospc and enter the BIOS buffer, 15 at most, in the order they came.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/terminal/input_keys.h"
#include "pc/terminal/terminal.h"
#include "virtual_pc.h"

namespace {

using Key = pc::TerminalKeys::Key;

class PendingKeysTest : public VirtualPcTest {
 protected:
  // What the program would read now, emptying the BIOS buffer.
  std::string TakeAll() {
    std::string taken;
    while (!machine().keyboard().Empty()) taken += char(machine().keyboard().Pop() & 0xFF);
    return taken;
  }
};

TEST_F(PendingKeysTest, FifteenEnterTheBufferAndTheRestWaitInOrder) {
  pc::PendingKeys pending;
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789";  // 36 keys
  for (char c : typed) pending.Add({Key::Kind::kKey, uint16_t(uint8_t(c))});
  pending.Feed(machine());
  EXPECT_EQ(machine().keyboard().Count(), 15);
  EXPECT_EQ(pending.size(), typed.size() - 15);
  // One key taken makes room for one more, not for a group.
  machine().keyboard().Pop();
  pending.Feed(machine());
  EXPECT_EQ(machine().keyboard().Count(), 15);
  // Appended rather than "a" + TakeAll(): GCC 12 at -O3 warns falsely of an overlap there.
  std::string taken = "a";
  taken += TakeAll();
  while (!pending.empty()) {
    pending.Feed(machine());
    taken += TakeAll();
  }
  EXPECT_EQ(taken, typed);
}

TEST_F(PendingKeysTest, AKeypadKeyFollowsNumLockAsItEntersTheBuffer) {
  pc::PendingKeys pending;
  for (int i = 0; i < 15; ++i) pending.Add({Key::Kind::kKey, 'x'});
  pending.Add({Key::Kind::kKeypad, uint16_t(pc::KeypadKey::k8)});
  pending.Feed(machine());
  machine().keyboard().ToggleNumLock();  // NumLock pressed before the keypad key's turn
  TakeAll();
  pending.Feed(machine());
  EXPECT_EQ(machine().keyboard().Pop(), 0x4838);
}

TEST_F(PendingKeysTest, LineEndsOfStandardInput) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\nb", "a\rb"},     {"a\r\nb", "a\rb"},   {"a\rb", "a\rb"},
      {"a\n\nb", "a\r\rb"}, {"a\r\rb", "a\r\rb"}, {"\n\r", "\r\r"},
  };
  for (const auto& c : cases) {
    bool afterCr = false;
    EXPECT_EQ(pc::InputKeysFrontEnd::LineEnds(c.in, &afterCr), c.out) << c.in;
  }
  // CR LF cut between two reads is still one Enter.
  bool afterCr = false;
  std::string first = pc::InputKeysFrontEnd::LineEnds("a\r", &afterCr);
  EXPECT_EQ(first + pc::InputKeysFrontEnd::LineEnds("\nb", &afterCr), "a\rb");
}

TEST_F(PendingKeysTest, ACharacterCutByAReadWaitsForItsLastBytes) {
  struct Case {
    std::string bytes;
    bool atEnd;
    size_t ready;
  };
  const Case cases[] = {
      {"ab", false, 2},
      {"a\xC3", false, 1},          // first byte of é
      {"a\xC3\xA9", false, 3},      // all of é
      {"a\xE2\x96", false, 1},      // two bytes of ▒
      {"a\xE2\x96\x92", false, 4},  // all of ▒
      {"a\xC3", true, 2},           // at the end, what there is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::InputKeysFrontEnd::Complete(c.bytes, c.atEnd), c.ready) << c.bytes;
  }
}

TEST_F(PendingKeysTest, StandardInputAsKeysLosesNoneAndSaysWhenItEnds) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";  // 160 keys
  ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  close(fds[1]);
  pc::InputKeysFrontEnd input(fds[0]);
  input.Start(machine(), dos());
  std::string taken;
  for (int waits = 0; waits < 100 && input.OnWait(machine(), true); ++waits) {
    EXPECT_LE(machine().keyboard().Count(), 15);
    taken += TakeAll();
  }
  input.Finish(machine(), dos(), 0);
  close(fds[0]);
  std::string expected = text;
  for (char& c : expected) c = c == '\n' ? '\r' : c;
  EXPECT_EQ(taken, expected);
  EXPECT_NE(input.EndOfKeys().find("standard input ended"), std::string::npos);
}

}  // namespace
