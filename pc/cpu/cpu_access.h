// The CPU library's own state behind a machine, for the code that runs instructions in its place
// (this folder) and for the tests of that code; everything else goes through Machine.
#pragma once

#include "pc/machine.h"

namespace pc {

struct CpuAccess {
  static x86emu_s* Of(Machine& machine) { return machine.emu_; }
};

}  // namespace pc
