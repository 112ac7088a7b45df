// The keyboard driver on a virtual PC: keyboard type, the Ctrl-Break trap, interrupt vectors,
// BIOS polling and reading, the background task.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/keyboard/keyboard.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/machine.h"
#include "platform/host/host.h"
#include "platform/seam.h"

namespace {

constexpr uint16_t kProgramSegment = 0x1000;

int backgroundRuns = 0;
void CountBackgroundRun() {
  ++backgroundRuns;
}

class KeyboardDriver : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }

  void TearDown() override {
    BgSetPendTask(nullptr);
    BgSetResident(FALSE);
    KbdResetCursor();
    KbdReleaseCtrlBreak();
    Keyboard101 = FALSE;
    CtrlBrkVector = {};
    platform::host::Detach();
  }

  void Start(bool enhanced) {
    platform::host::Detach();
    pc::MachineConfig config;
    config.enhancedKeyboard = enhanced;
    config.logging = true;
    machine_ = std::make_unique<pc::Machine>(config);
    platform::host::Attach(machine_.get(), {kProgramSegment, kProgramSegment});
    backgroundRuns = 0;
  }

  pc::Machine& machine() { return *machine_; }

  void Type(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) ASSERT_TRUE(machine().keyboard().Type(key));
  }

  // The AH values of the INT 16h calls made since the logs were last cleared.
  std::vector<uint8_t> KeyboardCalls() const {
    std::vector<uint8_t> calls;
    for (const pc::InterruptRecord& r : machine_->interruptLog()) {
      if (r.number == 0x16) calls.push_back(r.ah());
    }
    return calls;
  }

 private:
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(KeyboardDriver, InitDetectsTheKeyboardType) {
  for (bool enhanced : {true, false}) {
    Start(enhanced);
    Keyboard101 = enhanced ? FALSE : TRUE;
    KbdInit();
    EXPECT_EQ(Keyboard101, enhanced ? TRUE : FALSE);
  }
}

TEST_F(KeyboardDriver, InitTrapsCtrlBreakAndTermRestoresInt1B) {
  const pc::FarPtr original1B = machine().Vector(0x1B);
  const pc::FarPtr original23 = machine().Vector(0x23);
  CtlBreakPressed = TRUE;
  KbdInit();
  EXPECT_EQ(CtlBreakPressed, FALSE);
  EXPECT_EQ(CtrlBrkVector.OldVector.offset, original1B.offset);
  EXPECT_EQ(CtrlBrkVector.OldVector.segment, original1B.segment);
  EXPECT_EQ(CtrlBrkVector.NewVector.offset, machine().Vector(0x1B).offset);
  EXPECT_EQ(CtrlBrkVector.NewVector.segment, machine().Vector(0x1B).segment);
  const platform::FarAddress entry = platform::CtrlBreakEntry(_KbdCtrlBreakIntr);
  EXPECT_EQ(machine().Vector(0x23), (pc::FarPtr{entry.segment, entry.offset}));
  EXPECT_NE(machine().Vector(0x23), original23);

  // Something else takes INT 1Bh meanwhile; KbdTerm gives the original back, INT 23h stays.
  machine().SetVector(0x1B, pc::FarPtr{0x1234, 0x5678});
  KbdTerm();
  EXPECT_EQ(machine().Vector(0x1B), original1B);
  EXPECT_EQ(machine().Vector(0x23), (pc::FarPtr{entry.segment, entry.offset}));
}

TEST_F(KeyboardDriver, CtrlBreakThroughInt23OnlySetsTheFlag) {
  KbdInit();
  EXPECT_EQ(KbdCtrlBreakPressed(), FALSE);
  platform::Registers regs{0x1111, 0x2222, 0x3333,          0x4444,
                           0x5555, 0x6666, kProgramSegment, kProgramSegment};
  const platform::Registers before = regs;
  platform::Interrupt(0x23, regs);
  EXPECT_FALSE(machine().stopped());
  EXPECT_EQ(CtlBreakPressed, TRUE);
  EXPECT_EQ(KbdCtrlBreakPressed(), TRUE);
  EXPECT_EQ(regs.ax, before.ax);
  EXPECT_EQ(regs.bx, before.bx);
  EXPECT_EQ(regs.dx, before.dx);
  EXPECT_EQ(regs.di, before.di);
  // It stays set until released, and a second break changes nothing.
  platform::Interrupt(0x23, regs);
  EXPECT_EQ(KbdCtrlBreakPressed(), TRUE);
  KbdReleaseCtrlBreak();
  EXPECT_EQ(KbdCtrlBreakPressed(), FALSE);
  platform::Interrupt(0x23, regs);
  KbdInit();
  EXPECT_EQ(KbdCtrlBreakPressed(), FALSE);
}

TEST_F(KeyboardDriver, CtrlBreakRoutineAsksToGoOn) {
  EXPECT_NE(_KbdCtrlBreakIntr(), 0);
  EXPECT_EQ(CtlBreakPressed, TRUE);
}

TEST_F(KeyboardDriver, VectorsAreCopiedWithInterruptsOff) {
  machine().ClearLogs();
  IntrSetVector(0x7E, VECTOR{0xBEEF, 0xCAFE});
  EXPECT_EQ(machine().Read16(4 * 0x7E), 0xBEEF);
  EXPECT_EQ(machine().Read16(4 * 0x7E + 2), 0xCAFE);
  VECTOR read{};
  IntrGetVector(0x7E, &read);
  EXPECT_EQ(read.offset, 0xBEEF);
  EXPECT_EQ(read.segment, 0xCAFE);
  const auto& events = machine().flagEvents();
  ASSERT_EQ(events.size(), 4u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].enabled, i % 2 == 1) << "event " << i;
    EXPECT_TRUE(events[i].host);
  }
  EXPECT_TRUE(machine().InterruptsEnabled());
}

TEST_F(KeyboardDriver, VectorCopiesLeaveInterruptsOnWhateverTheyWere) {
  platform::DisableInterrupts();
  VECTOR vector{};
  IntrGetVector(0x10, &vector);
  EXPECT_TRUE(machine().InterruptsEnabled());
  platform::DisableInterrupts();
  IntrSetVector(0x7E, vector);
  EXPECT_TRUE(machine().InterruptsEnabled());
  EXPECT_EQ(machine().Vector(0x7E), machine().Vector(0x10));
  // Interrupt 0 and 255 are the ends of the table.
  IntrSetVector(0xFF, VECTOR{0x0102, 0x0304});
  EXPECT_EQ(machine().Read16(0x3FC), 0x0102);
  EXPECT_EQ(machine().Read16(0x3FE), 0x0304);
  IntrGetVector(0, &vector);
  EXPECT_EQ(vector.offset, machine().Read16(0));
  EXPECT_EQ(vector.segment, machine().Read16(2));
}

TEST_F(KeyboardDriver, ReadyPollsWithTheKeyboardsFunctionAndKeepsTheKey) {
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "standard");
    Start(enhanced);
    KbdInit();
    machine().ClearLogs();
    Type({0x1E61});
    EXPECT_EQ(_KbdReady(), TRUE);
    EXPECT_EQ(KbdReady(), TRUE);
    EXPECT_EQ(machine().keyboard().Count(), 1);
    EXPECT_EQ(KeyboardCalls(), (std::vector<uint8_t>(2, enhanced ? 0x11 : 0x01)));
    machine().ClearLogs();
    EXPECT_EQ(_GetRawKey(), 0x1E61);
    EXPECT_EQ(KeyboardCalls(), (std::vector<uint8_t>{uint8_t(enhanced ? 0x11 : 0x01),
                                                     uint8_t(enhanced ? 0x10 : 0x00)}));
    EXPECT_EQ(_KbdReady(), FALSE);
  }
}

TEST_F(KeyboardDriver, BackgroundTaskRunsAfterEveryPoll) {
  KbdInit();
  BgSetPendTask(CountBackgroundRun);
  EXPECT_EQ(_KbdReady(), FALSE);
  EXPECT_EQ(backgroundRuns, 1);
  Type({0x1E61});
  EXPECT_EQ(_KbdReady(), TRUE);
  EXPECT_EQ(backgroundRuns, 2);
  EXPECT_EQ(KbdGetC(), 'a');  // one poll in KbdGetC, one in the raw read
  EXPECT_EQ(backgroundRuns, 4);
  BgPend();
  EXPECT_EQ(backgroundRuns, 5);
  BgSetPendTask(nullptr);
  BgPend();
  _KbdReady();
  EXPECT_EQ(backgroundRuns, 5);
}

TEST_F(KeyboardDriver, ResidentFlagIsJustKept) {
  EXPECT_EQ(BgResident(), FALSE);
  BgSetResident(TRUE);
  EXPECT_EQ(BgResident(), TRUE);
  BgSetResident(FALSE);
  EXPECT_EQ(BgResident(), FALSE);
}

TEST_F(KeyboardDriver, GetCMapsWhatTheBiosDelivers) {
  KbdInit();
  Type({0x1E61, 0x3B00, 0xE00D, 0x48E0, 0x4800, 0x0082, 0x0000});
  EXPECT_EQ(KbdGetC(), 97);
  EXPECT_EQ(KbdGetC(), 187);
  EXPECT_EQ(KbdGetC(), 269);
  EXPECT_EQ(KbdGetC(), 328);
  EXPECT_EQ(KbdGetC(), 21);
  EXPECT_EQ(_KbdGetC(), 1154);
  EXPECT_EQ(GetInKey(), 128);
  EXPECT_TRUE(machine().keyboard().Empty());
}

TEST_F(KeyboardDriver, GetInKeyKeepsTheLowByte) {
  KbdInit();
  Type({0x48E0, 0x3B00, 0xE00D, 0x0082});
  EXPECT_EQ(GetInKey(), 72);    // Grey Up, 328
  EXPECT_EQ(GetInKey(), 187);   // F1
  EXPECT_EQ(GetInKey(), 13);    // Grey Enter, 269
  EXPECT_EQ(GetInKey(), 0x82);  // 1154
}

TEST_F(KeyboardDriver, ClearDropsEveryWaitingKey) {
  KbdInit();
  Type({0x1E61, 0x3062, 0x2E63});
  KbdClear();
  EXPECT_TRUE(machine().keyboard().Empty());
  EXPECT_EQ(_KbdReady(), FALSE);
  KbdClear();  // nothing waiting: returns at once
  Type({0x2064});
  EXPECT_EQ(KbdGetC(), 'd');
}

}  // namespace
