// Each adapter model answers detection as the real one does and keeps its text where the
// real one keeps it; the CGA's retrace and snow.
#include <gtest/gtest.h>

#include "layouts/bios_data.h"
#include "layouts/ports.h"
#include "pc/bios/bios.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

struct AdapterCase {
  pc::Adapter adapter;
  bool answers1A;          // INT 10h AX=1A00h returns AL=1Ah
  uint8_t displayCode;     // BL of 1A00h
  bool answersEga;         // INT 10h AH=12h BL=10h changes BL
  uint8_t egaMono;         // BH of 12h/10h
  uint8_t equipmentVideo;  // INT 11h bits 4-5
  uint8_t initialMode;
  uint16_t segment;
};

constexpr AdapterCase kCases[] = {
    {pc::Adapter::kMda, false, 0, false, 0, 3, 7, 0xB000},
    {pc::Adapter::kCga, false, 0, false, 0, 2, 3, 0xB800},
    {pc::Adapter::kEga, false, 0, true, 0, 2, 3, 0xB800},
    {pc::Adapter::kVga, true, 0x08, true, 0, 2, 3, 0xB800},
    {pc::Adapter::kEgaMono, false, 0, true, 1, 3, 7, 0xB000},
    {pc::Adapter::kVgaMono, true, 0x07, true, 1, 3, 7, 0xB000},
};

class AdapterTest : public VirtualPcTest, public testing::WithParamInterface<AdapterCase> {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions o;
    o.adapter = GetParam().adapter;
    o.dos = false;
    return o;
  }
};

TEST_P(AdapterTest, DetectionAnswers) {
  const AdapterCase& c = GetParam();
  platform::Registers r{};
  r.ax = 0x1A00;
  platform::Interrupt(0x10, r);
  EXPECT_EQ((r.ax & 0xFF) == 0x1A, c.answers1A);
  if (c.answers1A) {
    EXPECT_EQ(r.bx & 0xFF, c.displayCode);
  }

  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  platform::Interrupt(0x10, r);
  EXPECT_EQ((r.bx & 0xFF) != 0x10, c.answersEga);
  if (c.answersEga) {
    EXPECT_EQ(r.bx >> 8, c.egaMono);
  }

  r = {};
  platform::Interrupt(0x11, r);
  EXPECT_EQ((r.ax >> 4) & 3, c.equipmentVideo);
  // The BIOS data area agrees.
  EXPECT_EQ(platform::PeekWord(layout::bda::kSegment, layout::bda::kEquipment), r.ax);
}

TEST_P(AdapterTest, TextBufferOfTheInitialMode) {
  const AdapterCase& c = GetParam();
  platform::Registers r{};
  r.ax = 0x0F00;
  platform::Interrupt(0x10, r);
  EXPECT_EQ(r.ax & 0xFF, c.initialMode);
  EXPECT_EQ(machine().display().TextSegment(), c.segment);
  r = {};
  r.ax = 0x0E5A;  // teletype Z
  platform::Interrupt(0x10, r);
  EXPECT_EQ(platform::PeekByte(c.segment, 0), 'Z');
  EXPECT_EQ(platform::PeekByte(c.segment, 1), 0x07);
}

TEST_P(AdapterTest, ModeSetClearsAndPicksTheBuffer) {
  const AdapterCase& c = GetParam();
  platform::PokeWord(c.segment, 0, 0x1F41);
  platform::Registers r{};
  r.ax = 0x0003;
  platform::Interrupt(0x10, r);
  r.ax = 0x0F00;
  platform::Interrupt(0x10, r);
  // The monochrome adapter knows mode 7 only.
  uint8_t expected = c.adapter == pc::Adapter::kMda ? 7 : 3;
  EXPECT_EQ(r.ax & 0xFF, expected);
  uint16_t segment = expected == 7 ? 0xB000 : 0xB800;
  EXPECT_EQ(machine().display().TextSegment(), segment);
  EXPECT_EQ(platform::PeekWord(segment, 0), 0x0720);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AdapterCase>& test) {
                           std::string n = pc::AdapterName(test.param.adapter);
                           for (char& ch : n) {
                             if (ch == '-') ch = '_';
                           }
                           return n;
                         });

class RetraceTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions o;
    o.adapter = pc::Adapter::kCga;
    o.dos = false;
    return o;
  }
};

TEST_F(RetraceTest, StatusBitZeroTogglesSoWaitLoopsEnd) {
  int changes = 0;
  uint8_t last = platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace;
  for (int i = 0; i < 64; ++i) {
    uint8_t now = platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace;
    if (now != last) ++changes;
    last = now;
  }
  EXPECT_GE(changes, 8);
}

TEST_F(RetraceTest, AccessOutsideARetraceIsSnow) {
  // Fresh machine: no retrace seen yet, so a store is snow.
  platform::PokeByte(0xB800, 0, 'A');
  EXPECT_EQ(machine().display().snowCount(), 1u);
  // Wait for a retrace to begin, as the library does, then store: no snow.
  while (platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace) {
  }
  platform::DisableInterrupts();
  while (!(platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace)) {
  }
  platform::PokeByte(0xB800, 2, 'B');
  platform::EnableInterrupts();
  EXPECT_EQ(machine().display().snowCount(), 1u);
  const auto& accesses = machine().display().accesses();
  ASSERT_EQ(accesses.size(), 2u);
  EXPECT_TRUE(accesses[1].inRetrace);
  EXPECT_FALSE(accesses[1].interruptsEnabled);
  EXPECT_TRUE(accesses[0].interruptsEnabled);
  // Reads count too, and the monochrome buffer never snows.
  while (platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace) {
  }
  platform::PeekByte(0xB800, 0);
  EXPECT_EQ(machine().display().snowCount(), 2u);
}

TEST_F(RetraceTest, OnlyTheCgaSnows) {
  Boot({.adapter = pc::Adapter::kVga, .dos = false});
  platform::PokeByte(0xB800, 0, 'A');
  EXPECT_EQ(machine().display().snowCount(), 0u);
}

TEST_F(RetraceTest, BiosWritesAreNotTheProgramsSnow) {
  platform::Registers r{};
  r.ax = 0x0E41;
  platform::Interrupt(0x10, r);
  EXPECT_EQ(machine().display().snowCount(), 0u);
}

}  // namespace
