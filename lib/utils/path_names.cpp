#include "path_names.h"

#include "runtime/text.h"

namespace {

constexpr uint8_t kLongestPath = 80;

bool IsSeparator(unsigned char c) {
  return c == '\\' || c == '/';
}

// Stores text[from, to) cut to `most` characters, when there is a buffer for it.
void Store(unsigned char* component, const unsigned char* text, int from, int to, int most) {
  if (component == nullptr) return;
  int count = to - from;
  if (count > most) count = most;
  memcpy(component, text + from, static_cast<size_t>(count));
  component[count] = 0;
}

// True when position `at` begins a path component: the start of the text, right after a
// separator, or right after a drive's colon.
bool StartsComponent(const unsigned char* text, int at) {
  return at == 0 || IsSeparator(text[at - 1]) || (at == 2 && text[1] == ':');
}

// True when the text ends in a component that is "." or "..".
bool EndsInDotDirectory(const unsigned char* text, int length) {
  int last = length - 1;
  if (StartsComponent(text, last)) return true;
  return last >= 1 && text[last - 1] == '.' && StartsComponent(text, last - 1);
}

void Append(unsigned char* to, const unsigned char* from) {
  strcat(reinterpret_cast<char*>(to), reinterpret_cast<const char*>(from));
}

}  // namespace

void FileNameSplit(const unsigned char* fullPathName, unsigned char* drive, unsigned char* dir,
                   unsigned char* name, unsigned char* ext) {
  unsigned char* components[] = {drive, dir, name, ext};
  for (unsigned char* component : components) {
    if (component != nullptr) component[0] = 0;
  }

  while (*fullPathName == ' ') ++fullPathName;
  unsigned char copy[kLongestPath + 1];
  int length = 0;
  while (length < kLongestPath && fullPathName[length] != 0) {
    copy[length] = fullPathName[length];
    ++length;
  }
  copy[length] = 0;

  bool separatorMet = false;
  bool extensionTaken = false;
  bool atDrive = false;
  int cut = length;
  int at = length - 1;
  for (; at >= 0; --at) {
    unsigned char c = copy[at];
    if (c == '.' && !separatorMet) {
      if (at == length - 1 && EndsInDotDirectory(copy, length)) {
        separatorMet = true;
      } else if (!extensionTaken) {
        Store(ext, copy, at, cut, kPathExtSize - 1);
        cut = at;
        extensionTaken = true;
      }
    } else if (IsSeparator(c)) {
      if (!separatorMet) {
        Store(name, copy, at + 1, cut, kPathNameSize - 1);
        cut = at + 1;
        separatorMet = true;
      }
    } else if (c == ':' && at == 1) {
      atDrive = true;
      break;
    }
  }

  int start = atDrive ? 2 : 0;
  if (separatorMet) {
    Store(dir, copy, start, cut, kPathDirSize - 1);
  } else {
    Store(name, copy, start, cut, kPathNameSize - 1);
  }
  if (atDrive) Store(drive, copy, 0, 2, kPathDriveSize - 1);
}

void FileNameMerge(unsigned char* fullPathName, const unsigned char* drive,
                   const unsigned char* dir, const unsigned char* name, const unsigned char* ext) {
  fullPathName[0] = 0;
  int length = 0;
  if (drive != nullptr && drive[0] != 0) {
    fullPathName[length++] = drive[0];
    fullPathName[length++] = ':';
    fullPathName[length] = 0;
  }
  if (dir != nullptr && dir[0] != 0) {
    Append(fullPathName, dir);
    length = static_cast<int>(strlen(reinterpret_cast<char*>(fullPathName)));
    if (!IsSeparator(fullPathName[length - 1])) {
      fullPathName[length++] = '\\';
      fullPathName[length] = 0;
    }
  }
  if (name != nullptr) Append(fullPathName, name);
  if (ext != nullptr) Append(fullPathName, ext);
}
