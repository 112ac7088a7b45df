// dospc's command line.
#pragma once

#include <string>
#include <vector>

#include "pc/session.h"

namespace pc {

struct CommandLine {
  RunOptions run;
  bool stats = false;
  bool help = false;
};

// Parses dospc [options] PROGRAM [ARGS...]. False with a one-line reason on a bad option.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

extern const char kUsage[];

}  // namespace pc
