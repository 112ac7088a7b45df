// COPY of the built-in command processor.
#pragma once

#include <string>
#include <vector>

namespace pc {

class Dos;
class DosClient;

// COPY source[+source...] [destination], with wildcards, a directory as source or destination,
// a file as destination; a device as source (COPY CON) is read through DOS up to its Ctrl-Z.
// Sources joined with "+", or several files into one file, are joined into it (with no destination
// into the first source), each file of a wildcard source with the files the other sources' patterns
// make of its name when the destination is a wildcard or a directory. /A reads a source as text, up
// to its first Ctrl-Z, and ends a destination with one Ctrl-Z; /B takes every byte; each holds for
// the name before it and those after; joining is /A by default, a plain copy /B. /V and /Y are
// accepted and ignored. Appends what COPY prints to `output`; returns 0 on success, 1 when anything
// failed. A copy that does not fit the disk is not left half written, as DOS COPY removes it.
int RunCopy(Dos& dos, DosClient& client, const std::vector<std::string>& args, std::string* output);

}  // namespace pc
