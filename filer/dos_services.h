// The DOS services FILER needs beyond the library's: one file's directory entry, attributes,
// deleting one file with its outcome, and the current drive.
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
uint8_t CurrentDrive();  // 0 for A
bool SelectDrive(uint8_t drive);

}  // namespace filer
