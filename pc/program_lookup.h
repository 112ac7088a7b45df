// Where dospc's PROGRAM is, as DOSBox and emu2 users write it: a DOS path on a mapped drive, or
// a host file whose folder becomes C:. Without --drive C=, C: is the current folder.
#pragma once

#include <filesystem>
#include <string>

#include "pc/session.h"

namespace pc {

// Rewrites run->program to a DOS path and maps C: when needed. A word with a drive letter or a
// backslash is a DOS path. Any other word names a host file (NAME, NAME.COM, then NAME.EXE, by
// its DOS name, in the folder it names): that folder's drive runs it, or C: when the folder is not
// mapped and C: is free. A plain word that names no host file is a DOS name on the current drive.
// False with a reason when the host file is missing or cannot be reached.
bool PlaceProgram(RunOptions* run, const std::filesystem::path& currentFolder, std::string* error);

}  // namespace pc
