// The command processor's location as the installer takes it from the user.
#pragma once

// Adds "\COMMAND.COM" (the backslash only when `answer` does not end in one) unless the last
// component of `answer`, after its last backslash or colon, is COMMAND.COM: C: and C:\DOS\ name
// a directory, C:\XCOMMAND.COM names a directory too. `answer` is in upper case and has room
// for 13 more characters.
void CompleteProcessorPath(char* answer);
