// Prefixes given more than once in front of one instruction count once, as on a 386: a table of
// the size prefixes doubled and tripled, and random runs of repeated prefixes in front of
// instructions of every path (the CPU library's and the machine's own shifts), each against the
// same instruction with every prefix once.
#include <x86emu.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "code_fixture.h"

namespace {

constexpr uint16_t kData = 0x2000;  // DS, ES, FS, GS and SS: a segment of known bytes

class PrefixesMachineTest : public CodeTest {
 protected:
  struct State {
    uint32_t eax, ebx, ecx, edx, esi, edi;
    uint16_t flags;
    bool operator==(const State&) const = default;
  };

  // Runs `code` (and an IRET) from the same registers and memory every time.
  State RunFresh(std::vector<uint8_t> code) {
    Boot({.dos = false});
    for (uint32_t i = 0; i < 0x400; i += 2) {
      machine().Write16(pc::Machine::Linear(kData, uint16_t(i)), uint16_t(0x1111 * (i / 2 + 1)));
    }
    for (pc::Seg s : {pc::Seg::kDs, pc::Seg::kEs, pc::Seg::kFs, pc::Seg::kGs}) {
      machine().set_seg(s, kData);
    }
    auto& x = cpu();
    x.R_EAX = 0x00000104;
    x.R_EBX = 0x00000020;
    x.R_ECX = 0x00000003;
    x.R_EDX = 0;
    x.R_ESI = 0x00000040;
    x.R_EDI = 0x00000080;
    code.push_back(0xCF);
    Run(code);
    EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
    return {
        x.R_EAX, x.R_EBX, x.R_ECX, x.R_EDX, x.R_ESI, x.R_EDI, uint16_t(machine().flags() & 0x08D5)};
  }
};

TEST_F(PrefixesMachineTest, ASizePrefixGivenTwiceCountsOnce) {
  struct Case {
    const char* what;
    std::vector<uint8_t> repeated;
    std::vector<uint8_t> once;
  };
  const std::vector<uint8_t> movEax = {0xB8, 0x78, 0x56, 0x34, 0x12};  // mov eax, 12345678h
  const std::vector<uint8_t> loadAx = {0x8B, 0x00};  // mov ax, [eax] (or [bx+si] without 67h)
  auto with = [](std::vector<uint8_t> prefixes, const std::vector<uint8_t>& insn) {
    prefixes.insert(prefixes.end(), insn.begin(), insn.end());
    return prefixes;
  };
  const Case cases[] = {
      {"66 66", with({0x66, 0x66}, movEax), with({0x66}, movEax)},
      {"66 66 66", with({0x66, 0x66, 0x66}, movEax), with({0x66}, movEax)},
      {"66 3E 66", with({0x66, 0x3E, 0x66}, movEax), with({0x3E, 0x66}, movEax)},
      {"ten 66", with(std::vector<uint8_t>(10, 0x66), movEax), with({0x66}, movEax)},
      {"67 67", with({0x67, 0x67}, loadAx), with({0x67}, loadAx)},
      {"67 66 67 66", with({0x67, 0x66, 0x67, 0x66}, loadAx), with({0x66, 0x67}, loadAx)},
  };
  for (const auto& c : cases) {
    State once = RunFresh(c.once);
    State repeated = RunFresh(c.repeated);
    EXPECT_EQ(repeated, once) << c.what;
  }
  // And the one-prefix forms are what a 386 gives.
  EXPECT_EQ(RunFresh(with({0x66, 0x66}, movEax)).eax, 0x12345678u);
  EXPECT_EQ(RunFresh(with({0x67, 0x67}, loadAx)).eax & 0xFFFF,
            machine().Read16(pc::Machine::Linear(kData, 0x104)));
}

TEST_F(PrefixesMachineTest, RandomRunsOfRepeatedPrefixesGiveWhatEachPrefixOnceGives) {
  // Instructions whose length, operands or addresses the size prefixes change.
  const std::vector<std::vector<uint8_t>> instructions = {
      {0xB8, 0x78, 0x56, 0x34, 0x12},  // mov eax, imm
      {0x05, 0x01, 0x80, 0x00, 0x00},  // add eax, imm
      {0x8B, 0x00},                    // mov eax, [bx+si] / [eax]
      {0x8B, 0x40, 0x02},              // mov eax, [bx+si+2] / [eax+2]
      {0x01, 0xD8},                    // add eax, ebx
      {0x0F, 0xB7, 0xC3},              // movzx eax, bx
      {0x8D, 0x40, 0x05},              // lea eax, [bx+si+5] / [eax+5]
      {0xAD},                          // lodsd
      {0xF7, 0xE3},                    // mul ebx
      {0xD1, 0xE0},                    // shl eax, 1
      {0xD3, 0xE0},                    // shl eax, cl: the machine's own shift
      {0x0F, 0xA5, 0xD8},              // shld eax, ebx, cl: the machine's own too
      {0xF7, 0xF3},                    // div ebx
  };
  const uint8_t kSegments[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65};
  std::mt19937 rng(20270101);
  for (int round = 0; round < 300; ++round) {
    const auto& insn = instructions[rng() % instructions.size()];
    // Each of 66h, 67h and a segment override appears 0 to 3 times, in any order.
    std::vector<uint8_t> run;
    for (uint8_t prefix : {uint8_t(0x66), uint8_t(0x67), uint8_t(0)}) {
      for (unsigned n = rng() % 4; n > 0; --n) {
        run.push_back(prefix != 0 ? prefix : kSegments[rng() % std::size(kSegments)]);
      }
    }
    std::shuffle(run.begin(), run.end(), rng);
    if (run.size() + insn.size() > 15) run.resize(15 - insn.size());
    // The same prefixes once each; of several segment overrides the last one counts.
    std::vector<uint8_t> once;
    for (uint8_t p : {uint8_t(0x66), uint8_t(0x67)}) {
      if (std::count(run.begin(), run.end(), p) > 0) once.push_back(p);
    }
    auto lastSegment = std::find_if(run.rbegin(), run.rend(), [&](uint8_t b) {
      return std::find(std::begin(kSegments), std::end(kSegments), b) != std::end(kSegments);
    });
    if (lastSegment != run.rend()) once.push_back(*lastSegment);
    run.insert(run.end(), insn.begin(), insn.end());
    once.insert(once.end(), insn.begin(), insn.end());
    State expected = RunFresh(once);
    State got = RunFresh(run);
    ASSERT_EQ(got, expected) << "round " << round << ": " << testing::PrintToString(run);
  }
}

}  // namespace
