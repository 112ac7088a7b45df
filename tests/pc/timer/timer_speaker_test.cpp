// Timer channel 2, the speaker gate and the BIOS wait, driven as programs drive them: by port
// writes and INT 15h, from emulated code and through the seam.
#include "pc/timer/timer_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layouts/flags.h"
#include "layouts/ports.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

using pc::TimerSpeaker;

// The three ports the tests drive: the count of channel 2, the mode byte shared by the timer's
// channels, and the system control port with the speaker bits.
constexpr uint16_t kCount = layout::port::kTimer2;
constexpr uint16_t kMode = layout::port::kTimerMode;
constexpr uint16_t kControl = layout::port::kSystemControl;
// Bit 0 opens the gate of channel 2 and bit 1 lets its output through to the speaker; a tone needs
// both.
constexpr uint8_t kGateAndData = layout::port::kTimer2Gate | layout::port::kSpeakerData;

// Test fixture for a machine with BIOS and no DOS. In these tests the timer's clock advances by
// the microseconds waited through INT 15h, while port accesses and instructions add nothing, so
// starts and lengths can be compared exactly.
class TimerSpeakerTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return VirtualPcOptions::BiosOnly(); }
  TimerSpeaker& timer() { return machine().timer(); }
  // Runs `code` (ending in IRET) as the handler of INT 60h.
  void RunCode(std::initializer_list<uint8_t> code) {
    // The code must be in memory and the vector must point at it before the interrupt is issued;
    // the IRET at its end leads back here.
    machine().WriteBlock(pc::Machine::Linear(0x1000, 0), std::data(code), code.size());
    machine().SetVector(0x60, {0x1000, 0});
    platform::Registers r{};
    platform::Interrupt(0x60, r);
  }
  // INT 15h function 86h: CX is the high and DX the low word of the microseconds. Returns the
  // flags, whose carry tells failure; pass `out` to see the registers as well.
  uint16_t Wait(uint16_t cx, uint16_t dx, platform::Registers* out = nullptr) {
    platform::Registers r{};
    r.ax = 0x8600;
    r.cx = cx;
    r.dx = dx;
    const uint16_t flags = platform::Interrupt(0x15, r);
    if (out != nullptr) *out = r;
    return flags;
  }
  // The mode byte goes first because it says which count bytes follow; give as many as it
  // announces, low before high.
  void Load(uint8_t mode, std::initializer_list<uint8_t> count) {
    platform::OutPort(kMode, mode);
    for (uint8_t b : count) platform::OutPort(kCount, b);
  }
  // Changes the two speaker bits and writes the others back as read, as programs do with this
  // shared port.
  void Speaker(bool on) {
    const uint8_t bits = platform::InPort(kControl);
    platform::OutPort(kControl, on ? uint8_t(bits | kGateAndData) : uint8_t(bits & ~kGateAndData));
  }
};

TEST_F(TimerSpeakerTest, AProgramsClickIsOneToneOf440HzFor10Ms) {
  RunCode({
      0xB4, 0x86, 0x31, 0xC9, 0xBA, 0xE8, 0x03, 0xCD, 0x15,  // wait 1000 us
      0xB0, 0xB6, 0xE6, 0x43,                                // channel 2, low then high, mode 3
      0xB8, 0x97, 0x0A, 0xE6, 0x42, 0x88, 0xE0, 0xE6, 0x42,  // divisor 2711
      0xE4, 0x61, 0x0C, 0x03, 0xE6, 0x61,                    // gate and speaker on
      0xB4, 0x86, 0xBA, 0x10, 0x27, 0xCD, 0x15,              // wait 10000 us
      0xE4, 0x61, 0x24, 0xFC, 0xE6, 0x61,                    // off
      0xCF,
  });
  ASSERT_EQ(timer().tones().size(), 1u);
  const pc::Tone& tone = timer().tones()[0];
  EXPECT_EQ(tone.divisor, 2711u);
  // The timer's input runs at about 1,193,182 Hz; divided by 2711 that is 440.1.
  EXPECT_EQ(std::lround(tone.frequency()), 440);
  EXPECT_EQ(tone.start, 1000u);
  EXPECT_EQ(tone.length, 10000u);
  EXPECT_FALSE(timer().sounding());
  // The two waits together, 1000 + 10000; the tone covers the second one.
  EXPECT_EQ(timer().clock(), 11000u);
}

TEST_F(TimerSpeakerTest, TheWaitTakesCxDxMicrosecondsAndSucceeds) {
  platform::Registers r{};
  const uint16_t flags = Wait(0x0001, 0x0002, &r);
  EXPECT_FALSE(flags & layout::flags::kCarry);
  EXPECT_EQ(r.ax >> 8, 0);
  // CX = 1 stands for 65536 microseconds, and DX adds 2.
  EXPECT_EQ(timer().clock(), 0x10002u);
  Wait(0, 0);
  EXPECT_EQ(timer().clock(), 0x10002u);
  // Other system services are still absent.
  platform::Registers other{};
  other.ax = 0x8800;
  EXPECT_TRUE(platform::Interrupt(0x15, other) & layout::flags::kCarry);
  // AH = 86h with carry set is the BIOS answer for a function it does not have, and the clock must
  // not move.
  EXPECT_EQ(other.ax >> 8, 0x86);
  EXPECT_EQ(timer().clock(), 0x10002u);
}

TEST_F(TimerSpeakerTest, CountsAreWrittenAsTheModeByteSays) {
  struct Write {
    uint16_t port;
    uint8_t value;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    uint32_t divisor;  // 0: no tone
  };
  // In the mode byte, bits 6-7 choose the channel and bits 4-5 the count bytes: 01 low, 10 high,
  // 11 low then high. So A6h with 12h gives 1200h, the missing byte being zero. In the last row
  // 36h addresses channel 0, so channel 2 still waits for its high byte, and 97h, 0Ah make 0A97h =
  // 2711.
  const Case cases[] = {
      {"low then high", {{kMode, 0xB6}, {kCount, 0x97}, {kCount, 0x0A}}, 2711},
      {"low byte only", {{kMode, 0x96}, {kCount, 0x40}}, 0x40},
      {"high byte only", {{kMode, 0xA6}, {kCount, 0x12}}, 0x1200},
      {"zero is 65536", {{kMode, 0xB6}, {kCount, 0x00}, {kCount, 0x00}}, 65536},
      {"half a count", {{kMode, 0xB6}, {kCount, 0x97}}, 0},
      {"a new mode byte starts the count afresh",
       {{kMode, 0xB6}, {kCount, 0x11}, {kMode, 0xB6}, {kCount, 0x97}, {kCount, 0x0A}},
       2711},
      {"a mode byte for channel 0 leaves channel 2 alone",
       {{kMode, 0xB6}, {kCount, 0x97}, {kMode, 0x36}, {kCount, 0x0A}},
       2711},
  };
  for (const Case& c : cases) {
    // Finished tones pile up in tones(), so each row needs a new machine for its count of one.
    Boot(Options());
    for (const Write& w : c.writes) platform::OutPort(w.port, w.value);
    Speaker(true);
    Wait(0, 500);
    Speaker(false);
    // With half a count the channel has no divisor yet, so opening the gate records nothing, not
    // even a tone of no length.
    if (c.divisor == 0) {
      EXPECT_TRUE(timer().tones().empty()) << c.name;
      continue;
    }
    // Stops the test if no tone was recorded, since the lines below index the first one.
    ASSERT_EQ(timer().tones().size(), 1u) << c.name;
    EXPECT_EQ(timer().tones()[0].divisor, c.divisor) << c.name;
    EXPECT_EQ(timer().tones()[0].length, 500u) << c.name;
  }
}

TEST_F(TimerSpeakerTest, TheSpeakerSoundsOnlyWithGateDataAndACount) {
  struct Case {
    const char* name;
    uint8_t port61;
    bool sounds;
  };
  const Case cases[] = {
      {"gate and data", 0x03, true},
      {"gate only", 0x01, false},
      {"data only", 0x02, false},
      {"neither", 0x00, false},
      {"gate and data with the checks disabled", 0x0F, true},
  };
  for (const Case& c : cases) {
    Boot(Options());
    Load(0xB6, {0x97, 0x0A});
    platform::OutPort(kControl, c.port61);
    EXPECT_EQ(timer().sounding(), c.sounds) << c.name;
    // The low four bits read back as written. The upper ones are masked off because they include
    // the refresh bit, which changes between reads.
    EXPECT_EQ(platform::InPort(kControl) & 0x0F, c.port61) << c.name;
  }
  // A count loaded after the gate opened starts the tone then.
  Boot(Options());
  platform::OutPort(kMode, 0xB6);
  platform::OutPort(kControl, 0x03);
  EXPECT_FALSE(timer().sounding());
  // Time passes with the gate open and no count, so the start of 100 below tells the arrival of
  // the count from the opening of the gate.
  Wait(0, 100);
  platform::OutPort(kCount, 0x97);
  platform::OutPort(kCount, 0x0A);
  EXPECT_TRUE(timer().sounding());
  Wait(0, 200);
  platform::OutPort(kControl, 0x00);
  ASSERT_EQ(timer().tones().size(), 1u);
  EXPECT_EQ(timer().tones()[0].start, 100u);
  EXPECT_EQ(timer().tones()[0].length, 200u);
}

TEST_F(TimerSpeakerTest, ANewCountOrModeEndsTheToneInProgress) {
  Load(0xB6, {0x97, 0x0A});
  Speaker(true);
  Wait(0, 100);
  Load(0xB6, {0x4C, 0x05});  // 1356: 880 Hz; the mode byte stops the first tone
  Wait(0, 300);
  // The mode byte ends the second tone here too, and the count starts a third with the same
  // divisor at the same instant, hence two entries for an unbroken sound.
  Load(0xB6, {0x4C, 0x05});  // the same count again: the tone goes on
  Wait(0, 50);
  platform::OutPort(kMode, 0xB6);  // a mode byte alone silences the channel
  Wait(0, 1000);
  Speaker(false);
  const auto& tones = timer().tones();
  // On the clock: 0 to 100 at 2711, 100 to 400 and 400 to 450 at 1356, then silence. The 1000
  // microseconds after the lone mode byte belong to no tone.
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].divisor, 2711u);
  EXPECT_EQ(tones[0].length, 100u);
  EXPECT_EQ(tones[1].divisor, 1356u);
  EXPECT_EQ(tones[1].start, 100u);
  EXPECT_EQ(tones[1].length, 300u);
  EXPECT_EQ(tones[2].divisor, 1356u);
  EXPECT_EQ(tones[2].start, 400u);
  EXPECT_EQ(tones[2].length, 50u);
  EXPECT_EQ(std::lround(tones[1].frequency()), 880);
}

TEST_F(TimerSpeakerTest, ASoundWithoutAWaitIsAToneOfNoLength) {
  Load(0xB6, {0x97, 0x0A});
  Speaker(true);
  Speaker(false);
  ASSERT_EQ(timer().tones().size(), 1u);
  // The tone is listed although no time passed, so a program that clicks the speaker without
  // waiting still leaves a trace.
  EXPECT_EQ(timer().tones()[0].length, 0u);
}

TEST_F(TimerSpeakerTest, TheCountReadsBackDownFromItsLoad) {
  Load(0xB6, {0x00, 0x10});        // 4096
  platform::OutPort(kMode, 0x80);  // latch channel 2
  // No time has passed since the load, so the latch holds 1000h itself, read low byte first.
  EXPECT_EQ(platform::InPort(kCount), 0x00);
  EXPECT_EQ(platform::InPort(kCount), 0x10);
  // 1000 us are 1193 input ticks.
  Wait(0, 1000);
  platform::OutPort(kMode, 0x80);
  Wait(0, 1000);  // the latch keeps the value it took
  // Two statements, because the order of two port reads within one expression would not be fixed.
  // The second wait does not show in the value: 4096 - 1193 = 2903.
  const int low = platform::InPort(kCount);
  const int high = platform::InPort(kCount);
  EXPECT_EQ(high << 8 | low, 4096 - 1193);
  // Without a latch the count is read as it stands.
  const int nowLow = platform::InPort(kCount);
  const int nowHigh = platform::InPort(kCount);
  // Reading both bytes released the latch, so both waits count now: 2000 microseconds are 2386
  // ticks, which leaves 1710.
  EXPECT_EQ(nowHigh << 8 | nowLow, 4096 - 2386);
}

TEST_F(TimerSpeakerTest, TheRefreshBitChangesOnEveryRead) {
  const uint8_t first = platform::InPort(kControl) & layout::port::kRefresh;
  const uint8_t second = platform::InPort(kControl) & layout::port::kRefresh;
  EXPECT_NE(first, second);
  // The third read is back at the first value: the bit flips with each read, even though the clock
  // stands still.
  EXPECT_EQ(platform::InPort(kControl) & layout::port::kRefresh, first);
}

// Channel 0 raises IRQ 0 at the instruction each tick falls due on (one microsecond each); with
// interrupts off the controller holds every tick, and a wait with interrupts on delivers them.
class ChannelZeroTest : public TimerSpeakerTest {
 protected:
  // Runs `cli; jmp $` until `count` instructions have run since `from`; returns the ticks
  // counted since the load.
  uint64_t RunUntil(uint64_t from, uint64_t count) {
    machine().ClearStop();
    machine().SetInstructionLimit(from + count);
    machine().Run();
    EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit);
    return timer().channel0Ticks() - raisedAtLoad_;
  }
  // Loads channel 0 with `divisor` (low byte, then high); returns the instruction count then.
  uint64_t LoadChannel0(uint16_t divisor) {
    const uint8_t code[] = {0xFA, 0xEB, 0xFE};  // cli; jmp $
    machine().WriteBlock(pc::Machine::Linear(0x2000, 0), code, sizeof code);
    machine().Jump(0x2000, 0);
    platform::OutPort(kMode, 0x36);  // channel 0, low then high, mode 3
    platform::OutPort(layout::port::kTimer0, uint8_t(divisor));
    platform::OutPort(layout::port::kTimer0, uint8_t(divisor >> 8));
    raisedAtLoad_ = timer().channel0Ticks();
    return machine().instructions();
  }
  uint64_t raisedAtLoad_ = 0;
};

TEST_F(ChannelZeroTest, EachTickIsRaisedAtItsInstruction) {
  // 1193 input pulses make 999.85 microseconds: the ticks fall due at 1000, 2000 and 3000.
  const uint64_t load = LoadChannel0(1193);
  struct Case {
    uint64_t instructions;
    uint64_t ticks;
  };
  for (const Case c : {Case{999, 0}, Case{1000, 0}, Case{1001, 1}, Case{1999, 1}, Case{2001, 2},
                       Case{3001, 3}, Case{100001, 100}}) {
    EXPECT_EQ(RunUntil(load, c.instructions), c.ticks) << c.instructions << " instructions";
  }
  EXPECT_TRUE(machine().pic().Requested(0));
}

TEST_F(ChannelZeroTest, TicksHeldWithInterruptsOffComeAtTheNextWaitWithThemOn) {
  const uint32_t before = machine().Read16(pc::Machine::Linear(0x40, 0x6C));
  const uint64_t load = LoadChannel0(1193);
  ASSERT_EQ(RunUntil(load, 3500), 3u);
  machine().ClearStop();
  machine().SetInstructionLimit(0);
  machine().SetInterruptFlagFromHost(true);
  machine().DeliverDueInterrupts();
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(0x40, 0x6C)), before + 3);
  EXPECT_FALSE(machine().pic().Requested(0));
}

TEST_F(ChannelZeroTest, ABiosWaitBringsTheNextTickSooner) {
  // 65536 pulses make 54925.4 microseconds; 50000 of them spent in INT 15h 86h leave 4926.
  const uint64_t load = LoadChannel0(0);
  Wait(0, 50000);
  EXPECT_EQ(RunUntil(load, 4926), 0u);
  EXPECT_EQ(RunUntil(load, 4927), 1u);
}

}  // namespace
