// The CPU the machine stands for. Programs tell an 8086, a 286 and a 386 apart by the bits 12 to
// 15 of FLAGS that PUSHF shows after POPF: the 8086 keeps all four set, the 286 in real mode all
// four clear, the 386 takes bits 12 to 14 as written. The machine is a 386 otherwise. The CPU
// library keeps bits 12 to 14 clear, as a 286 would, so the machine runs these itself on each.
#pragma once

#include <optional>
#include <string_view>

namespace pc {

class Machine;

enum class CpuModel { k8086, k286, k386 };
std::optional<CpuModel> ParseCpuModel(std::string_view name);  // "8086", "286", "386"

// When CS:IP holds PUSHF or POPF (or PUSHFD, POPFD): runs it as the machine's CPU does, moves IP
// past it, counts it and returns true. Returns false, having changed nothing, for any other
// instruction.
bool RunFlagsTransfer(Machine& machine);

}  // namespace pc
