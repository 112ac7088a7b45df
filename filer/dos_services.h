// The DOS services FILER needs beyond the library's: one file's directory entry, attributes,
// deleting one file, making, removing and renaming with DOS's error code, and the current drive.
#pragma once

#include <stdint.h>

#include "layouts/dos.h"

namespace filer {

using layout::attr::kDirectory;
using layout::attr::kHidden;
using layout::attr::kReadOnly;
using layout::attr::kSystem;

struct Entry {
  uint32_t size;
  uint16_t date;  // DOS form: year - 1980, month and day in bit fields
  uint16_t time;  // hours, minutes and two-second units in bit fields
  uint8_t attribute;
  char name[13];
};

void FromFound(const layout::find::Record& found, Entry* entry);
// The first entry that matches `pattern` with the extra `attributes` (hidden, system,
// directory). The caller's disk transfer area is left as it was.
bool FindFirst(const char* pattern, uint8_t attributes, Entry* entry);
// Calls `visit` for each entry that matches `pattern`; how many there were.
int16_t EachEntry(const char* pattern, uint8_t attributes, void (*visit)(const Entry&, void*),
                  void* context);
bool Attributes(const char* path, uint8_t* attributes);
bool DeleteOne(const char* path);
// 0, or DOS's error code (3 no such path, 5 access denied, 16 the current directory, 17 not the
// same drive).
uint16_t MakeFolder(const char* path);
uint16_t RemoveFolder(const char* path);
uint16_t Rename(const char* from, const char* to);
// True when the folder holds nothing but . and ..
bool IsEmptyFolder(const char* path);
uint8_t CurrentDrive();  // 0 for A
bool SelectDrive(uint8_t drive);

}  // namespace filer
