// Paths as FILER's commands take them: joined, made whole from what the user typed, and the
// target of a copy or a move.
#pragma once

#include <stddef.h>

#include "filer/dos_services.h"

namespace filer {

constexpr size_t kPathSize = 100;

void Join(char* path, const char* part);
bool Exists(const char* path, Entry* entry);
// An 8.3 name of letters, digits and the characters DOS allows, without a path.
bool IsFileName(const char* name);
// The entry `name` of the current directory in full.
void InCurrent(const char* name, char* path);

enum class Target : uint8_t { kFolder, kNamed, kNoDrive, kNoFolder, kBadName };
// Where `typed` (a drive, a directory, or a new name in one; relative to the current directory
// or to the drive's) puts an entry named `name`: into an existing folder (kFolder), or as the
// last part of the path in the folder before it (kNamed, only when `named` allows it). `path`
// gets the whole path of the target, `folder` the folder it goes into.
Target Resolve(const char* typed, const char* name, bool named, char* path, char* folder);

}  // namespace filer
