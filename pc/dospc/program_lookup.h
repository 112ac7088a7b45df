// Where dospc's PROGRAM is, as DOSBox and emu2 users write it: a DOS path on a mapped drive, or
// a host file whose folder becomes C:. Without --drive C=, C: is the current folder.
#pragma once

#include <filesystem>
#include <string>

#include "pc/dospc/session.h"

namespace pc {

// Rewrites run->program to a DOS path and maps C: when needed. A word with a drive letter or a
// backslash is a DOS path. Any other word names a host file (NAME, NAME.COM, NAME.EXE, then
// NAME.BAT, by its DOS name, in the folder it names): that folder's drive runs it, or C: when the
// folder is not mapped and C: is free. A plain word that names no host file is a DOS name on the
// current drive. False with a reason when the host file is missing or cannot be reached.
bool PlaceProgram(RunOptions* run, const std::filesystem::path& currentFolder, std::string* error);

// Before the run: the DOS path `program` names a file dospc can load, or what is wrong with it
// ("is a folder", "permission denied", a folder not readable, not a DOS program). A name the
// drives do not hold passes: DOS's loader says so in its own words.
bool CheckProgram(const Drives& drives, const std::string& program, std::string* error);

// Whether the DOS path `program` is a batch file (NAME.BAT, or NAME when no NAME.COM or NAME.EXE
// is there: `program` then gets its extension), which the command processor runs.
bool IsBatchFile(const Drives& drives, std::string* program);

// A host error (errno) in the words of dospc's messages: "no such folder", "is a folder",
// "permission denied", ...
std::string HostReason(int error);

}  // namespace pc
