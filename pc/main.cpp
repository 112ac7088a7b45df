// dospc: runs a DOS program in the virtual PC, in this terminal or headless with a key script.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/options.h"
#include "pc/session.h"
#include "pc/terminal/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::CommandLine line;
  std::string error;
  if (!pc::ParseCommandLine(args, &line, &error)) {
    fprintf(stderr, "dospc: %s\n", error.c_str());
    fputs(pc::kUsage, stderr);
    return pc::kStatusUsage;
  }
  if (const char* font = std::getenv("DOSPC_FONT")) line.run.fontFile = font;
  if (line.help) {
    fputs(pc::kUsage, stdout);
    return 0;
  }
  // Without a key script the terminal drives the run; without a terminal either, the run is
  // headless with no keys (a program that waits for one ends with "out of keys").
  std::unique_ptr<pc::TerminalFrontEnd> terminal;
  if (!line.run.keys) {
    terminal = std::make_unique<pc::TerminalFrontEnd>();
    if (!terminal->Usable(&error)) {
      terminal.reset();
      line.run.keys = "";
    }
  }
  pc::RunResult result = pc::Run(line.run, terminal.get());
  if (!result.error.empty()) fprintf(stderr, "%s\n", result.error.c_str());
  if (line.stats) {
    fprintf(stderr, "dospc: instructions: %llu\n",
            static_cast<unsigned long long>(result.instructions));
  }
  return result.status;
}
