// The built-in command processor: what EXEC of any COMMAND.COM runs, and what dospc runs for
// Z:\COMMAND.COM (and without a program). It takes "/C <command>", or nothing for a prompt that
// reads lines until EXIT; it logs each command line ("exec: ..."). It runs batch files (%0-%9,
// %NAME%, @, labels, GOTO, IF, CALL, SHIFT, FOR), the internal commands, redirection (<, >, >>)
// through the handles its programs inherit, pipes through temporary files, and .COM, .EXE and
// .BAT programs here or on PATH; the internal commands it does not run it names plainly.
#pragma once

#include <string>

namespace pc {

class Dos;

// Runs the command tail EXEC was given. Returns the command processor's exit status: 0 when the
// command did what it was asked, 1 otherwise.
int RunCommandProcessor(Dos& dos, const std::string& tail);

}  // namespace pc
