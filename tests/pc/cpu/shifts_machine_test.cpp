// Shifts the machine runs itself, seen from the machine: every count against the host's own CPU,
// instruction counts and limits, faults left to the CPU library, text-buffer accounting.
#include <cstdint>
#include <vector>

#include "code_fixture.h"
#include "layouts/flags.h"

namespace {

namespace flags = layout::flags;
constexpr uint16_t kO = flags::kOverflow, kS = flags::kSign, kZ = flags::kZero, kA = flags::kAdjust,
                   kP = flags::kParity, kC = flags::kCarry;
constexpr uint16_t kStatus = kO | kS | kZ | kA | kP | kC;
constexpr uint16_t kFlagsAt = 0x0200;  // where the code under test leaves its flags

enum class Op { kShld, kShrd, kRol, kRor, kRcl, kRcr, kShl, kShr, kSar };

class ShiftsMachineTest : public CodeTest {
 protected:
  // `insn` with EDX = d, EAX = s, CL = count and the status flags `flags`; returns EDX and the
  // flags after it.
  std::pair<uint32_t, uint16_t> Emulate(std::vector<uint8_t> insn, uint32_t d, uint32_t s,
                                        uint8_t count, uint16_t flags) {
    // pushf; pop word [cs:kFlagsAt]; iret
    for (uint8_t b : std::initializer_list<uint8_t>{0x9C, 0x2E, 0x8F, 0x06, kFlagsAt & 0xFF,
                                                    kFlagsAt >> 8, 0xCF}) {
      insn.push_back(b);
    }
    cpu().R_EDX = d;
    cpu().R_EAX = s;
    cpu().R_ECX = 0x5A5A5A00u | count;
    machine().set_flags(flags);
    Run(insn);
    return {cpu().R_EDX, machine().Read16(pc::Machine::Linear(kCodeSegment, kFlagsAt))};
  }
};

// The instruction with the count in CL, EDX (DX, DL) its destination and EAX (AX) its source.
std::vector<uint8_t> Encoding(Op op, unsigned bits) {
  std::vector<uint8_t> code;
  if (bits == 32) code.push_back(0x66);
  if (op == Op::kShld || op == Op::kShrd) {
    code.insert(code.end(), {0x0F, uint8_t(op == Op::kShld ? 0xA5 : 0xAD), 0xC2});
  } else {
    static constexpr uint8_t kReg[] = {0, 0, 0, 1, 2, 3, 4, 5, 7};  // ROL..SAR: the /n field
    code.insert(code.end(),
                {uint8_t(bits == 8 ? 0xD2 : 0xD3), uint8_t(0xC2 | (kReg[int(op)] << 3))});
  }
  return code;
}

// What a 386 defines after `op` by a masked count on `bits`: every status flag for a count of
// 0 (which changes nothing), no result and no flags for a word SHLD or SHRD by more than 16.
uint16_t DefinedFlags(Op op, unsigned bits, unsigned count, bool* valueDefined) {
  *valueDefined = true;
  if (count == 0) return kStatus;
  uint16_t overflow = count == 1 ? kO : 0;
  switch (op) {
    case Op::kShld:
    case Op::kShrd:
      if (bits == 16 && count > 16) {
        *valueDefined = false;
        return 0;
      }
      return kS | kZ | kP | kC | overflow;
    case Op::kRol:
    case Op::kRor:
    case Op::kRcl:
    case Op::kRcr:
      return kS | kZ | kA | kP | kC | overflow;  // rotates leave SF, ZF, AF, PF alone
    case Op::kShl:
    case Op::kShr:
      return kS | kZ | kP | (count < bits ? kC : 0) | overflow;
    case Op::kSar:
      return kS | kZ | kP | kC | overflow;
  }
  return 0;
}

#if defined(__x86_64__)

struct HostResult {
  uint32_t value;
  uint16_t flags;
};
using HostShift = HostResult (*)(uint32_t d, uint32_t s, uint8_t count, uint64_t flags);

// The instruction run by the host's CPU, which takes counts the way a 386 does. The stack
// pointer steps over the red zone around the flag pushes.
#define ON_HOST(insn, T)                                       \
  +[](uint32_t d, uint32_t s, uint8_t count, uint64_t flags) { \
    T dest = T(d);                                             \
    T src = T(s);                                              \
    asm("sub $128, %%rsp\n\tpush %[f]\n\tpopfq\n\t" insn       \
        "\n\tpushfq\n\tpop %[f]\n\tadd $128, %%rsp"            \
        : [d] "+q"(dest), [f] "+r"(flags)                      \
        : [s] "q"(src), "c"(count)                             \
        : "cc");                                               \
    return HostResult{uint32_t(dest), uint16_t(flags)};        \
  }

struct HostCase {
  Op op;
  unsigned bits;
  HostShift run;
};

const HostCase kHostCases[] = {
    {Op::kShld, 16, ON_HOST("shldw %%cl, %w[s], %w[d]", uint16_t)},
    {Op::kShld, 32, ON_HOST("shldl %%cl, %k[s], %k[d]", uint32_t)},
    {Op::kShrd, 16, ON_HOST("shrdw %%cl, %w[s], %w[d]", uint16_t)},
    {Op::kShrd, 32, ON_HOST("shrdl %%cl, %k[s], %k[d]", uint32_t)},
    {Op::kRol, 8, ON_HOST("rolb %%cl, %b[d]", uint8_t)},
    {Op::kRol, 16, ON_HOST("rolw %%cl, %w[d]", uint16_t)},
    {Op::kRol, 32, ON_HOST("roll %%cl, %k[d]", uint32_t)},
    {Op::kRor, 8, ON_HOST("rorb %%cl, %b[d]", uint8_t)},
    {Op::kRor, 16, ON_HOST("rorw %%cl, %w[d]", uint16_t)},
    {Op::kRor, 32, ON_HOST("rorl %%cl, %k[d]", uint32_t)},
    {Op::kRcl, 8, ON_HOST("rclb %%cl, %b[d]", uint8_t)},
    {Op::kRcl, 16, ON_HOST("rclw %%cl, %w[d]", uint16_t)},
    {Op::kRcl, 32, ON_HOST("rcll %%cl, %k[d]", uint32_t)},
    {Op::kRcr, 8, ON_HOST("rcrb %%cl, %b[d]", uint8_t)},
    {Op::kRcr, 16, ON_HOST("rcrw %%cl, %w[d]", uint16_t)},
    {Op::kRcr, 32, ON_HOST("rcrl %%cl, %k[d]", uint32_t)},
    {Op::kShl, 8, ON_HOST("shlb %%cl, %b[d]", uint8_t)},
    {Op::kShl, 16, ON_HOST("shlw %%cl, %w[d]", uint16_t)},
    {Op::kShl, 32, ON_HOST("shll %%cl, %k[d]", uint32_t)},
    {Op::kShr, 8, ON_HOST("shrb %%cl, %b[d]", uint8_t)},
    {Op::kShr, 16, ON_HOST("shrw %%cl, %w[d]", uint16_t)},
    {Op::kShr, 32, ON_HOST("shrl %%cl, %k[d]", uint32_t)},
    {Op::kSar, 8, ON_HOST("sarb %%cl, %b[d]", uint8_t)},
    {Op::kSar, 16, ON_HOST("sarw %%cl, %w[d]", uint16_t)},
    {Op::kSar, 32, ON_HOST("sarl %%cl, %k[d]", uint32_t)},
};

TEST_F(ShiftsMachineTest, EveryCountGivesWhatTheHostCpuGives) {
  const uint32_t kValues[] = {0x00000000, 0xFFFFFFFF, 0x80000001,
                              0x12345678, 0xB4C3D2E1, 0x7F00FF80};
  const uint16_t kPresets[] = {0, kStatus};
  int compared = 0;
  for (const HostCase& c : kHostCases) {
    const uint32_t mask = c.bits == 32 ? 0xFFFFFFFF : (1u << c.bits) - 1;
    const std::vector<uint8_t> insn = Encoding(c.op, c.bits);
    for (unsigned count = 0; count < 64; ++count) {
      bool valueDefined;
      uint16_t defined = DefinedFlags(c.op, c.bits, count & 31, &valueDefined);
      for (size_t i = 0; i < std::size(kValues); ++i) {
        uint32_t d = kValues[i];
        uint32_t s = kValues[(i + 3) % std::size(kValues)];
        for (uint16_t preset : kPresets) {
          HostResult host = c.run(d, s, uint8_t(count), preset | 0x0002);
          auto [value, flags] = Emulate(insn, d, s, uint8_t(count), preset | 0x0002);
          SCOPED_TRACE(testing::Message()
                       << "op " << int(c.op) << " bits " << c.bits << " count " << count << " d "
                       << std::hex << d << " s " << s << " flags " << preset);
          EXPECT_EQ(value & ~mask, d & ~mask);  // the rest of EDX stays
          if (valueDefined) {
            EXPECT_EQ(value & mask, host.value & mask);
          }
          EXPECT_EQ(flags & defined, host.flags & defined);
          if (::testing::Test::HasFailure()) return;
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, int(std::size(kHostCases)) * 64 * 6 * 2);
}

#endif  // __x86_64__

TEST_F(ShiftsMachineTest, AShiftCountsAsOneInstruction) {
  const std::vector<uint8_t> shld = Encoding(Op::kShld, 32);
  std::vector<uint8_t> shifts, nops;
  for (int i = 0; i < 4; ++i) {
    shifts.insert(shifts.end(), shld.begin(), shld.end());
    nops.push_back(0x90);
  }
  shifts.push_back(0xCF);
  nops.push_back(0xCF);
  uint64_t before = machine().instructions();
  Run(nops);
  uint64_t withNops = machine().instructions() - before;
  before = machine().instructions();
  Run(shifts);
  EXPECT_EQ(machine().instructions() - before, withNops);
}

TEST_F(ShiftsMachineTest, TheInstructionAfterAShiftIsStillSeen) {
  // shld edx, eax, cl; cli; shr edx, cl; sti; iret: both flag changes are logged.
  std::vector<uint8_t> code = Encoding(Op::kShld, 32);
  code.push_back(0xFA);
  for (uint8_t b : Encoding(Op::kShr, 32)) code.push_back(b);
  code.insert(code.end(), {0xFB, 0xCF});
  cpu().R_ECX = 33;
  ForgetLogs();
  Run(code);
  ASSERT_EQ(machine().flagEvents().size(), 2u);
  EXPECT_FALSE(machine().flagEvents()[0].enabled);
  EXPECT_TRUE(machine().flagEvents()[1].enabled);
  EXPECT_FALSE(machine().flagEvents()[1].host);
}

TEST_F(ShiftsMachineTest, ALoopOfShiftsStopsAtTheInstructionLimit) {
  std::vector<uint8_t> code = Encoding(Op::kShrd, 32);
  code.insert(code.end(), {0xEB, uint8_t(-int(code.size()) - 2)});  // jmp back to the shrd
  uint64_t limit = machine().instructions() + 1001;
  machine().SetInstructionLimit(limit);
  Run(code);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit);
  EXPECT_EQ(machine().instructions(), limit);
}

TEST_F(ShiftsMachineTest, AWordPastTheSegmentLimitFaultsAsOtherInstructionsDo) {
  // shld [0FFFFh], ax, cl: the word would reach past DS's 64 KiB, where a 386 raises a general
  // protection fault; the CPU library raises it for every instruction, so this one is its.
  machine().set_seg(pc::Seg::kDs, 0x2000);
  cpu().R_ECX = 1;
  Run({0x0F, 0xA5, 0x06, 0xFF, 0xFF, 0xCF});
  EXPECT_EQ(machine().stopReason(), pc::Stop::kFault);
  EXPECT_EQ(machine().stopMessage(), "dospc: CPU fault 0Dh at 1000:0000");
}

TEST_F(ShiftsMachineTest, ATextBufferOperandIsAProgramAccess) {
  Boot({.adapter = pc::Adapter::kCga, .dos = false});
  // shl byte [es:0], cl on the CGA's buffer, outside a retrace: a read and a write, both snow.
  machine().Write8(0xB8000, 0x41);
  machine().set_seg(pc::Seg::kEs, 0xB800);
  cpu().R_ECX = 33;
  ForgetLogs();
  Run({0x26, 0xD2, 0x26, 0x00, 0x00, 0xCF});
  EXPECT_EQ(machine().Read8(0xB8000), 0x82);
  EXPECT_EQ(machine().display().snowCount(), 2u);
  ASSERT_EQ(machine().display().accesses().size(), 2u);
  EXPECT_FALSE(machine().display().accesses()[0].write);
  EXPECT_TRUE(machine().display().accesses()[1].write);
  EXPECT_EQ(machine().display().accesses()[1].value, 0x82);
}

}  // namespace
