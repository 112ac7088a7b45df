#include "speed.h"

#include <chrono>
#include <cstdio>

#include "pc/dospc/session.h"

namespace bench {

void PrintSpeed(const char* what, int width, const std::filesystem::path& drive,
                const std::string& program, const std::string& keys, uint64_t limit) {
  pc::RunOptions o;
  o.program = program;
  o.keys = keys;
  o.maxInstructions = limit;
  o.drives.push_back({.letter = 'C', .folders = {drive}, .readOnly = true});
  const auto start = std::chrono::steady_clock::now();
  const pc::RunResult r = pc::Run(o);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-*s %12llu instructions %8.3f s %8.2f M instructions/s\n", width, what,
              static_cast<unsigned long long>(r.instructions), seconds,
              double(r.instructions) / seconds / 1e6);
}

}  // namespace bench
