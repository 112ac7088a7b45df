// Calling a routine for every ordinary file that matches a wildcard.
#include "dos_calls.h"
#include "files.h"
#include "path_names.h"

namespace {

// Drive (2) + directory (65) + found name (12) and the NUL fit with room to spare.
constexpr size_t kFullNameSize = 100;

}  // namespace

int16_t EachFile(unsigned char* FullWildCard, int16_t (*Function)(unsigned char*)) {
  unsigned char drive[kPathDriveSize];
  unsigned char dir[kPathDirSize];
  FileNameSplit(FullWildCard, drive, dir, nullptr, nullptr);
  size_t prefix = strlen(reinterpret_cast<char*>(drive));
  unsigned char fullName[kFullNameSize];
  memcpy(fullName, drive, prefix);
  size_t dirLength = strlen(reinterpret_cast<char*>(dir));
  memcpy(fullName + prefix, dir, dirLength);
  prefix += dirLength;

  int16_t count = 0;
  // Attribute 0: ordinary files only.
  utils_dos::FindArea find;
  for (bool found = find.First(reinterpret_cast<const char*>(FullWildCard), 0); found;
       found = find.Next()) {
    const layout::find::Record& file = find.Current();
    size_t length = 0;
    while (length < sizeof file.name - 1 && file.name[length] != '\0') ++length;
    memcpy(fullName + prefix, file.name, length);
    fullName[prefix + length] = '\0';
    Function(fullName);
    ++count;
  }
  return count;
}
