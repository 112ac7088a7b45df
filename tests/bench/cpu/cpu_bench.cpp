// dospc's speed in emulated instructions per second on loops of jumps, of 32-bit additions
// (whose prefix the shift check reads past) and of the shifts the machine runs itself.
#include <chrono>
#include <cstdio>

#include "pc/session.h"

namespace {

void Speed(const char* what, const char* program) {
  pc::RunOptions o;
  o.program = program;
  o.keys = "";
  o.maxInstructions = 20000000;
  o.drives.push_back({.letter = 'C', .folders = {PC_TEST_PROGRAMS}, .readOnly = true});
  auto start = std::chrono::steady_clock::now();
  pc::RunResult r = pc::Run(o);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("%-34s %12llu instructions %8.3f s %8.2f M instructions/s\n", what,
         static_cast<unsigned long long>(r.instructions), seconds,
         double(r.instructions) / seconds / 1e6);
}

}  // namespace

int main() {
  Speed("jumps (LOOP.COM)", "C:\\LOOP.COM");
  Speed("32-bit additions (ADD32LP.COM)", "C:\\ADD32LP.COM");
  Speed("shifts run natively (SHIFTLP.COM)", "C:\\SHIFTLP.COM");
  return 0;
}
