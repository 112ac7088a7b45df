// The built-in command processor: what EXEC of any COMMAND.COM runs, and what dospc runs for
// Z:\COMMAND.COM. It takes "/C <command>", or nothing for a prompt that reads lines until EXIT;
// it logs each command line ("exec: ...") and runs COPY, DIR, TYPE, DEL, MD, CD, REN, VER, EXIT,
// a drive change and .COM/.EXE programs; other internal commands it names plainly as not
// supported.
#pragma once

#include <string>

namespace pc {

class Dos;

// Runs the command tail EXEC was given. Returns the command processor's exit status: 0 when the
// command did what it was asked, 1 otherwise.
int RunCommandProcessor(Dos& dos, const std::string& tail);

}  // namespace pc
