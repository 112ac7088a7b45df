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
#include <set>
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

std::optional<std::string> AliasOf(std::string_view hostName,
                                   const std::function<bool(const std::string&)>& taken,
                                   std::map<std::string, uint32_t>* numbers) {
  // Blanks and leading dots go; the extension is what follows the last dot, and the dots before
  // it go too; characters DOS refuses become '_'.
  std::string text;
  for (char c : hostName) {
    if (c != ' ') text += UpperChar(c);
  }
  text.erase(0, text.find_first_not_of('.'));
  size_t dot = text.rfind('.');
  std::string base;
  std::string ext;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = ValidChar(static_cast<unsigned char>(text[i])) ? text[i] : '_';
    if (dot != std::string::npos && i > dot) {
      if (ext.size() < 3) ext += c;
    } else if (text[i] != '.') {
      base += c;
    }
  }
  if (base.empty()) base = "_";
  uint32_t& next = (*numbers)[base.substr(0, 6) + "." + ext];
  for (uint32_t n = std::max<uint32_t>(next, 1); n < 1000000; ++n) {
    std::string number = "~" + std::to_string(n);
    std::string alias = base.substr(0, 8 - number.size()) + number;
    if (!ext.empty()) alias += "." + ext;
    if (IsDeviceName(alias) || taken(alias)) continue;
    next = n + 1;
    return alias;
  }
  return std::nullopt;
}

bool FcbMatch(std::string_view fcbPattern, std::string_view name) {
  size_t dot = name.find('.');
  if (name == "..") dot = std::string_view::npos;
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  for (size_t i = 0; i < 11; ++i) {
    std::string_view part = i < 8 ? base : ext;
    size_t at = i < 8 ? i : i - 8;
    char c = at < part.size() ? part[at] : ' ';
    if (fcbPattern[i] != '?' && fcbPattern[i] != c) return false;
  }
  return true;
}

const Listing::Item* Listing::Find(std::string_view dosName) const {
  size_t i = After(dosName);
  return i > 0 && items[i - 1].name == dosName ? &items[i - 1] : nullptr;
}

size_t Listing::After(std::string_view dosName) const {
  return size_t(
      std::upper_bound(items.begin(), items.end(), dosName,
                       [](std::string_view n, const Item& item) { return n < item.name; }) -
      items.begin());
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
  // What DOS sees of an entry: a regular file or a directory, itself or for a link the entry
  // inside the folder it leads to.
  auto seen = [&](const std::string& name) -> std::optional<struct stat> {
    fs::path host = folder / name;
    auto st = beneath::LinkStat(root, host);
    if (st && S_ISLNK(st->st_mode)) st = beneath::Stat(root, host);
    if (!st || !beneath::Openable(st->st_mode)) return std::nullopt;
    if (found) *found = *st;
    return st;
  };
  // The DOS name as it stands or in lower case is how most host names are spelt: a direct look
  // costs a call or two where reading the folder costs one for each few entries. It finds what
  // the listing would, unless this run gave one of those names another DOS name; an alias
  // always has its "~" and is looked up in the listing.
  if (dosName.find('~') == std::string::npos) {
    auto names = names_.find(folder.native());
    const Names* given = names == names_.end() ? nullptr : &names->second;
    if (given) {
      if (auto it = given->byDos.find(dosName); it != given->byDos.end()) {
        if (seen(it->second)) return folder / it->second;
      }
    }
    std::string lower = dosName;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    for (const std::string& spelling : {dosName, lower}) {
      if (DosNameOf(spelling) != dosName) continue;
      if (given && given->byHost.count(spelling)) continue;
      if (seen(spelling)) return folder / spelling;
    }
  }
  auto listing = ListingOf(drive, folder);
  const Listing::Item* item = listing ? listing->Find(dosName) : nullptr;
  if (!item || !seen(item->host)) return std::nullopt;
  return folder / item->host;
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
  // A host entry of that name that DOS knows by another name, or not at all, stays as it is.
  fs::path fresh = *parent / path.Name();
  if (beneath::LinkStat(Root(path.drive), fresh)) {
    *error = 5;
    return std::nullopt;
  }
  return fresh;
}

namespace {

// One stat of the entry (through a link, as DOS sees it) gives its type, permission, size and
// time; its hidden and system bits come from the folder's sidecar, read once by the caller.
DirEntry DescribeWith(const fs::path& host, const std::string& dosName, const struct stat& st,
                      uint8_t special) {
  DirEntry e;
  e.host = host;
  e.name = dosName;
  if (S_ISDIR(st.st_mode)) {
    e.attributes = attr::kDirectory;
  } else {
    e.attributes = attr::kArchive;
    // The owner's write permission, not access(): a root user may write anything.
    if ((st.st_mode & S_IWUSR) == 0) e.attributes |= attr::kReadOnly;
  }
  e.attributes |= special;
  if (S_ISREG(st.st_mode)) {
    e.size = uint32_t(std::min<uint64_t>(uint64_t(st.st_size), kMaxDosFileSize));
  }
  DosTime(st, &e.time, &e.date);
  return e;
}

uint8_t SpecialOf(const std::map<std::string, uint8_t>& sidecar,
                  const std::optional<std::string>& dosName) {
  if (!dosName) return 0;
  auto it = sidecar.find(*dosName);
  return it == sidecar.end() ? 0 : it->second;
}

int64_t Nanoseconds(const timespec& t) {
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A folder changed this long before it was read is taken to have been read whole: a change in
// the same tick of the host's clock would leave its stamp as it was.
constexpr int64_t kSettledNanoseconds = 20000000;
// Listings kept besides those in use.
constexpr size_t kCachedListings = 16;

}  // namespace

bool Drives::Stamp::operator==(const Stamp& o) const {
  return device == o.device && inode == o.inode && Same(modified, o.modified) &&
         Same(changed, o.changed) && sidecarInode == o.sidecarInode &&
         Same(sidecarModified, o.sidecarModified) && Same(sidecarChanged, o.sidecarChanged) &&
         sidecarSize == o.sidecarSize;
}

std::optional<DirEntry> Drives::Describe(char drive, const fs::path& host) const {
  auto st = Stat(drive, host);
  if (!st) return std::nullopt;
  auto name = NameOf(drive, host);
  return DescribeWith(host, name.value_or(host.filename().string()), *st,
                      SpecialOf(ReadSidecar(drive, host.parent_path()), name));
}

std::optional<DirEntry> Drives::Describe(char drive, const fs::path& folder,
                                         const Listing::Item& item) const {
  fs::path host = folder / item.host;
  auto st = Stat(drive, host);
  if (!st || !beneath::Openable(st->st_mode)) return std::nullopt;
  return DescribeWith(host, item.name, *st, item.special);
}

std::optional<DirEntry> Drives::Entry(const fs::path& folder, const std::string& dosName,
                                      char drive) const {
  struct stat st {};
  auto child = Child(folder, dosName, drive, &st);
  if (!child) return std::nullopt;
  return DescribeWith(*child, dosName, st, SpecialOf(ReadSidecar(drive, folder), dosName));
}

std::vector<DirEntry> Drives::List(char drive, const fs::path& folder) const {
  std::vector<DirEntry> out;
  auto listing = ListingOf(drive, folder);
  if (!listing) return out;
  fs::path root = Root(drive);
  beneath::Fd directory = beneath::OpenFolder(root, folder);
  if (!directory) return out;
  for (const auto& item : listing->items) {
    fs::path host = folder / item.host;
    struct stat st {};
    std::optional<struct stat> seen;
    if (item.link) {
      seen = beneath::Stat(root, host);
    } else if (fstatat(directory.get(), item.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      seen = st;
    }
    if (!seen || !beneath::Openable(seen->st_mode)) continue;
    out.push_back(DescribeWith(host, item.name, *seen, item.special));
  }
  return out;
}

namespace {

bool SameEntries(const Listing& a, const Listing& b) {
  return std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(),
                    [](const Listing::Item& x, const Listing::Item& y) {
                      return x.name == y.name && x.host == y.host && x.directory == y.directory &&
                             x.link == y.link && x.special == y.special;
                    });
}

}  // namespace

std::optional<Drives::Stamp> Drives::StampOf(char drive, const fs::path& folder,
                                             beneath::Fd* directory) const {
  if (!Exists(drive)) return std::nullopt;
  beneath::Fd fd = beneath::OpenFolder(Root(drive), folder);
  struct stat st {};
  if (!fd || fstat(fd.get(), &st) != 0) return std::nullopt;
  Stamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  struct stat side {};
  if (fstatat(fd.get(), kSidecar, &side, AT_SYMLINK_NOFOLLOW) == 0) {
    stamp.sidecarInode = side.st_ino;
    stamp.sidecarModified = side.st_mtim;
    stamp.sidecarChanged = side.st_ctim;
    stamp.sidecarSize = side.st_size;
  }
  if (directory) *directory = std::move(fd);
  return stamp;
}

bool Drives::InStep(char drive, const fs::path& folder) const {
  auto it = listings_.find(folder.native());
  // Not whether the listing is trusted yet: that hangs on the host's clock, and what a change
  // costs must not. A host change in the very tick of the last read may be seen late.
  if (it == listings_.end()) return false;
  auto stamp = StampOf(drive, folder);
  return stamp && *stamp == it->second.stamp;
}

void Drives::Follow(char drive, const fs::path& folder, bool inStep, const std::string& removed,
                    const std::string& added, bool directory) const {
  auto it = listings_.find(folder.native());
  if (it == listings_.end()) return;
  auto stamp = inStep ? StampOf(drive, folder) : std::nullopt;
  auto name = added.empty() ? std::optional<std::string>() : DosNameOf(added);
  if (!stamp || (!added.empty() && (!name || it->second.listing->Find(*name)))) {
    listings_.erase(it);
    return;
  }
  // Changed in place unless someone holds it now; searches see the version move and find their
  // place again.
  std::shared_ptr<Listing> listing = it->second.listing;
  if (listing.use_count() > 2) listing = std::make_shared<Listing>(*listing);
  ++listing->version;
  auto& items = listing->items;
  Owe(items.size() * kEntryMoveCost);
  if (!removed.empty()) {
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Listing::Item& item) { return item.host == removed; }),
                items.end());
  }
  if (name) {
    uint8_t special = 0;
    if (stamp->sidecarSize >= 0) special = SpecialOf(ReadSidecar(drive, folder), name);
    items.insert(items.begin() + ptrdiff_t(listing->After(*name)),
                 {*name, added, directory, false, special});
  }
  it->second = Cached{*stamp, true, std::move(listing), ++listingClock_};
}

std::shared_ptr<const Listing> Drives::ListingOf(char drive, const fs::path& folder) const {
  beneath::Fd directory;
  auto current = StampOf(drive, folder, &directory);
  if (!current) {
    Forget(folder);
    return nullptr;
  }
  const Stamp& stamp = *current;
  auto it = listings_.find(folder.native());
  if (it != listings_.end() && it->second.trusted && it->second.stamp == stamp) {
    it->second.lastUse = ++listingClock_;
    return it->second.listing;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  auto listing = ReadListing(drive, folder, directory.get(),
                             it == listings_.end() ? nullptr : it->second.listing.get());
  if (!listing) {
    Forget(folder);
    return nullptr;
  }
  // Charged when what DOS sees changed, not when the folder is only read again because it changed
  // moments ago: the count of instructions must not hang on the host's speed or clock. Entries DOS
  // cannot see (dot names, "." and "..") are left out, as hosts list them differently.
  if (it == listings_.end() || !SameEntries(*it->second.listing, *listing)) {
    Owe(listing->items.size() * kEntryReadCost);
  }
  // The change time is the kernel's own (a program can set the modification time to anything).
  int64_t latest = std::max(Nanoseconds(stamp.changed), Nanoseconds(stamp.sidecarChanged));
  Cached cached{stamp, Nanoseconds(now) - latest > kSettledNanoseconds, listing, ++listingClock_};
  listings_[folder.native()] = std::move(cached);
  if (listings_.size() > kCachedListings) {
    listings_.erase(std::min_element(listings_.begin(), listings_.end(), [](auto& a, auto& b) {
      return a.second.lastUse < b.second.lastUse;
    }));
  }
  return listing;
}

std::shared_ptr<Listing> Drives::ReadListing(char drive, const fs::path& folder, int directory,
                                             const Listing* before) const {
  fs::path root = Root(drive);
  struct Seen {
    std::string host;
    bool directory = false;
    bool link = false;
    std::optional<std::string> plain;
    std::string name;
  };
  std::vector<Seen> seen;
  const auto names = beneath::List(directory);
  if (!names) return nullptr;
  for (const auto& n : *names) {
    // Dot names are the host's hidden files (and the sidecar).
    if (n.name.empty() || n.name.front() == '.') continue;
    mode_t type = n.type;
    if (n.link()) {
      // A link that leads out of the folder or nowhere has no stat here.
      auto st = beneath::Stat(root, folder / n.name);
      if (!st) continue;
      type = st->st_mode & S_IFMT;
    }
    // FIFOs, sockets and devices are no files to DOS.
    if (!beneath::Openable(type)) continue;
    seen.push_back({n.name, S_ISDIR(type), n.link(), DosNameOf(n.name), {}});
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.host < b.host; });

  // Names given before keep them: those this run recorded, then those of the last listing.
  Names& given = names_[folder.native()];
  std::map<std::string, std::string> previous;
  if (before) {
    for (const auto& item : before->items) previous[item.host] = item.name;
  }
  std::set<std::string> taken;
  auto give = [&](Seen& s, const std::string& name) {
    if (!s.name.empty() || taken.count(name)) return;
    s.name = name;
    taken.insert(name);
  };
  for (auto& s : seen) {
    if (auto it = given.byHost.find(s.host); it != given.byHost.end()) give(s, it->second);
  }
  for (auto& s : seen) {
    if (auto it = previous.find(s.host); it != previous.end()) give(s, it->second);
  }
  // Then each plain name to one host name: spelt as it is, then in lower case, then the first.
  std::vector<Seen*> plain;
  std::map<std::string, int> spellings;
  for (auto& s : seen) {
    if (!s.plain) continue;
    ++spellings[*s.plain];
    plain.push_back(&s);
  }
  auto rank = [](const Seen* s) {
    if (s->host == *s->plain) return 0;
    std::string lower = *s->plain;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return s->host == lower ? 1 : 2;
  };
  std::stable_sort(plain.begin(), plain.end(),
                   [&](const Seen* a, const Seen* b) { return rank(a) < rank(b); });
  for (Seen* s : plain) give(*s, *s->plain);
  // The rest get aliases, numbered in the order of their host names.
  std::map<std::string, uint32_t> numbers;
  const auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
  for (auto& s : seen) {
    if (!s.name.empty()) continue;
    if (auto alias = AliasOf(s.host, isTaken, &numbers)) give(s, *alias);
  }

  Names record;
  auto listing = std::make_shared<Listing>();
  const auto sidecar = ReadSidecar(drive, folder);
  for (const auto& s : seen) {
    if (s.name.empty()) continue;
    if (!s.plain || *s.plain != s.name || spellings[*s.plain] > 1) {
      record.byHost[s.host] = s.name;
      record.byDos[s.name] = s.host;
    }
    listing->items.push_back(
        {s.name, s.host, s.directory, s.link, SpecialOf(sidecar, std::optional(s.name))});
  }
  given = std::move(record);
  if (given.byHost.empty()) names_.erase(folder.native());
  std::sort(listing->items.begin(), listing->items.end(),
            [](const Listing::Item& a, const Listing::Item& b) { return a.name < b.name; });
  return listing;
}

std::optional<std::string> Drives::NameOf(char drive, const fs::path& host) const {
  const std::string key = host.parent_path().native();
  const std::string name = host.filename().string();
  const auto recorded = [&]() -> std::optional<std::string> {
    auto it = names_.find(key);
    if (it == names_.end()) return std::nullopt;
    auto found = it->second.byHost.find(name);
    if (found == it->second.byHost.end()) return std::nullopt;
    return found->second;
  };
  if (auto n = recorded()) return n;
  if (auto plain = DosNameOf(name)) return plain;
  // A name with no plain DOS name has an alias once its folder has been read.
  ListingOf(drive, host.parent_path());
  return recorded();
}

void Drives::Forget(const fs::path& folder) const {
  listings_.erase(folder.native());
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
  Forget(folder);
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
  return a | SpecialOf(ReadSidecar(drive, host.parent_path()), NameOf(drive, host));
}

bool Drives::SetAttributes(char drive, const fs::path& host, uint8_t attributes) {
  if (ReadOnly(drive)) return false;
  auto name = NameOf(drive, host);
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
  auto name = NameOf(drive, host);
  if (!name) return;
  auto sidecar = ReadSidecar(drive, host.parent_path());
  if (sidecar.erase(*name)) WriteSidecar(drive, host.parent_path(), sidecar);
}

int Drives::Open(char drive, const fs::path& host, int flags) const {
  if (!Exists(drive)) {
    errno = ENOENT;
    return -1;
  }
  const bool changes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
  if (changes && ReadOnly(drive)) {
    errno = EROFS;
    return -1;
  }
  const fs::path folder = host.parent_path();
  const std::string name = host.filename().string();
  const bool creates = (flags & O_CREAT) && !beneath::LinkStat(Root(drive), host);
  const bool inStep = creates && InStep(drive, folder);
  // Truncated only once it is known to be a file DOS can address.
  beneath::Fd fd(beneath::Open(Root(drive), host, flags & ~O_TRUNC));
  if (!fd) return -1;
  if (creates) {
    if (name.front() == '.') {
      Forget(folder);
    } else {
      Follow(drive, folder, inStep, {}, name, false);
    }
  }
  if (changes) {
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return -1;
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > kMaxDosFileSize) {
      errno = EFBIG;
      return -1;
    }
    if ((flags & O_TRUNC) && ftruncate(fd.get(), 0) != 0) return -1;
  }
  return fd.Release();
}

std::optional<struct stat> Drives::Stat(char drive, const fs::path& host) const {
  if (!Exists(drive)) return std::nullopt;
  return beneath::Stat(Root(drive), host);
}

bool Drives::IsDirectory(char drive, const fs::path& host) const {
  auto st = Stat(drive, host);
  return st && S_ISDIR(st->st_mode);
}

namespace {

bool Refused(int error) {
  errno = error;
  return false;
}

}  // namespace

bool Drives::MakeDirectory(char drive, const fs::path& host) {
  if (!Exists(drive)) return Refused(ENOENT);
  if (ReadOnly(drive)) return Refused(EROFS);
  const fs::path folder = host.parent_path();
  const bool inStep = InStep(drive, folder);
  if (!beneath::MakeDirectory(Root(drive), host)) {
    Forget(folder);
    return false;
  }
  Follow(drive, folder, inStep, {}, host.filename().string(), true);
  return true;
}

bool Drives::Remove(char drive, const fs::path& host, bool directory) {
  if (!Exists(drive)) return Refused(ENOENT);
  if (ReadOnly(drive)) return Refused(EROFS);
  const fs::path folder = host.parent_path();
  const bool inStep = InStep(drive, folder);
  if (directory) Forget(host);
  if (!beneath::Remove(Root(drive), host, directory)) {
    Forget(folder);
    return false;
  }
  Follow(drive, folder, inStep, host.filename().string(), {}, false);
  return true;
}

bool Drives::Rename(char drive, const fs::path& from, const fs::path& to) {
  if (!Exists(drive)) return Refused(ENOENT);
  if (ReadOnly(drive)) return Refused(EROFS);
  const fs::path a = from.parent_path();
  const fs::path b = to.parent_path();
  auto st = beneath::LinkStat(Root(drive), from);
  const bool directory = st && S_ISDIR(st->st_mode);
  const bool inStepA = InStep(drive, a);
  const bool inStepB = a == b ? inStepA : InStep(drive, b);
  Forget(from);
  if (!beneath::Rename(Root(drive), from, to)) {
    Forget(a);
    Forget(b);
    return false;
  }
  // A renamed link is read again: what it leads to may now lie elsewhere.
  if (!st || S_ISLNK(st->st_mode)) {
    Forget(a);
    Forget(b);
    return true;
  }
  if (a == b) {
    Follow(drive, a, inStepA, from.filename().string(), to.filename().string(), directory);
  } else {
    Follow(drive, a, inStepA, from.filename().string(), {}, false);
    Follow(drive, b, inStepB, {}, to.filename().string(), directory);
  }
  return true;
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
