// Finding a file where its name points or along PATH, and opening or deleting it there.
#include "dos_calls.h"
#include "files.h"
#include "path_names.h"
#include "runtime/runtime.h"

namespace {

// Full path names: 79 characters and the NUL.
constexpr size_t kPathSize = 80;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Appends `count` characters of `text` to `to` (holding `length` of kPathSize); false when
// they do not fit.
bool Append(char* to, size_t& length, const char* text, size_t count) {
  if (length + count >= kPathSize) return false;
  memcpy(to + length, text, count);
  length += count;
  to[length] = '\0';
  return true;
}

// Writes the full name of `path` into `full`: drive, the directory from the root with . and ..
// resolved, and the name, in upper case. False when the drive is unknown or it is too long.
bool FullName(const char* path, char* full) {
  uint8_t drive;
  if (path[0] != '\0' && path[1] == ':') {
    char letter = Upper(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    drive = static_cast<uint8_t>(letter - 'A');
    path += 2;
  } else {
    drive = utils_dos::CurrentDrive();
  }

  // The directories to walk: the drive's current one first unless the path starts at the root.
  char walk[2 * kPathSize];
  size_t walkLength = 0;
  walk[0] = '\0';
  if (!IsSeparator(path[0])) {
    unsigned char current[utils_dos::kDosPathSize];
    current[0] = '\0';
    if (!utils_dos::CurrentDirectory(static_cast<uint8_t>(drive + 1), current)) return false;
    size_t length = strlen(reinterpret_cast<char*>(current));
    memcpy(walk, current, length);
    walk[length] = '\\';
    walkLength = length + 1;
  }
  size_t pathLength = strlen(path);
  if (walkLength + pathLength >= sizeof walk) return false;
  memcpy(walk + walkLength, path, pathLength + 1);
  // Upper case here, on the NUL-ended text, rather than per part once copied: a loop over a
  // counted part of `full` is one GCC vectorises and then warns about at -O3.
  for (char* c = walk; *c != '\0'; ++c) *c = Upper(*c);

  full[0] = static_cast<char>('A' + drive);
  full[1] = ':';
  full[2] = '\0';
  size_t length = 2;
  for (const char* part = walk; *part != '\0';) {
    while (IsSeparator(*part)) ++part;
    const char* end = part;
    while (*end != '\0' && !IsSeparator(*end)) ++end;
    size_t count = static_cast<size_t>(end - part);
    if (count == 0 || (count == 1 && part[0] == '.')) {
      // nothing to add
    } else if (count == 2 && part[0] == '.' && part[1] == '.') {
      while (length > 2 && full[length - 1] != '\\') --length;
      if (length > 2) --length;
      full[length] = '\0';
    } else {
      if (!Append(full, length, "\\", 1) || !Append(full, length, part, count)) return false;
    }
    part = end;
  }
  if (length == 2) return Append(full, length, "\\", 1);
  return true;
}

// Whether `path` names a file, directory, hidden or system file that exists.
bool Exists(const char* path) {
  utils_dos::FindArea find;
  return find.First(path, layout::attr::kHidden | layout::attr::kSystem | layout::attr::kDirectory);
}

// Looks at `candidate`; on a match writes its drive and directory into `directory`.
bool FoundAt(const char* candidate, unsigned char* directory) {
  if (!Exists(candidate)) return false;
  char full[kPathSize];
  if (!FullName(candidate, full)) return false;
  unsigned char drive[kPathDriveSize];
  unsigned char dir[kPathDirSize];
  FileNameSplit(reinterpret_cast<unsigned char*>(full), drive, dir, nullptr, nullptr);
  FileNameMerge(directory, drive, dir, nullptr, nullptr);
  return true;
}

// Joins `directory` (may be empty) and `name` into `to`; false when it would not fit.
bool Join(const unsigned char* directory, const unsigned char* name, char* to) {
  size_t length = 0;
  to[0] = '\0';
  const char* dir = reinterpret_cast<const char*>(directory);
  const char* text = reinterpret_cast<const char*>(name);
  return Append(to, length, dir, strlen(dir)) && Append(to, length, text, strlen(text));
}

}  // namespace

BOOLEAN WhereIs(unsigned char* FileName, unsigned char* Directory) {
  Directory[0] = '\0';
  const char* name = reinterpret_cast<const char*>(FileName);
  if (strchr(name, '*') != nullptr || strchr(name, '?') != nullptr) return FALSE;
  unsigned char drive[kPathDriveSize];
  unsigned char dir[kPathDirSize];
  unsigned char base[kPathNameSize];
  unsigned char ext[kPathExtSize];
  FileNameSplit(FileName, drive, dir, base, ext);
  if (base[0] == '\0' && ext[0] == '\0') return FALSE;

  if (strlen(name) < kPathSize && FoundAt(name, Directory)) return TRUE;

  // A name with its own drive or starting at the root points at one place only.
  if (drive[0] != '\0' || IsSeparator(dir[0])) return FALSE;
  const char* path = rt::GetEnv("PATH");
  if (path == nullptr) return FALSE;
  while (*path != '\0') {
    const char* end = strchr(path, ';');
    size_t count = end != nullptr ? static_cast<size_t>(end - path) : strlen(path);
    char candidate[kPathSize];
    size_t length = 0;
    candidate[0] = '\0';
    bool fits = count > 0 && Append(candidate, length, path, count);
    if (fits && !IsSeparator(candidate[length - 1]) && candidate[length - 1] != ':') {
      fits = Append(candidate, length, "\\", 1);
    }
    if (fits && Append(candidate, length, name, strlen(name)) && FoundAt(candidate, Directory)) {
      return TRUE;
    }
    path += count;
    if (*path == ';') ++path;
  }
  Directory[0] = '\0';
  return FALSE;
}

rt::Stream* OpenPath(unsigned char* FilenameForLocationOfNewFile, unsigned char* FileName,
                     unsigned char* Method) {
  unsigned char directory[kPathSize];
  if (!WhereIs(FileName, directory) && (Method[0] == 'w' || Method[0] == 'W')) {
    WhereIs(FilenameForLocationOfNewFile, directory);
  }
  char path[kPathSize];
  // A name cut to fit would be some other file.
  if (!Join(directory, FileName, path)) return nullptr;
  return rt::Open(path, reinterpret_cast<const char*>(Method));
}

void ErasePath(unsigned char* FileName) {
  unsigned char directory[kPathSize];
  char path[kPathSize];
  if (WhereIs(FileName, directory) && Join(directory, FileName, path)) utils_dos::Delete(path);
}
