#include "pc/shell/copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "pc/dos/beneath.h"
#include "pc/dos/dos.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

bool HasWildcard(const std::string& s) {
  return s.find_first_of("?*") != std::string::npos;
}

// The name a wildcard destination gives a source name ("*.BAK" for "A.TXT" gives "A.BAK").
std::string ApplyPattern(const std::string& pattern, const std::string& name) {
  std::string p = FcbForm(pattern);
  std::string n = FcbForm(name);
  std::string out(11, ' ');
  for (size_t i = 0; i < 11; ++i) out[i] = p[i] == '?' ? n[i] : p[i];
  std::string base = out.substr(0, 8);
  std::string ext = out.substr(8);
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

struct Source {
  std::string dosName;  // as COPY prints it
  fs::path host;
  uint32_t size;
};

// DOS keeps a file's size in a double word.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFF;
constexpr size_t kBlock = 0x10000;

bool AllZero(const char* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (data[i] != 0) return false;
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t count, off_t at) {
  while (count > 0) {
    ssize_t n = pwrite(fd, data, count, at);
    if (n <= 0) return false;
    data += n;
    count -= size_t(n);
    at += n;
  }
  return true;
}

// Copies `from` to `to` (appending when `append`), a block at a time, keeping to the drive's free
// space and to the largest DOS file. Blocks of zeros are left as holes, so a sparse source costs
// no more disk in its copy than in itself.
enum class Copied { kOk, kDiskFull, kFailed };

Copied CopyFile(Drives& drives, char fromDrive, const fs::path& from, char drive,
                const fs::path& to, bool append) {
  beneath::Fd in(drives.Open(fromDrive, from, O_RDONLY));
  struct stat source {};
  if (!in || fstat(in.get(), &source) != 0) return Copied::kFailed;
  uint64_t size = uint64_t(source.st_size);
  auto existing = drives.Stat(drive, to);
  uint64_t old = existing ? uint64_t(existing->st_size) : 0;
  uint64_t start = append ? old : 0;
  beneath::Fd out(drives.Open(drive, to, O_WRONLY | O_CREAT | (append ? 0 : O_TRUNC)));
  if (!out) return Copied::kFailed;
  if (!append) drives.Release(drive, old);
  uint64_t granted = start + size <= kMaxFileSize ? drives.Reserve(drive, size) : 0;
  if (granted < size) {
    // DOS COPY removes what it could not finish.
    out = beneath::Fd();
    drives.Remove(drive, to, false);
    drives.Release(drive, granted + (append ? old : 0));
    return Copied::kDiskFull;
  }
  std::vector<char> block(kBlock);
  uint64_t done = 0;
  bool failed = false;
  while (done < size && !failed) {
    ssize_t n =
        pread(in.get(), block.data(), size_t(std::min<uint64_t>(kBlock, size - done)), off_t(done));
    if (n <= 0) {
      failed = n < 0;
      break;  // or the source got shorter meanwhile
    }
    failed = !AllZero(block.data(), size_t(n)) &&
             !WriteAll(out.get(), block.data(), size_t(n), off_t(start + done));
    if (!failed) done += uint64_t(n);
  }
  drives.Release(drive, size - done);
  if (failed || ftruncate(out.get(), off_t(start + done)) != 0) return Copied::kFailed;
  if (!append) {
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    futimens(out.get(), times);
  }
  return Copied::kOk;
}

// COPY onto a device: CON shows the file, the others take it and keep nothing.
bool CopyToDevice(Dos& dos, char fromDrive, const fs::path& from, const std::string& device) {
  beneath::Fd in(dos.drives().Open(fromDrive, from, O_RDONLY));
  if (!in) return false;
  bool console = device.substr(0, device.find('.')) == "CON";
  std::vector<char> block(kBlock);
  for (;;) {
    ssize_t n = read(in.get(), block.data(), block.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (console) dos.ConsoleWrite(std::string(block.data(), size_t(n)));
    if (dos.machine().stopped()) return false;
  }
}

bool SameFile(const Drives& drives, char a, const fs::path& hostA, char b, const fs::path& hostB) {
  auto x = drives.Stat(a, hostA);
  auto y = drives.Stat(b, hostB);
  return x && y && x->st_dev == y->st_dev && x->st_ino == y->st_ino;
}

}  // namespace

int RunCopy(Dos& dos, const std::vector<std::string>& args, std::string* output) {
  Drives& drives = dos.drives();
  std::vector<std::string> names;
  for (const auto& a : args) {
    if (a.size() >= 2 && a[0] == '/') continue;  // /A /B /V /Y: nothing to do here
    if (a.find('+') != std::string::npos) {
      *output += "dospc command processor: joining files with + is not supported\r\n";
      return 1;
    }
    names.push_back(a);
  }
  auto copied = [&](int n) { *output += "        " + std::to_string(n) + " file(s) copied\r\n"; };
  if (names.empty()) {
    *output += "Required parameter missing\r\n";
    return 1;
  }
  if (names.size() > 2) {
    *output += "Too many parameters - " + names[2] + "\r\n";
    return 1;
  }

  // Sources.
  uint16_t err = 0;
  auto source = drives.Resolve(names[0], &err, true);
  if (!source) {
    *output += err == 15  ? "Invalid drive specification\r\n"
               : err == 3 ? "Path not found\r\n"
                          : "File not found - " + names[0] + "\r\n";
    copied(0);
    return 1;
  }
  DosPath folder = source->Parent();
  std::string pattern = source->Name();
  if (!HasWildcard(pattern)) {
    auto host = drives.Locate(*source, &err);
    if (host && drives.IsDirectory(source->drive, *host)) {
      folder = *source;
      pattern = "*.*";
    }
  }
  if (source->parts.empty()) {
    folder = *source;
    pattern = "*.*";
  }
  auto hostFolder = drives.Locate(folder, &err);
  std::vector<Source> sources;
  if (hostFolder && drives.IsDirectory(folder.drive, *hostFolder)) {
    for (const auto& e : drives.List(folder.drive, *hostFolder)) {
      if (e.attributes & (attr::kDirectory | attr::kHidden | attr::kSystem)) continue;
      if (!WildcardMatch(pattern, e.name)) continue;
      DosPath p = folder;
      p.parts.push_back(e.name);
      sources.push_back({p.Text(), e.host, e.size});
    }
  }
  if (sources.empty()) {
    *output += "File not found - " + names[0] + "\r\n";
    copied(0);
    return 1;
  }
  bool wildcards = HasWildcard(pattern) || pattern == "*.*";

  // Destination: a directory (the current one when none is given) or a file.
  DosPath dest;
  bool toDirectory = true;
  std::string destPattern;
  if (names.size() < 2) {
    dest.drive = drives.current();
    dest.parts = drives.Cwd(dest.drive);
  } else {
    std::string d = names[1];
    bool endsWithSeparator = !d.empty() && (d.back() == '\\' || d.back() == '/');
    auto resolved = drives.Resolve(d, &err, true);
    if (!resolved) {
      *output += (err == 15 ? "Invalid drive specification\r\n" : "Invalid directory\r\n");
      copied(0);
      return 1;
    }
    dest = *resolved;
    auto host = drives.Locate(dest, &err);
    bool isDirectory = host && drives.IsDirectory(dest.drive, *host);
    if (!isDirectory && IsDeviceName(dest.Name())) {
      int count = 0;
      for (const Source& s : sources) {
        if (wildcards) *output += s.dosName + "\r\n";
        if (!CopyToDevice(dos, source->drive, s.host, dest.Name())) {
          *output += "Access denied\r\n";
          copied(count);
          return 1;
        }
        ++count;
      }
      copied(count);
      return 0;
    }
    if (!isDirectory) {
      if (endsWithSeparator || dest.parts.empty()) {
        *output += "Invalid directory\r\n";
        copied(0);
        return 1;
      }
      toDirectory = false;
      destPattern = dest.Name();
      dest = dest.Parent();
    }
  }
  auto destFolder = drives.Locate(dest, &err);
  if (!destFolder || !drives.IsDirectory(dest.drive, *destFolder)) {
    *output += "Invalid directory\r\n";
    copied(0);
    return 1;
  }
  if (drives.ReadOnly(dest.drive)) {
    *output += "Access denied\r\n";
    copied(0);
    return 1;
  }

  int count = 0;
  bool joined = !toDirectory && !HasWildcard(destPattern) && sources.size() > 1;
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    std::string name = toDirectory ? fs::path(s.dosName.substr(s.dosName.rfind('\\') + 1)).string()
                       : HasWildcard(destPattern)
                           ? ApplyPattern(destPattern, s.dosName.substr(s.dosName.rfind('\\') + 1))
                           : destPattern;
    DosPath target = dest;
    target.parts.push_back(name);
    auto host = drives.Place(target, &err);
    if (!host) {
      *output += err == 5 ? "Access denied\r\n" : "Invalid directory\r\n";
      copied(count);
      return 1;
    }
    if (SameFile(drives, dest.drive, *host, source->drive, s.host)) {
      *output += "File cannot be copied onto itself\r\n";
      copied(count);
      return 1;
    }
    if (wildcards || joined) *output += s.dosName + "\r\n";
    if (drives.Stat(dest.drive, *host) &&
        (drives.Attributes(dest.drive, *host) & attr::kReadOnly)) {
      *output += "Access denied\r\n";
      copied(count);
      return 1;
    }
    Copied r = CopyFile(drives, source->drive, s.host, dest.drive, *host, joined && i > 0);
    if (r == Copied::kDiskFull) {
      *output += "Insufficient disk space\r\n";
      copied(count);
      return 1;
    }
    if (r == Copied::kFailed) {
      *output += "Access denied\r\n";
      copied(count);
      return 1;
    }
    if (!joined || i == 0) ++count;
  }
  copied(count);
  return 0;
}

}  // namespace pc
