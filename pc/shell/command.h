// The built-in command processor: what EXEC of any COMMAND.COM runs. It takes "/C <command>",
// logs the command line ("exec: ...") and runs COPY; anything else it names plainly as not
// supported.
#pragma once

#include <string>

namespace pc {

class Dos;

// Runs the command tail EXEC was given. Returns the command processor's exit status: 0 when the
// command did what it was asked, 1 otherwise.
int RunCommandProcessor(Dos& dos, const std::string& tail);

}  // namespace pc
