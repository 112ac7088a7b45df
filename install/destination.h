// What the installer makes of its destination argument: whether it is usable, the drive and
// directory the copies go to, and the copy command handed to the command processor.
#pragma once

#include "lib/types.h"

// Longest directory part plus last component of a destination.
constexpr uint8_t kDestDirLength = 65;
// Room for the longest copy command (93 characters) and its NUL.
constexpr uint8_t kCopyStringSize = 100;
// Room for the copy target followed by a backslash and an 8.3 file name.
constexpr uint8_t kTargetFileSize = 82;

// TRUE when `destination` is a drive letter and colon followed by at most 65 characters, none of
// them a blank, a control character or a character DOS forbids in a path ("*+,/:;<=>?[]|), and
// no component of it "." or ".." or a device's name (CON, NUL, AUX, PRN, COMn, LPTn, CLOCK$,
// with or without an extension). Such a destination cannot change the meaning of the copy
// command it ends up in, nor name another directory than it seems to.
BOOLEAN DestinationIsValid(const char* destination);

// Cuts `destination` into its drive (3 bytes) and the whole directory it names, last component
// included (66 bytes).
void SplitDestination(const char* destination, char* destDrive, char* destDir);

// The copy command's target: the drive, its colon and the directory without a trailing backslash,
// which is kept for the root of a drive (C:\) so that the root is meant and not the current
// directory. `target` holds kDestDirLength + 3 bytes.
void BuildCopyTarget(const char* destDrive, const char* destDir, char* target);

// "copy <filesToCopy> <target> >nul:" into `copyString` (kCopyStringSize bytes). FALSE, with
// `copyString` empty, when the command would not fit.
BOOLEAN BuildCopyCommand(const char* filesToCopy, const char* destDrive, const char* destDir,
                         char* copyString);

// `target` joined with the file name `fileName` (8.3) into `path` (kTargetFileSize bytes).
void BuildTargetFile(const char* target, const char* fileName, char* path);
