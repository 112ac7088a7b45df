#include "pc/shell/copy.h"

#include <algorithm>
#include <fstream>
#include <iterator>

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

// Copies `from` to `to` (appending when `append`), keeping to the drive's free space. False on
// a full disk (the partial file is removed) or an error.
enum class Copied { kOk, kDiskFull, kFailed };

Copied CopyFile(Drives& drives, char drive, const fs::path& from, const fs::path& to, bool append) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return Copied::kFailed;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  uint64_t old = fs::exists(to, ec) ? fs::file_size(to, ec) : 0;
  if (!append) drives.Release(drive, old);
  uint64_t granted = drives.Reserve(drive, data.size());
  std::ofstream out(to,
                    append ? std::ios::binary | std::ios::app : std::ios::binary | std::ios::trunc);
  if (!out) {
    drives.Release(drive, granted);
    return Copied::kFailed;
  }
  out.write(data.data(), std::streamsize(granted));
  out.close();
  if (granted < data.size()) {
    // DOS COPY removes what it could not finish.
    uint64_t written = fs::file_size(to, ec);
    fs::remove(to, ec);
    drives.Release(drive, written);
    return Copied::kDiskFull;
  }
  if (!append) fs::last_write_time(to, fs::last_write_time(from, ec), ec);
  return out ? Copied::kOk : Copied::kFailed;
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
  std::error_code ec;
  DosPath folder = source->Parent();
  std::string pattern = source->Name();
  if (!HasWildcard(pattern)) {
    auto host = drives.Locate(*source, &err);
    if (host && fs::is_directory(*host, ec)) {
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
  if (hostFolder && fs::is_directory(*hostFolder, ec)) {
    for (const auto& e : drives.List(*hostFolder)) {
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
    bool isDirectory = host && fs::is_directory(*host, ec);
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
  if (!destFolder || !fs::is_directory(*destFolder, ec)) {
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
      *output += "Invalid directory\r\n";
      copied(count);
      return 1;
    }
    if (fs::exists(*host, ec) && fs::equivalent(*host, s.host, ec)) {
      *output += "File cannot be copied onto itself\r\n";
      copied(count);
      return 1;
    }
    if (wildcards || joined) *output += s.dosName + "\r\n";
    if (fs::exists(*host, ec) && (drives.Attributes(*host) & attr::kReadOnly)) {
      *output += "Access denied\r\n";
      copied(count);
      return 1;
    }
    Copied r = CopyFile(drives, dest.drive, s.host, *host, joined && i > 0);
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

bool WriteRedirected(Dos& dos, const std::string& target, const std::string& text, bool append) {
  Drives& drives = dos.drives();
  uint16_t err = 0;
  auto path = drives.Resolve(target, &err, false);
  if (!path || drives.ReadOnly(path->drive)) return false;
  auto host = drives.Place(*path, &err);
  if (!host) return false;
  std::error_code ec;
  uint64_t old = fs::exists(*host, ec) ? fs::file_size(*host, ec) : 0;
  if (!append) drives.Release(path->drive, old);
  uint64_t granted = drives.Reserve(path->drive, text.size());
  std::ofstream out(*host,
                    append ? std::ios::binary | std::ios::app : std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(granted));
  return bool(out) && granted == text.size();
}

}  // namespace pc
