// The keyboard controller through ports 60h and 64h: a typed key's scan code waits at 60h, the
// controller's own commands answer there, and bytes for the keyboard are acknowledged.
#include "pc/keyboard_controller/keyboard_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class KeyboardControllerTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return VirtualPcOptions::BiosOnly(); }
  uint8_t Status() { return platform::InPort(0x64); }
  uint8_t Data() { return platform::InPort(0x60); }
  std::vector<uint8_t> Drain() {
    std::vector<uint8_t> bytes;
    while (Status() & 0x01) bytes.push_back(Data());
    return bytes;
  }
};

TEST_F(KeyboardControllerTest, ATypedKeysScanCodeWaitsAtPort60h) {
  EXPECT_EQ(Status() & 0x01, 0);
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));  // a
  EXPECT_EQ(Status() & 0x15, 0x15);                // a byte waits, system flag, not locked
  EXPECT_EQ(Data(), 0x1E);
  EXPECT_EQ(Status() & 0x01, 0);
  EXPECT_EQ(Data(), 0x1E);  // read again: the last byte stays
  ASSERT_TRUE(machine().keyboard().Type(0x3062));
  ASSERT_TRUE(machine().keyboard().Type(0x2E63));  // over an unread one: the newer
  EXPECT_EQ(Drain(), (std::vector<uint8_t>{0x2E}));
}

TEST_F(KeyboardControllerTest, ControllerCommandsAnswerAtPort60h) {
  struct Case {
    uint8_t command;
    std::vector<uint8_t> answer;
  };
  const Case cases[] = {
      {0xAA, {0x55}},  // self test
      {0xAB, {0x00}},  // interface test
      {0x20, {0x45}},  // the command byte as the BIOS left it
      {0xD0, {0xDF}},  // output port: A20 on, reset high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.command));
    platform::OutPort(0x64, c.command);
    EXPECT_EQ(Status() & 0x08, 0x08);  // the last write was a command
    EXPECT_EQ(Drain(), c.answer);
  }
  platform::OutPort(0x64, 0x60);
  platform::OutPort(0x60, 0x55);
  platform::OutPort(0x64, 0x20);
  EXPECT_EQ(Drain(), (std::vector<uint8_t>{0x55}));
  platform::OutPort(0x64, 0xD1);
  platform::OutPort(0x60, 0xDD);  // A20 off
  EXPECT_EQ(machine().keyboardController().outputPort(), 0xDD);
}

TEST_F(KeyboardControllerTest, ADisabledKeyboardSendsNothing) {
  platform::OutPort(0x64, 0xAD);
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));  // the BIOS still has it
  EXPECT_EQ(Drain(), std::vector<uint8_t>{});
  platform::OutPort(0x64, 0xAE);
  ASSERT_TRUE(machine().keyboard().Type(0x1E61));
  EXPECT_EQ(Drain(), (std::vector<uint8_t>{0x1E}));
}

TEST_F(KeyboardControllerTest, TheKeyboardAnswersBytesSentToIt) {
  struct Case {
    uint8_t byte;
    std::vector<uint8_t> answer;
  };
  const Case cases[] = {
      {0xFF, {0xFA, 0xAA}},        // reset
      {0xEE, {0xEE}},              // echo
      {0xF2, {0xFA, 0xAB, 0x83}},  // identify: an MF II keyboard
      {0xED, {0xFA}},              // LEDs: its byte follows
      {0x02, {0xFA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    platform::OutPort(0x60, c.byte);
    EXPECT_EQ(Status() & 0x08, 0);
    EXPECT_EQ(Drain(), c.answer);
  }
}

TEST_F(KeyboardControllerTest, PulsingTheResetLineEndsTheRun) {
  machine().Out(0x64, 0xFE);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kFault);
  EXPECT_NE(machine().stopMessage().find("reset"), std::string::npos);
}

}  // namespace
