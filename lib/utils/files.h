// File and directory utilities over DOS services and the runtime's buffered streams.
//
// Paths are NUL-terminated DOS names (drive letter and colon, backslash separators).
#pragma once

#include "lib/types.h"

namespace rt {
struct Stream;
}

// Makes OldDirectory the current directory of its drive; the current drive stays. 0, or -1.
int16_t ChangeDirectory(unsigned char* OldDirectory);

// Writes the current drive and directory, C:\ at the root, C:\TRV\SUB below it. Directory must
// hold 67 characters and the NUL.
void GetDirectory(unsigned char* Directory);

// Writes the current directory of the drive that Directory starts with (the current drive when it
// names none) in GetDirectory's form, changing no current drive or directory. A drive that DOS
// does not know gives the empty string.
void GetDrivesHomeDirectory(unsigned char* Directory, unsigned char* DrivesHomeDirectory);

// Looks for FileName where the name itself points, then along PATH. Directory receives the drive
// and directory of the match with a trailing backslash (C:\DOS\), or the empty string when
// nothing was found. Names with wildcards or without a name part are never found; directories,
// hidden and system files are. Directory must hold 80 characters and the NUL.
BOOLEAN WhereIs(unsigned char* FileName, unsigned char* Directory);

// Opens FileName where WhereIs finds it. A file to be written ("w" or "W") that is found nowhere
// is created in the directory of FilenameForLocationOfNewFile, or in the current directory when
// that is not found either; other modes open FileName in the current directory.
rt::Stream* OpenPath(unsigned char* FilenameForLocationOfNewFile, unsigned char* FileName,
                     unsigned char* Method);

// Deletes the bare name FileName where WhereIs finds it; the outcome is not reported.
void ErasePath(unsigned char* FileName);

// Opens FileName with Method; an empty name gives null without trying.
rt::Stream* OpenFile(unsigned char* FileName, unsigned char* Method);

// Closes a stream: 0, or -1 on failure. A null stream is not touched and gives -1.
int16_t CloseFile(rt::Stream* FilePointer);

// Renames a file (the new name may move it to another directory of the same drive). 0, or -1.
int16_t RenFile(unsigned char* OldFileName, unsigned char* NewFileName);

// Upper-cases FullFileName in place, then deletes every ordinary file that matches it.
void EraseFile(unsigned char* FullFileName);

// Calls Function with the full name (drive + directory + name) of every ordinary file that
// matches FullWildCard, and returns how many there were. Hidden and system files and
// directories are passed over. The disk transfer area is put back as it was found.
int16_t EachFile(unsigned char* FullWildCard, int16_t (*Function)(unsigned char*));
