#include "filer/paths.h"

#include "filer/asking.h"
#include "lib/tui.h"
#include "runtime/text.h"

namespace filer {

namespace {

bool IsFolder(const char* path) {
  // A drive's root has no directory entry of its own.
  if (strlen(path) <= 3) return true;
  uint8_t attributes = 0;
  return Attributes(path, &attributes) && (attributes & kDirectory) != 0;
}

}  // namespace

void Join(char* path, const char* part) {
  const size_t length = strlen(path);
  if (length > 0 && path[length - 1] != '\\' && path[length - 1] != ':') strcat(path, "\\");
  strcat(path, part);
}

bool Exists(const char* path, Entry* entry) {
  return FindFirst(path, kHidden | kSystem | kDirectory, entry);
}

bool IsFileName(const char* name) {
  constexpr char kAllowed[] = "!#$%&'()-@^_`{}~";
  size_t base = 0;
  size_t extension = 0;
  bool dot = false;
  for (const char* at = name; *at != '\0'; ++at) {
    const char c = *at;
    if (c == '.') {
      if (dot || base == 0) return false;
      dot = true;
      continue;
    }
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    static_cast<unsigned char>(c) >= 128 || strchr(kAllowed, c) != nullptr;
    if (!ok) return false;
    if (dot) {
      if (++extension > 3) return false;
    } else if (++base > 8) {
      return false;
    }
  }
  return base > 0;
}

void InCurrent(const char* name, char* path) {
  GetDirectory(U(path));
  Join(path, name);
}

Target Resolve(const char* typed, const char* name, bool named, char* path, char* folder) {
  // The drive and its current directory: the typed drive's, or the current one's.
  char drive[3] = {typed[0], ':', '\0'};
  const char* rest = typed;
  if (typed[0] != '\0' && typed[1] == ':') {
    rest = typed + 2;
  } else {
    drive[0] = static_cast<char>('A' + CurrentDrive());
  }
  unsigned char home[kPathSize];
  GetDrivesHomeDirectory(U(drive), home);
  if (home[0] == '\0') return Target::kNoDrive;
  if (strlen(rest) + strlen(reinterpret_cast<char*>(home)) + 2 >= kPathSize) {
    return Target::kNoFolder;
  }
  if (rest[0] == '\\') {
    strcpy(path, drive);
    strcat(path, rest);
  } else {
    strcpy(path, reinterpret_cast<char*>(home));
    if (rest[0] != '\0') Join(path, rest);
  }
  size_t length = strlen(path);
  while (length > 3 && path[length - 1] == '\\') path[--length] = '\0';
  if (IsFolder(path)) {
    strcpy(folder, path);
    Join(path, name);
    return Target::kFolder;
  }
  // Not a folder: the last part names the target in the folder before it.
  char* last = strrchr(path, '\\');
  if (last == nullptr) return Target::kNoFolder;
  const size_t folderLength = static_cast<size_t>(last - path);
  memcpy(folder, path, folderLength);
  folder[folderLength] = '\0';
  if (folderLength == 2) strcat(folder, "\\");  // the root
  if (!IsFolder(folder)) return Target::kNoFolder;
  if (!named) return Target::kNoFolder;
  if (!IsFileName(last + 1)) return Target::kBadName;
  return Target::kNamed;
}

}  // namespace filer
