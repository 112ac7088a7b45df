// Taking DOS path names apart and putting them together again, in memory only.
#pragma once

#include "lib/types.h"

// Buffer sizes of the components, each with its NUL.
enum : uint8_t {
  kPathDriveSize = 3,
  kPathDirSize = 66,
  kPathNameSize = 9,
  kPathExtSize = 5,
  kPathMergedSize = 81,
};

// Cuts `fullPathName` (leading spaces skipped, at most 80 characters looked at) into drive
// ("C:"), directory ("\TRV\"), name and extension (".EXE"). A null component is not stored.
void FileNameSplit(const unsigned char* fullPathName, unsigned char* drive, unsigned char* dir,
                   unsigned char* name, unsigned char* ext);

// Joins the components into `fullPathName`, adding the drive's colon and the directory's
// trailing backslash when missing. Null or empty components are left out; no length check.
void FileNameMerge(unsigned char* fullPathName, const unsigned char* drive,
                   const unsigned char* dir, const unsigned char* name, const unsigned char* ext);
