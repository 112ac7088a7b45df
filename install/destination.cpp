#include "install/destination.h"

#include "lib/utils/path_names.h"
#include "runtime/text.h"

namespace {

// Characters the command processor would read as its own (redirection, pipes, switches,
// separators, quotes) or that DOS refuses in a name.
constexpr char kForbidden[] = " \"*+,/:;<=>?[]|";

bool IsForbidden(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  for (const char* f = kForbidden; *f != 0; ++f) {
    if (c == static_cast<unsigned char>(*f)) return true;
  }
  return false;
}

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Appends `text` to `to`, which holds `size` bytes; FALSE when it does not fit.
bool Append(char* to, const char* text, size_t size) {
  size_t have = strlen(to);
  size_t add = strlen(text);
  if (have + add + 1 > size) return false;
  memcpy(to + have, text, add + 1);
  return true;
}

char UpperOf(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the component `text` of `length` characters is "." or ".." (or more dots), which would
// climb out of the directory named before it, or a device's name, which DOS takes as the device
// on every path.
bool IsReservedComponent(const char* text, size_t length) {
  size_t dots = 0;
  while (dots < length && text[dots] == '.') ++dots;
  if (length > 0 && dots == length) return true;
  size_t base = 0;
  while (base < length && text[base] != '.') ++base;
  static constexpr const char* kDevices[] = {"CON",  "NUL",  "AUX",  "PRN",  "COM1", "COM2",
                                             "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : kDevices) {
    size_t n = strlen(device);
    if (n != base) continue;
    size_t i = 0;
    while (i < n && UpperOf(text[i]) == device[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

char LastOf(const char* text) {
  size_t length = strlen(text);
  return length == 0 ? 0 : text[length - 1];
}

}  // namespace

BOOLEAN DestinationIsValid(const char* destination) {
  const auto* text = reinterpret_cast<const unsigned char*>(destination);
  if (!IsLetter(text[0]) || text[1] != ':') return FALSE;
  size_t length = 0;
  for (const unsigned char* c = text + 2; *c != 0; ++c) {
    if (IsForbidden(*c) || ++length > kDestDirLength) return FALSE;
  }
  const char* component = destination + 2;
  for (;;) {
    const char* end = strchr(component, '\\');
    size_t size = end ? static_cast<size_t>(end - component) : strlen(component);
    if (IsReservedComponent(component, size)) return FALSE;
    if (!end) return TRUE;
    component = end + 1;
  }
}

void SplitDestination(const char* destination, char* destDrive, char* destDir) {
  unsigned char name[kPathNameSize];
  unsigned char ext[kPathExtSize];
  FileNameSplit(reinterpret_cast<const unsigned char*>(destination),
                reinterpret_cast<unsigned char*>(destDrive),
                reinterpret_cast<unsigned char*>(destDir), name, ext);
  if (name[0] != 0) {
    // A destination beyond the limits was refused before; cut rather than overrun.
    if (!Append(destDir, reinterpret_cast<char*>(name), kPathDirSize) ||
        !Append(destDir, reinterpret_cast<char*>(ext), kPathDirSize)) {
      destDir[kPathDirSize - 1] = 0;
    }
  }
}

void BuildCopyTarget(const char* destDrive, const char* destDir, char* target) {
  target[0] = 0;
  Append(target, destDrive, kDestDirLength + 3);
  if (LastOf(target) != ':') Append(target, ":", kDestDirLength + 3);
  Append(target, destDir, kDestDirLength + 3);
  size_t length = strlen(target);
  if (length >= 2 && target[length - 1] == '\\' && target[length - 2] != ':') {
    target[length - 1] = 0;
  }
}

BOOLEAN BuildCopyCommand(const char* filesToCopy, const char* destDrive, const char* destDir,
                         char* copyString) {
  char target[kDestDirLength + 3];
  BuildCopyTarget(destDrive, destDir, target);
  copyString[0] = 0;
  if (Append(copyString, "copy ", kCopyStringSize) &&
      Append(copyString, filesToCopy, kCopyStringSize) &&
      Append(copyString, " ", kCopyStringSize) && Append(copyString, target, kCopyStringSize) &&
      Append(copyString, " >nul:", kCopyStringSize)) {
    return TRUE;
  }
  copyString[0] = 0;
  return FALSE;
}

void BuildTargetFile(const char* target, const char* fileName, char* path) {
  path[0] = 0;
  Append(path, target, kTargetFileSize);
  char last = LastOf(path);
  if (last != ':' && last != '\\') Append(path, "\\", kTargetFileSize);
  Append(path, fileName, kTargetFileSize);
}
