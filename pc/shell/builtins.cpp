#include "pc/shell/builtins.h"

#include <cctype>
#include <cstdio>

#include "pc/dos/dos.h"
#include "pc/dos/drives.h"
#include "pc/shell/dos_client.h"

namespace pc {

namespace {

constexpr size_t kTypeLimit = 1u << 20;

bool HasWildcard(const std::string& s) {
  return s.find_first_of("?*") != std::string::npos;
}

// Arguments without their switches (/W, /P, ...), which these commands take and ignore.
std::vector<std::string> Plain(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const auto& a : args) {
    if (a.size() >= 2 && a[0] == '/') continue;
    out.push_back(a);
  }
  return out;
}

// The folder part of a path ("C:\\SUB\\*.TXT" gives "C:\\SUB\\"), for naming what a pattern found.
std::string Folder(const std::string& path) {
  size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string DateText(uint16_t date) {
  char b[16];
  snprintf(b, sizeof b, "%02u-%02u-%02u", (date >> 5) & 15u, date & 31u,
           ((date >> 9) + 80u) % 100u);
  return b;
}

std::string TimeText(uint16_t time) {
  unsigned hour = time >> 11;
  unsigned minute = (time >> 5) & 63u;
  char b[16];
  snprintf(b, sizeof b, "%2u:%02u%c", hour % 12 == 0 ? 12 : hour % 12, minute,
           hour < 12 ? 'a' : 'p');
  return b;
}

std::string Grouped(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

int Dir(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  std::string pattern = names.empty() ? "*.*" : names[0];
  uint16_t error = 0;
  // A directory named alone lists what is in it.
  if (!HasWildcard(pattern)) {
    auto probe = dos.Find(pattern, attr::kDirectory, &error);
    bool isRoot = pattern.size() == 2 && pattern[1] == ':';
    bool endsInSeparator = pattern.back() == '\\' || pattern.back() == '/';
    if (isRoot || endsInSeparator) {
      pattern += "*.*";
    } else if (probe.size() == 1 && (probe[0].attributes & attr::kDirectory)) {
      pattern += "\\*.*";
    } else if (pattern.find('.') == std::string::npos) {
      pattern += ".*";
    }
  }
  char drive = pattern.size() >= 2 && pattern[1] == ':' ? pattern[0] : '\0';
  auto cwd = dos.CurrentDirectory(drive);
  if (!cwd) {
    *out += "Invalid drive specification\r\n";
    return 1;
  }
  auto found = dos.Find(pattern, attr::kDirectory, &error);
  // The directory listed, in full.
  std::string folder = Folder(pattern);
  for (char& c : folder) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string shown = *cwd;
  if (folder.size() >= 2 && folder[1] == ':') folder = folder.substr(2);
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  if (!folder.empty() && folder[0] == '\\') {
    shown = cwd->substr(0, 2) + folder;
  } else if (!folder.empty()) {
    shown = *cwd + (cwd->back() == '\\' ? "" : "\\") + folder;
  }
  *out += "\r\n Volume in drive " + std::string(1, (*cwd)[0]) + " has no label\r\n";
  *out += " Directory of " + shown + "\r\n\r\n";
  if (found.empty()) {
    *out += error == dos_error::kPathNotFound ? "Path not found\r\n" : "File not found\r\n";
    return 1;
  }
  bool wide = false;
  for (const auto& a : args) {
    if (a.size() >= 2 && a[0] == '/' && (a[1] == 'w' || a[1] == 'W')) wide = true;
  }
  uint64_t bytes = 0;
  int files = 0;
  int column = 0;
  for (const auto& f : found) {
    if (wide) {
      // Five names a row, folders in brackets.
      std::string entry = f.attributes & attr::kDirectory ? "[" + f.name + "]" : f.name;
      char cell[24];
      snprintf(cell, sizeof cell, "%-16s", entry.c_str());
      *out += cell;
      if (++column == 5) {
        *out += "\r\n";
        column = 0;
      }
      if (!(f.attributes & attr::kDirectory)) bytes += f.size;
      ++files;
      continue;
    }
    std::string name = f.name;
    std::string ext;
    if (size_t dot = name.find('.'); dot != std::string::npos && name != "." && name != "..") {
      ext = name.substr(dot + 1);
      name = name.substr(0, dot);
    }
    char line[96];
    if (f.attributes & attr::kDirectory) {
      snprintf(line, sizeof line, "%-8s %-3s    <DIR>     %s  %s\r\n", name.c_str(), ext.c_str(),
               DateText(f.date).c_str(), TimeText(f.time).c_str());
    } else {
      snprintf(line, sizeof line, "%-8s %-3s %13s %s  %s\r\n", name.c_str(), ext.c_str(),
               Grouped(f.size).c_str(), DateText(f.date).c_str(), TimeText(f.time).c_str());
      bytes += f.size;
    }
    *out += line;
    ++files;
  }
  if (column != 0) *out += "\r\n";
  char tail[128];
  snprintf(tail, sizeof tail, "%9d file(s) %14s bytes\r\n", files, Grouped(bytes).c_str());
  *out += tail;
  if (auto free = dos.FreeBytes(drive)) {
    snprintf(tail, sizeof tail, "%33s bytes free\r\n", Grouped(*free).c_str());
    *out += tail;
  }
  return 0;
}

int Type(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.empty()) {
    *out += "Required parameter missing\r\n";
    return 1;
  }
  if (HasWildcard(names[0])) {
    *out += "Invalid filename or file not found\r\n";
    return 1;
  }
  std::string contents;
  if (uint16_t e = dos.ReadFile(names[0], &contents, kTypeLimit)) {
    *out += e == dos_error::kAccessDenied ? "Access denied - " + names[0] + "\r\n"
                                          : "File not found - " + names[0] + "\r\n";
    return 1;
  }
  // TYPE stops at the end-of-file mark, as DOS does for text.
  if (size_t eof = contents.find('\x1A'); eof != std::string::npos) contents.resize(eof);
  *out += contents;
  return 0;
}

int Del(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.empty()) {
    *out += "Required parameter missing\r\n";
    return 1;
  }
  uint16_t error = 0;
  std::string pattern = names[0];
  auto found = dos.Find(pattern, 0, &error);
  if (found.empty()) {
    *out += error == dos_error::kPathNotFound ? "Path not found\r\n" : "File not found\r\n";
    return 1;
  }
  int status = 0;
  for (const auto& f : found) {
    if (dos.Delete(Folder(pattern) + f.name) != 0) {
      *out += "Access denied - " + f.name + "\r\n";
      status = 1;
    }
  }
  return status;
}

int Md(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.empty()) {
    *out += "Required parameter missing\r\n";
    return 1;
  }
  if (dos.MakeDirectory(names[0]) != 0) {
    *out += "Unable to create directory\r\n";
    return 1;
  }
  return 0;
}

int Rd(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.empty()) {
    *out += "Required parameter missing\r\n";
    return 1;
  }
  if (dos.RemoveDirectory(names[0]) != 0) {
    *out += "Invalid path, not directory,\r\nor directory not empty\r\n";
    return 1;
  }
  return 0;
}

int Cd(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.empty() || (names[0].size() == 2 && names[0][1] == ':')) {
    auto cwd = dos.CurrentDirectory(names.empty() ? '\0' : names[0][0]);
    if (!cwd) {
      *out += "Invalid drive specification\r\n";
      return 1;
    }
    *out += *cwd + "\r\n";
    return 0;
  }
  if (dos.ChangeDirectory(names[0]) != 0) {
    *out += "Invalid directory\r\n";
    return 1;
  }
  return 0;
}

int Ren(DosClient& dos, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> names = Plain(args);
  if (names.size() < 2) {
    *out += "Required parameter missing\r\n";
    return 1;
  }
  // The new name has no drive or directory of its own: it stays beside the old one.
  if (names[1].find_first_of("\\:") != std::string::npos) {
    *out += "Invalid parameter\r\n";
    return 1;
  }
  if (HasWildcard(names[0]) || HasWildcard(names[1])) {
    *out += "dospc command processor: REN with wildcards is not supported\r\n";
    return 1;
  }
  if (dos.Rename(names[0], Folder(names[0]) + names[1]) != 0) {
    *out += "Duplicate file name or file not found\r\n";
    return 1;
  }
  return 0;
}

}  // namespace

bool RunBuiltin(DosClient& dos, const std::string& name, const std::vector<std::string>& args,
                std::string* output, int* status) {
  if (name.size() == 2 && name[1] == ':' && args.empty()) {
    *status = dos.SelectDrive(name[0]) == 0 ? 0 : 1;
    if (*status) *output += "Invalid drive specification\r\n";
    return true;
  }
  if (name == "DIR") {
    *status = Dir(dos, args, output);
  } else if (name == "TYPE") {
    *status = Type(dos, args, output);
  } else if (name == "DEL" || name == "ERASE") {
    *status = Del(dos, args, output);
  } else if (name == "MD" || name == "MKDIR") {
    *status = Md(dos, args, output);
  } else if (name == "RD" || name == "RMDIR") {
    *status = Rd(dos, args, output);
  } else if (name == "CD" || name == "CHDIR") {
    *status = Cd(dos, args, output);
  } else if (name == "REN" || name == "RENAME") {
    *status = Ren(dos, args, output);
  } else if (name == "VER") {
    *output += "\r\ndospc DOS Version 5.00\r\n\r\n";
    *status = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace pc
