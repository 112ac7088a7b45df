#include "pc/cpu/cpu_model.h"

#include <x86emu.h>

#include "layouts/flags.h"
#include "pc/cpu/cpu_access.h"
#include "pc/cpu/instruction.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint8_t kPushf = 0x9C;
constexpr uint8_t kPopf = 0x9D;

// The bits of FLAGS that POPF loads in real mode, by CPU.
constexpr uint16_t Writable(CpuModel model) {
  namespace f = layout::flags;
  constexpr uint16_t k8086 = f::kCarry | f::kParity | f::kAdjust | f::kZero | f::kSign | f::kTrap |
                             f::kInterrupt | f::kDirection | f::kOverflow;
  return model == CpuModel::k386 ? uint16_t(k8086 | f::kIoPrivilege | f::kNestedTask) : k8086;
}

}  // namespace

std::optional<CpuModel> ParseCpuModel(std::string_view name) {
  if (name == "8086") return CpuModel::k8086;
  if (name == "286") return CpuModel::k286;
  if (name == "386") return CpuModel::k386;
  return std::nullopt;
}

bool RunFlagsTransfer(Machine& machine) {
  Instruction in(machine);
  if (!in.Start()) return false;
  if (in.opcode() != kPushf && in.opcode() != kPopf) return false;
  const CpuModel model = machine.config().cpu;
  auto& x = CpuAccess::Of(machine)->x86;
  const uint32_t stack = x.R_SS_BASE;
  const unsigned bytes = in.operand32() ? 4 : 2;  // PUSHFD and POPFD: the upper word is 0 here
  uint32_t& flags = in.flags();
  if (in.opcode() == kPushf) {
    uint16_t value = uint16_t((flags & Writable(model)) | layout::flags::kAlwaysOne);
    if (model == CpuModel::k8086) value |= layout::flags::kHighFour;
    const uint16_t sp = uint16_t(x.R_SP - bytes);
    for (unsigned i = 0; i < bytes; ++i) {
      machine.ProgramWrite8(stack + uint16_t(sp + i),
                            i < 2 ? uint8_t(value >> (8 * i) & 0xFF) : uint8_t{0});
    }
    x.R_SP = sp;
  } else {
    const uint16_t sp = x.R_SP;
    const uint16_t value = uint16_t(machine.ProgramRead8(stack + sp) |
                                    machine.ProgramRead8(stack + uint16_t(sp + 1)) << 8);
    x.R_SP = uint16_t(sp + bytes);
    const uint32_t upper = bytes == 4 ? 0 : flags & 0xFFFF0000u;
    flags = upper | (value & Writable(model)) | layout::flags::kAlwaysOne;
  }
  in.Finish();
  return true;
}

}  // namespace pc
