// dospc's speed in emulated instructions per second on loops of jumps, of 32-bit additions
// (whose prefix the shift check reads past), and of the shifts and the PUSHF and POPF the machine
// runs itself.
#include "speed.h"

namespace {

void Speed(const char* what, const char* program) {
  bench::PrintSpeed(what, 34, PC_TEST_PROGRAMS, program, "", 20000000);
}

}  // namespace

int main() {
  Speed("jumps (LOOP.COM)", "C:\\LOOP.COM");
  Speed("32-bit additions (ADD32LP.COM)", "C:\\ADD32LP.COM");
  Speed("shifts run natively (SHIFTLP.COM)", "C:\\SHIFTLP.COM");
  Speed("PUSHF and POPF (FLAGSLP.COM)", "C:\\FLAGSLP.COM");
  return 0;
}
