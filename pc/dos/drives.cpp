#include "pc/dos/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "pc/dos/beneath.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSidecar = ".DOSATTR";

bool ValidChar(unsigned char c) {
  if (c >= 0x80) return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
}

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

std::string UpperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

void DosTime(const struct stat& st, uint16_t* time, uint16_t* date) {
  std::time_t t = st.st_mtime;
  std::tm tm{};
  gmtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, size_t(n));
    if (text.size() > (1u << 20)) break;  // a sidecar is a line per entry
  }
  return text;
}

}  // namespace

std::string DosPath::Text() const {
  std::string s{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

DosPath DosPath::Parent() const {
  DosPath p = *this;
  if (!p.parts.empty()) p.parts.pop_back();
  return p;
}

size_t PathLength(const std::vector<std::string>& parts, size_t count) {
  size_t length = 0;
  for (size_t i = 0; i < count && i < parts.size(); ++i) length += 1 + parts[i].size();
  return length;
}

bool IsDeviceName(std::string_view dosName) {
  std::string base = UpperText(dosName.substr(0, dosName.find('.')));
  for (const char* device : {"CON", "NUL", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1",
                             "LPT2", "LPT3", "CLOCK$"}) {
    if (base == device) return true;
  }
  return false;
}

std::optional<std::string> NormalizeComponent(std::string_view text, bool wildcards) {
  // Trailing blanks are dropped as DOS does; a name is at most one dot.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  if (base.empty()) return std::nullopt;
  auto check = [&](std::string_view part) {
    for (char ch : part) {
      unsigned char c = static_cast<unsigned char>(UpperChar(ch));
      if (wildcards && (c == '?' || c == '*')) continue;
      if (!ValidChar(c)) return false;
    }
    return true;
  };
  if (!check(base) || !check(ext)) return std::nullopt;
  std::string out = UpperText(base.substr(0, 8));
  if (dot != std::string_view::npos && !ext.empty()) {
    out += '.';
    out += UpperText(ext.substr(0, 3));
  }
  return out;
}

std::optional<std::string> DosNameOf(std::string_view hostName) {
  if (hostName.empty() || hostName.front() == '.') return std::nullopt;
  size_t dot = hostName.find('.');
  std::string_view base = hostName.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (base.size() > 8 || ext.size() > 3) return std::nullopt;
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  auto n = NormalizeComponent(hostName, false);
  if (!n || n->size() != hostName.size()) return std::nullopt;
  if (IsDeviceName(*n)) return std::nullopt;  // the device is there instead, as in DOS
  return n;
}

std::string FcbForm(std::string_view name) {
  std::string out(11, ' ');
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (size_t k = i; k < width; ++k) out[at + k] = '?';
        return;
      }
      out[at + i] = UpperChar(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "." and ".." only match patterns that can stand for them.
  if (name == "." || name == "..") {
    std::string p = FcbForm(pattern);
    std::string n = name == "." ? ".          " : "..         ";
    for (size_t i = 0; i < 11; ++i) {
      if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
  }
  std::string p = FcbForm(pattern);
  std::string n = FcbForm(name);
  for (size_t i = 0; i < 11; ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

Drives::Drives(std::vector<DriveConfig> drives) {
  for (auto& d : drives) {
    char letter = Upper(d.letter);
    for (auto& folder : d.folders) {
      // "dir/" names the same folder as "dir"; keep the name for the diskette line.
      folder = folder.lexically_normal();
      if (folder.filename().empty()) folder = folder.parent_path();
    }
    Drive drive;
    drive.freeLeft = d.freeBytes;
    drive.config = std::move(d);
    drive.config.letter = letter;
    drives_[letter] = std::move(drive);
  }
  if (!drives_.empty()) current_ = drives_.begin()->first;
}

bool Drives::ReadOnly(char drive) const {
  auto it = drives_.find(Upper(drive));
  return it != drives_.end() && it->second.config.readOnly;
}

bool Drives::Removable(char drive) const {
  auto it = drives_.find(Upper(drive));
  return it != drives_.end() && it->second.config.removable;
}

std::vector<char> Drives::Letters() const {
  std::vector<char> out;
  for (const auto& [letter, d] : drives_) out.push_back(letter);
  return out;
}

fs::path Drives::Root(char drive) const {
  const Drive& d = drives_.at(Upper(drive));
  return d.config.folders.at(d.inserted);
}

std::optional<DosPath> Drives::Resolve(std::string_view text, uint16_t* error,
                                       bool wildcards) const {
  DosPath path;
  path.drive = current_;
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = Upper(text[0]);
    text.remove_prefix(2);
  }
  if (!Exists(path.drive)) {
    *error = 15;
    return std::nullopt;
  }
  bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
  if (!absolute) path.parts = Cwd(path.drive);
  // Split on both separators.
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      if (i > start) pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // "." and ".." walk out of a directory, and a trailing separator names one: the name they
  // follow must be a directory that is there.
  auto isDirectory = [&] {
    uint16_t ignored = 0;
    auto host = Locate(path, &ignored);
    return host && IsDirectory(path.drive, *host);
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    bool last = i + 1 == pieces.size();
    std::string_view piece = pieces[i];
    if (piece == "." || piece == "..") {
      if (!isDirectory()) {
        *error = 3;
        return std::nullopt;
      }
      if (piece == ".") continue;
      if (path.parts.empty()) {
        *error = 3;
        return std::nullopt;
      }
      path.parts.pop_back();
      continue;
    }
    auto name = NormalizeComponent(piece, wildcards && last);
    if (!name) {
      *error = last ? 2 : 3;
      return std::nullopt;
    }
    // DOS finds devices on every path, so one cannot hold anything.
    if (!last && IsDeviceName(*name)) {
      *error = 3;
      return std::nullopt;
    }
    path.parts.push_back(*name);
  }
  if (PathLength(path.parts, path.parts.size() - (path.parts.empty() ? 0 : 1)) >
      kMaxDirectoryPath) {
    *error = 3;
    return std::nullopt;
  }
  bool trailing = !text.empty() && (text.back() == '\\' || text.back() == '/');
  if (trailing && !pieces.empty() && pieces.back() != "." && pieces.back() != ".." &&
      !isDirectory()) {
    *error = 3;
    return std::nullopt;
  }
  return path;
}

std::optional<fs::path> Drives::Child(const fs::path& folder, const std::string& dosName,
                                      char drive, struct stat* found) const {
  fs::path root = Root(drive);
  // What DOS sees of an entry: itself, or for a link the entry inside the folder it leads to.
  auto seen = [&](const fs::path& host, const struct stat& entry) -> std::optional<struct stat> {
    if (!S_ISLNK(entry.st_mode)) return entry;
    return beneath::Stat(root, host);
  };
  // The DOS name as it stands or in lower case is how most host names are spelt: a direct look
  // costs one call where reading the folder costs one for each few entries.
  std::string lower = dosName;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  for (const std::string& spelling : {dosName, lower}) {
    if (DosNameOf(spelling) != dosName) continue;
    fs::path direct = folder / spelling;
    auto entry = beneath::LinkStat(root, direct);
    auto st = entry ? seen(direct, *entry) : std::nullopt;
    if (!st) continue;
    if (found) *found = *st;
    return direct;
  }
  for (const auto& entry : beneath::List(root, folder)) {
    auto name = DosNameOf(entry.name);
    if (!name || *name != dosName) continue;
    fs::path host = folder / entry.name;
    auto st = seen(host, entry.entry);
    if (!st) continue;
    if (found) *found = *st;
    return host;
  }
  return std::nullopt;
}

std::optional<fs::path> Drives::Locate(const DosPath& path, uint16_t* error) const {
  if (!Exists(path.drive)) {
    *error = 15;
    return std::nullopt;
  }
  fs::path at = Root(path.drive);
  for (size_t i = 0; i < path.parts.size(); ++i) {
    bool last = i + 1 == path.parts.size();
    if (!IsDirectory(path.drive, at)) {
      *error = 3;
      return std::nullopt;
    }
    auto child = Child(at, path.parts[i], path.drive);
    if (!child) {
      *error = last ? 2 : 3;
      return std::nullopt;
    }
    at = *child;
  }
  return at;
}

std::optional<fs::path> Drives::Place(const DosPath& path, uint16_t* error) const {
  if (path.parts.empty()) {
    *error = 5;
    return std::nullopt;
  }
  auto parent = Locate(path.Parent(), error);
  if (!parent || !IsDirectory(path.drive, *parent)) {
    *error = 3;
    return std::nullopt;
  }
  if (IsDeviceName(path.Name())) {
    *error = 5;
    return std::nullopt;
  }
  if (auto existing = Child(*parent, path.Name(), path.drive)) return existing;
  return *parent / path.Name();
}

namespace {

// One stat of the entry (through a link, as DOS sees it) gives its type, permission, size and
// time; its hidden and system bits come from the folder's sidecar, read once by the caller.
DirEntry DescribeWith(const fs::path& host, const struct stat& st,
                      const std::map<std::string, uint8_t>& sidecar) {
  DirEntry e;
  e.host = host;
  const auto name = DosNameOf(host.filename().string());
  e.name = name.value_or(host.filename().string());
  if (S_ISDIR(st.st_mode)) {
    e.attributes = attr::kDirectory;
  } else {
    e.attributes = attr::kArchive;
    // The owner's write permission, not access(): a root user may write anything.
    if ((st.st_mode & S_IWUSR) == 0) e.attributes |= attr::kReadOnly;
  }
  if (name) {
    if (auto it = sidecar.find(*name); it != sidecar.end()) e.attributes |= it->second;
  }
  if (S_ISREG(st.st_mode)) {
    e.size = uint32_t(std::min<uint64_t>(uint64_t(st.st_size), 0xFFFFFFFFu));
  }
  DosTime(st, &e.time, &e.date);
  return e;
}

}  // namespace

std::optional<DirEntry> Drives::Describe(char drive, const fs::path& host) const {
  auto st = Stat(drive, host);
  if (!st) return std::nullopt;
  return DescribeWith(host, *st, ReadSidecar(drive, host.parent_path()));
}

std::optional<DirEntry> Drives::Entry(const fs::path& folder, const std::string& dosName,
                                      char drive) const {
  struct stat st {};
  auto child = Child(folder, dosName, drive, &st);
  if (!child) return std::nullopt;
  return DescribeWith(*child, st, ReadSidecar(drive, folder));
}

std::vector<DirEntry> Drives::List(char drive, const fs::path& folder) const {
  std::vector<DirEntry> out;
  fs::path root = Root(drive);
  const auto sidecar = ReadSidecar(drive, folder);
  for (const auto& entry : beneath::List(root, folder)) {
    auto name = DosNameOf(entry.name);
    if (!name) continue;
    fs::path host = folder / entry.name;
    // A link that leads out of the folder or nowhere has no stat here.
    auto st = entry.link ? beneath::Stat(root, host) : std::optional<struct stat>(entry.entry);
    if (!st) continue;
    DirEntry e = DescribeWith(host, *st, sidecar);
    e.name = *name;
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::map<std::string, uint8_t> Drives::ReadSidecar(char drive, const fs::path& folder) const {
  std::map<std::string, uint8_t> out;
  int fd = Open(drive, folder / kSidecar, O_RDONLY);
  if (fd < 0) return out;
  std::istringstream in(ReadAll(fd));
  close(fd);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string name;
    std::string flags;
    s >> name >> flags;
    if (name.empty()) continue;
    uint8_t a = 0;
    for (char c : flags) {
      if (UpperChar(c) == 'H') a |= attr::kHidden;
      if (UpperChar(c) == 'S') a |= attr::kSystem;
    }
    out[UpperText(name)] = a;
  }
  return out;
}

bool Drives::WriteSidecar(char drive, const fs::path& folder,
                          const std::map<std::string, uint8_t>& entries) {
  std::string text;
  for (const auto& [name, a] : entries) {
    if (!a) continue;
    text += name + ' ' + ((a & attr::kHidden) ? "H" : "") + ((a & attr::kSystem) ? "S" : "") + '\n';
  }
  if (text.empty()) return Remove(drive, folder / kSidecar, false) || errno == ENOENT;
  int fd = Open(drive, folder / kSidecar, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  return done == text.size();
}

uint8_t Drives::Attributes(char drive, const fs::path& host) const {
  uint8_t a = 0;
  auto st = Stat(drive, host);
  if (st && S_ISDIR(st->st_mode)) {
    a |= attr::kDirectory;
  } else {
    a |= attr::kArchive;
    // The owner's write permission, not access(): a root user may write anything.
    if (st && !(st->st_mode & S_IWUSR)) a |= attr::kReadOnly;
  }
  auto sidecar = ReadSidecar(drive, host.parent_path());
  auto name = DosNameOf(host.filename().string());
  if (name) {
    if (auto it = sidecar.find(*name); it != sidecar.end()) a |= it->second;
  }
  return a;
}

bool Drives::SetAttributes(char drive, const fs::path& host, uint8_t attributes) {
  auto name = DosNameOf(host.filename().string());
  auto st = Stat(drive, host);
  if (!name || !st) return false;
  auto sidecar = ReadSidecar(drive, host.parent_path());
  sidecar[*name] = attributes & (attr::kHidden | attr::kSystem);
  if (!WriteSidecar(drive, host.parent_path(), sidecar)) return false;
  if (!S_ISDIR(st->st_mode)) {
    mode_t mode = st->st_mode & 07777;
    if (attributes & attr::kReadOnly) {
      mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
      mode |= S_IWUSR;
    }
    return beneath::SetMode(Root(drive), host, mode);
  }
  return true;
}

void Drives::ForgetAttributes(char drive, const fs::path& host) {
  auto name = DosNameOf(host.filename().string());
  if (!name) return;
  auto sidecar = ReadSidecar(drive, host.parent_path());
  if (sidecar.erase(*name)) WriteSidecar(drive, host.parent_path(), sidecar);
}

int Drives::Open(char drive, const fs::path& host, int flags) const {
  if (!Exists(drive)) return -1;
  return beneath::Open(Root(drive), host, flags);
}

std::optional<struct stat> Drives::Stat(char drive, const fs::path& host) const {
  if (!Exists(drive)) return std::nullopt;
  return beneath::Stat(Root(drive), host);
}

bool Drives::IsDirectory(char drive, const fs::path& host) const {
  auto st = Stat(drive, host);
  return st && S_ISDIR(st->st_mode);
}

bool Drives::MakeDirectory(char drive, const fs::path& host) {
  return Exists(drive) && beneath::MakeDirectory(Root(drive), host);
}

bool Drives::Remove(char drive, const fs::path& host, bool directory) {
  return Exists(drive) && beneath::Remove(Root(drive), host, directory);
}

bool Drives::Rename(char drive, const fs::path& from, const fs::path& to) {
  return Exists(drive) && beneath::Rename(Root(drive), from, to);
}

uint64_t Drives::Reserve(char drive, uint64_t bytes) {
  auto it = drives_.find(Upper(drive));
  if (it == drives_.end() || !it->second.freeLeft) return bytes;
  uint64_t granted = std::min(bytes, *it->second.freeLeft);
  *it->second.freeLeft -= granted;
  return granted;
}

void Drives::Release(char drive, uint64_t bytes) {
  auto it = drives_.find(Upper(drive));
  if (it == drives_.end() || !it->second.freeLeft) return;
  *it->second.freeLeft += bytes;
}

uint64_t Drives::FreeBytes(char drive) const {
  auto it = drives_.find(Upper(drive));
  if (it == drives_.end()) return 0;
  if (it->second.freeLeft) return *it->second.freeLeft;
  if (it->second.config.readOnly) return 0;
  struct statvfs sv {};
  if (statvfs(Root(drive).c_str(), &sv) != 0) return 0;
  return uint64_t(sv.f_bavail) * sv.f_frsize;
}

void Drives::NextDiskette(char drive) {
  auto it = drives_.find(Upper(drive));
  if (it == drives_.end() || it->second.config.folders.empty()) return;
  it->second.inserted = (it->second.inserted + 1) % it->second.config.folders.size();
  it->second.cwd.clear();
}

size_t Drives::DisketteCount(char drive) const {
  auto it = drives_.find(Upper(drive));
  return it == drives_.end() ? 0 : it->second.config.folders.size();
}

}  // namespace pc
