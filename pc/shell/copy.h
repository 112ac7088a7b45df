// COPY of the built-in command processor.
#pragma once

#include <string>
#include <vector>

namespace pc {

class Dos;

// COPY source [destination], with wildcards, a directory as source or destination, a file as
// destination (several sources are then joined into it, as DOS does). Switches /A /B /V /Y are
// accepted and ignored; + is refused. Appends what COPY prints to `output`; returns 0 on
// success, 1 when anything failed. On a full disk the partial file is removed, as DOS COPY does.
int RunCopy(Dos& dos, const std::vector<std::string>& args, std::string* output);

}  // namespace pc
