// dospc's command line: one CLI11 table gives the parser and the --help text.
#pragma once

#include <string>
#include <vector>

#include "pc/dospc/session.h"

namespace pc {

struct CommandLine {
  RunOptions run;
  bool stats = false;
  bool help = false;
};

// Parses dospc [options] [--] PROGRAM [ARGS...]. Options end at the first word that is not one
// (or at --); everything after PROGRAM is its command tail. False with a one-line reason on a bad
// option.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

// What dospc --help prints: every option with its default, the key script, the terminal's own
// keys and the exit statuses.
std::string HelpText();
// The short form printed after a bad command line.
std::string UsageLine();
// Every option name the parser accepts ("--drive", ...), for tests that hold the help to it.
std::vector<std::string> OptionNames();

}  // namespace pc
