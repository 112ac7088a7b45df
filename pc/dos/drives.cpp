#include "pc/dos/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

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

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

void DosDateTime(const std::tm& tm, uint16_t* time, uint16_t* date) {
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::map<std::string, uint8_t> ReadSidecar(const fs::path& folder) {
  std::map<std::string, uint8_t> out;
  std::ifstream in(folder / kSidecar);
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
    out[Upper(name)] = a;
  }
  return out;
}

void WriteSidecar(const fs::path& folder, const std::map<std::string, uint8_t>& entries) {
  std::error_code ec;
  bool any = false;
  for (const auto& [name, a] : entries) any = any || a != 0;
  if (!any) {
    fs::remove(folder / kSidecar, ec);
    return;
  }
  std::ofstream out(folder / kSidecar, std::ios::trunc);
  for (const auto& [name, a] : entries) {
    if (!a) continue;
    out << name << ' ' << ((a & attr::kHidden) ? "H" : "") << ((a & attr::kSystem) ? "S" : "")
        << '\n';
  }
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
  std::string out = Upper(base.substr(0, 8));
  if (dot != std::string_view::npos && !ext.empty()) {
    out += '.';
    out += Upper(ext.substr(0, 3));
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
  for (size_t i = 0; i < pieces.size(); ++i) {
    bool last = i + 1 == pieces.size();
    std::string_view piece = pieces[i];
    if (piece == ".") continue;
    if (piece == "..") {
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
    path.parts.push_back(*name);
  }
  return path;
}

bool Drives::Inside(const fs::path& host, char drive) const {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(Root(drive), ec);
  fs::path target = fs::weakly_canonical(host, ec);
  if (ec) return false;
  auto r = root.begin();
  auto t = target.begin();
  for (; r != root.end(); ++r, ++t) {
    if (t == target.end() || *r != *t) return false;
  }
  return true;
}

std::optional<fs::path> Drives::Child(const fs::path& folder, const std::string& dosName,
                                      char drive) const {
  std::error_code ec;
  // The DOS name as it stands or in lower case is how most host names are spelt: a direct look
  // costs one call where reading the folder costs one for each few entries.
  std::string lower = dosName;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  for (const std::string& spelling : {dosName, lower}) {
    const fs::path direct = folder / spelling;
    const auto status = fs::symlink_status(direct, ec);
    if (ec || !fs::exists(status) || DosNameOf(spelling) != dosName) continue;
    if (fs::is_symlink(status) && !Inside(direct, drive)) continue;
    return direct;
  }
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    auto name = DosNameOf(entry.path().filename().string());
    if (!name || *name != dosName) continue;
    if (entry.is_symlink(ec) && !Inside(entry.path(), drive)) continue;
    return entry.path();
  }
  return std::nullopt;
}

std::optional<fs::path> Drives::Locate(const DosPath& path, uint16_t* error) const {
  if (!Exists(path.drive)) {
    *error = 15;
    return std::nullopt;
  }
  fs::path at = Root(path.drive);
  std::error_code ec;
  for (size_t i = 0; i < path.parts.size(); ++i) {
    bool last = i + 1 == path.parts.size();
    if (!fs::is_directory(at, ec)) {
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
  std::error_code ec;
  if (!parent || !fs::is_directory(*parent, ec)) {
    *error = 3;
    return std::nullopt;
  }
  if (auto existing = Child(*parent, path.Name(), path.drive)) return existing;
  return *parent / path.Name();
}

namespace {

// One stat of the entry (through a link, as DOS sees it) gives its type, permission, size and
// time; its hidden and system bits come from the folder's sidecar, read once by the caller.
std::optional<DirEntry> DescribeWith(const fs::path& host,
                                     const std::map<std::string, uint8_t>& sidecar) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return std::nullopt;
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
  if (S_ISREG(st.st_mode))
    e.size = uint32_t(std::min<uintmax_t>(uintmax_t(st.st_size), 0xFFFFFFFFu));
  std::time_t t = st.st_mtime;
  std::tm tm{};
  gmtime_r(&t, &tm);
  DosDateTime(tm, &e.time, &e.date);
  return e;
}

}  // namespace

std::optional<DirEntry> Drives::Describe(const fs::path& host) const {
  return DescribeWith(host, ReadSidecar(host.parent_path()));
}

std::optional<DirEntry> Drives::Entry(const fs::path& folder, const std::string& dosName,
                                      char drive) const {
  auto child = Child(folder, dosName, drive);
  if (!child) return std::nullopt;
  return Describe(*child);
}

std::vector<DirEntry> Drives::List(const fs::path& folder) const {
  std::vector<DirEntry> out;
  std::error_code ec;
  char drive = 0;
  for (const auto& [letter, d] : drives_) {
    if (Inside(folder, letter)) {
      drive = letter;
      break;
    }
  }
  const auto sidecar = ReadSidecar(folder);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    auto name = DosNameOf(entry.path().filename().string());
    if (!name) continue;
    if (entry.is_symlink(ec) && (!drive || !Inside(entry.path(), drive))) continue;
    if (auto e = DescribeWith(entry.path(), sidecar)) {
      e->name = *name;
      out.push_back(*e);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

uint8_t Drives::Attributes(const fs::path& host) const {
  std::error_code ec;
  uint8_t a = 0;
  if (fs::is_directory(host, ec)) {
    a |= attr::kDirectory;
  } else {
    a |= attr::kArchive;
    // The owner's write permission, not access(): a root user may write anything.
    auto perms = fs::status(host, ec).permissions();
    if ((perms & fs::perms::owner_write) == fs::perms::none) a |= attr::kReadOnly;
  }
  auto sidecar = ReadSidecar(host.parent_path());
  auto name = DosNameOf(host.filename().string());
  if (name) {
    if (auto it = sidecar.find(*name); it != sidecar.end()) a |= it->second;
  }
  return a;
}

bool Drives::SetAttributes(const fs::path& host, uint8_t attributes) {
  std::error_code ec;
  auto name = DosNameOf(host.filename().string());
  if (!name) return false;
  auto sidecar = ReadSidecar(host.parent_path());
  sidecar[*name] = attributes & (attr::kHidden | attr::kSystem);
  WriteSidecar(host.parent_path(), sidecar);
  if (!fs::is_directory(host, ec)) {
    auto perms = fs::status(host, ec).permissions();
    if (attributes & attr::kReadOnly) {
      perms &= ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    } else {
      perms |= fs::perms::owner_write;
    }
    fs::permissions(host, perms, ec);
  }
  return !ec;
}

void Drives::ForgetAttributes(const fs::path& host) {
  auto name = DosNameOf(host.filename().string());
  if (!name) return;
  auto sidecar = ReadSidecar(host.parent_path());
  if (sidecar.erase(*name)) WriteSidecar(host.parent_path(), sidecar);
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

size_t Drives::DisketteIndex(char drive) const {
  auto it = drives_.find(Upper(drive));
  return it == drives_.end() ? 0 : it->second.inserted;
}

size_t Drives::DisketteCount(char drive) const {
  auto it = drives_.find(Upper(drive));
  return it == drives_.end() ? 0 : it->second.config.folders.size();
}

}  // namespace pc
