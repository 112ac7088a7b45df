#include "pc/shell/copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "pc/dos/beneath.h"
#include "pc/dos/dos.h"
#include "pc/shell/dos_client.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr char kEndOfFile = 0x1A;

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

std::string BaseName(const std::string& dosPath) {
  return dosPath.substr(dosPath.rfind('\\') + 1);
}

// ---- The command line: names, "+" between the sources to join, and the switches.

// A name with the mode that applies to it: 'A' text, 'B' binary, 0 the default.
struct Named {
  std::string name;
  char mode = 0;
  bool joined = false;  // a "+" stands before it
};

struct Line {
  std::vector<Named> sources;  // one, or those joined with "+"
  bool join = false;           // a "+" was given, if only at the end ("COPY A+,,")
  std::optional<Named> destination;
  char lastMode = 0;  // the mode in force at the end of the line
};

// The words of the line as COPY reads them: "+" and "," part names wherever they stand, and a
// switch may follow a name without a blank ("A.TXT/B").
std::vector<std::string> Tokens(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const auto& word : args) {
    std::string piece;
    auto flush = [&] {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    };
    for (size_t i = 0; i < word.size(); ++i) {
      char c = word[i];
      if (c == '+' || c == ',') {
        flush();
        if (c == '+') out.push_back("+");
        continue;
      }
      if (c == '/' && i + 1 < word.size()) {
        size_t end = word.find_first_of("/+,", i + 1);
        std::string sw = word.substr(i, end == std::string::npos ? std::string::npos : end - i);
        std::string upper = sw;
        for (char& u : upper) u = char(std::toupper(static_cast<unsigned char>(u)));
        if (upper == "/A" || upper == "/B" || upper == "/V" || upper == "/Y" || upper == "/-Y") {
          flush();
          out.push_back(upper);
          i += sw.size() - 1;
          continue;
        }
      }
      piece += c;
    }
    flush();
  }
  return out;
}

// A switch /A or /B holds for the name before it and for those after, until the next one.
bool Parse(const std::vector<std::string>& args, Line* line, std::string* output) {
  std::vector<Named> names;
  char mode = 0;
  bool plus = false;
  bool trailingPlus = false;
  for (const auto& t : Tokens(args)) {
    if (t == "+") {
      plus = true;
      trailingPlus = true;
      continue;
    }
    if (t == "/A" || t == "/B") {
      mode = t[1];
      if (!names.empty()) names.back().mode = mode;
      continue;
    }
    if (t[0] == '/' && t.size() > 1) continue;  // /V /Y /-Y: nothing to do here
    names.push_back({t, mode, plus && !names.empty()});
    plus = false;
    trailingPlus = false;
  }
  line->lastMode = mode;
  if (names.empty()) {
    *output += "Required parameter missing\r\n";
    return false;
  }
  size_t i = 0;
  line->sources.push_back(names[i++]);
  while (i < names.size() && names[i].joined) line->sources.push_back(names[i++]);
  line->join = line->sources.size() > 1 || (trailingPlus && i == names.size());
  if (i < names.size()) line->destination = names[i++];
  if (i < names.size()) {
    *output += "Too many parameters - " + names[i].name + "\r\n";
    return false;
  }
  return true;
}

// ---- Sources.

struct Source {
  std::string dosName;  // as COPY prints it
  char drive;
  fs::path host;
  bool device = false;  // CON and the like: read through DOS
};

// What a source names: a file, a pattern or a directory (all its files).
struct Sources {
  DosPath folder;
  std::string pattern;
  std::vector<Source> files;
};

std::optional<Sources> Find(Drives& drives, const std::string& name, uint16_t* err) {
  auto source = drives.Resolve(name, err, true);
  if (!source) return std::nullopt;
  Sources out{source->Parent(), source->Name(), {}};
  if (!source->parts.empty() && IsDeviceName(source->Name())) {
    out.files.push_back({source->Name(), source->drive, {}, true});
    return out;
  }
  if (source->parts.empty()) {
    out.folder = *source;
    out.pattern = "*.*";
  } else if (!HasWildcard(out.pattern)) {
    auto host = drives.Locate(*source, err);
    if (host && drives.IsDirectory(source->drive, *host)) {
      out.folder = *source;
      out.pattern = "*.*";
    }
  }
  auto hostFolder = drives.Locate(out.folder, err);
  if (hostFolder && drives.IsDirectory(out.folder.drive, *hostFolder)) {
    for (const auto& e : drives.List(out.folder.drive, *hostFolder)) {
      if (e.attributes & (attr::kDirectory | attr::kHidden | attr::kSystem)) continue;
      if (!WildcardMatch(out.pattern, e.name)) continue;
      DosPath p = out.folder;
      p.parts.push_back(e.name);
      out.files.push_back({p.Text(), out.folder.drive, e.host});
    }
  }
  return out;
}

std::string NotFound(uint16_t err, const std::string& name) {
  return err == dos_error::kInvalidDrive   ? "Invalid drive specification"
         : err == dos_error::kPathNotFound ? "Path not found"
                                           : "File not found - " + name;
}

// ---- Writing.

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

// A source as a copy takes it: all of it, or as text up to its first Ctrl-Z. A device's bytes are
// read at once.
struct Part {
  const Source* source;
  uint64_t count;
  std::optional<timespec> modified;
  std::string read;  // a device's
};

// What is read from a device at most: typing does not end, a Ctrl-Z or this does.
constexpr size_t kDeviceLimit = 1u << 20;

std::optional<Part> ReadDevice(DosClient& client, const Source& s, bool text) {
  uint16_t handle = 0;
  if (client.Open(s.dosName, 0, &handle) != 0) return std::nullopt;
  Part part{&s, 0, std::nullopt, client.ReadText(handle, kDeviceLimit)};
  if (text && !part.read.empty() && part.read.back() == kEndOfFile) part.read.pop_back();
  client.Close(handle);
  part.count = part.read.size();
  return part;
}

std::optional<Part> Measure(Drives& drives, DosClient& client, const Source& s, bool text) {
  if (s.device) return ReadDevice(client, s, text);
  beneath::Fd in(drives.Open(s.drive, s.host, O_RDONLY));
  struct stat st {};
  if (!in || fstat(in.get(), &st) != 0) return std::nullopt;
  Part part{&s, uint64_t(st.st_size), st.st_mtim, {}};
  if (!text) return part;
  std::vector<char> block(kBlock);
  for (uint64_t at = 0; at < part.count;) {
    ssize_t n = pread(in.get(), block.data(), size_t(std::min<uint64_t>(kBlock, part.count - at)),
                      off_t(at));
    if (n <= 0) break;
    if (const void* mark = memchr(block.data(), kEndOfFile, size_t(n))) {
      part.count = at + uint64_t(static_cast<const char*>(mark) - block.data());
      break;
    }
    at += uint64_t(n);
  }
  return part;
}

enum class Copied { kOk, kDiskFull, kFailed };

// Writes the parts into `to` one after another, then one Ctrl-Z when `endMark`: after the first
// `keep` bytes of the file (a file joined onto itself), or into it emptied. The drive's free
// space is checked for the whole before anything is written; a file made new that does not fit is
// removed, as DOS COPY removes what it cannot finish, and one joined onto itself stays as it was.
// Blocks of zeros are left as holes, so a sparse source costs no more disk in its copy than in
// itself. `modified` is the time the file gets (a single copy keeps its source's), else now.
Copied Write(Drives& drives, char drive, const fs::path& to, std::optional<uint64_t> keep,
             const std::vector<Part>& parts, bool endMark, const timespec* modified) {
  uint64_t start = keep.value_or(0);
  uint64_t size = start + (endMark ? 1 : 0);
  for (const Part& p : parts) size += p.count;
  auto existing = drives.Stat(drive, to);
  uint64_t old = existing ? uint64_t(existing->st_size) : 0;
  beneath::Fd out;
  if (keep) {
    if (size > old) {
      uint64_t granted = size <= kMaxFileSize ? drives.Reserve(drive, size - old) : 0;
      if (granted < size - old) {
        drives.Release(drive, granted);
        return Copied::kDiskFull;
      }
    }
    out = beneath::Fd(drives.Open(drive, to, O_WRONLY));
    if (!out) return Copied::kFailed;
    if (old > size) drives.Release(drive, old - size);
  } else {
    out = beneath::Fd(drives.Open(drive, to, O_WRONLY | O_CREAT | O_TRUNC));
    if (!out) return Copied::kFailed;
    drives.Release(drive, old);
    uint64_t granted = size <= kMaxFileSize ? drives.Reserve(drive, size) : 0;
    if (granted < size) {
      out = beneath::Fd();
      drives.Remove(drive, to, false);
      drives.Release(drive, granted);
      return Copied::kDiskFull;
    }
  }
  // What follows the kept bytes goes, so that the holes read as zeros.
  if (ftruncate(out.get(), off_t(start)) != 0) return Copied::kFailed;
  std::vector<char> block(kBlock);
  uint64_t at = start;
  bool failed = false;
  for (const Part& p : parts) {
    if (p.source->device) {
      failed = !p.read.empty() && !WriteAll(out.get(), p.read.data(), p.read.size(), off_t(at));
      at += p.read.size();
      if (failed) break;
      continue;
    }
    beneath::Fd in(drives.Open(p.source->drive, p.source->host, O_RDONLY));
    if (!in) {
      failed = true;
      break;
    }
    for (uint64_t done = 0; done < p.count && !failed;) {
      ssize_t n = pread(in.get(), block.data(), size_t(std::min<uint64_t>(kBlock, p.count - done)),
                        off_t(done));
      if (n <= 0) {
        failed = n < 0;
        break;  // or the source got shorter meanwhile
      }
      failed = !AllZero(block.data(), size_t(n)) &&
               !WriteAll(out.get(), block.data(), size_t(n), off_t(at));
      done += uint64_t(n);
      at += uint64_t(n);
    }
    if (failed) break;
  }
  if (!failed && endMark) {
    failed = !WriteAll(out.get(), &kEndOfFile, 1, off_t(at));
    ++at;
  }
  if (size > at) drives.Release(drive, size - at);
  if (failed || ftruncate(out.get(), off_t(at)) != 0) return Copied::kFailed;
  const timespec now{0, UTIME_NOW};
  const timespec times[2] = {{0, UTIME_OMIT}, modified ? *modified : now};
  futimens(out.get(), times);
  return Copied::kOk;
}

// COPY onto a device: CON shows the parts, the others take them and keep nothing.
bool WriteToDevice(Dos& dos, const std::vector<Part>& parts, const std::string& device) {
  bool console = device.substr(0, device.find('.')) == "CON";
  std::vector<char> block(kBlock);
  for (const Part& p : parts) {
    if (p.source->device) {
      if (console) dos.ConsoleWrite(p.read);
      continue;
    }
    beneath::Fd in(dos.drives().Open(p.source->drive, p.source->host, O_RDONLY));
    if (!in) return false;
    for (uint64_t done = 0; done < p.count;) {
      ssize_t n = pread(in.get(), block.data(), size_t(std::min<uint64_t>(kBlock, p.count - done)),
                        off_t(done));
      if (n < 0) return false;
      if (n == 0) break;
      if (console) dos.ConsoleWrite(std::string(block.data(), size_t(n)));
      if (dos.machine().stopped()) return false;
      done += uint64_t(n);
    }
  }
  return true;
}

bool SameFile(const Drives& drives, char a, const fs::path& hostA, char b, const fs::path& hostB) {
  auto x = drives.Stat(a, hostA);
  auto y = drives.Stat(b, hostB);
  return x && y && x->st_dev == y->st_dev && x->st_ino == y->st_ino;
}

// One file COPY makes and the sources that go into it, in order.
struct Output {
  std::string name;                                    // in the destination folder
  std::vector<std::pair<const Source*, bool>> inputs;  // and whether each is read as text
};

}  // namespace

int RunCopy(Dos& dos, DosClient& client, const std::vector<std::string>& args,
            std::string* output) {
  Drives& drives = dos.drives();
  auto copied = [&](int n) { *output += "        " + std::to_string(n) + " file(s) copied\r\n"; };
  auto fail = [&](const std::string& message, int count) {
    *output += message + "\r\n";
    copied(count);
    return 1;
  };
  Line line;
  if (!Parse(args, &line, output)) return 1;

  // The sources; those joined may be missing, but not all of them.
  uint16_t err = 0;
  std::vector<Sources> parts;
  for (const Named& n : line.sources) {
    auto found = Find(drives, n.name, &err);
    if (!found) return fail(NotFound(err, n.name), 0);
    parts.push_back(std::move(*found));
  }
  const bool anyFound =
      std::any_of(parts.begin(), parts.end(), [](const Sources& s) { return !s.files.empty(); });
  if (!anyFound || (!line.join && parts[0].files.empty())) {
    return fail("File not found - " + line.sources[0].name, 0);
  }
  const Sources& first = parts[0];
  bool wildcards = HasWildcard(first.pattern) || first.pattern == "*.*";

  // The destination: a directory (the current one when none is given, or the first source
  // when joining), a device, a file or a wildcard name.
  DosPath dest;
  std::string destPattern = "*.*";
  std::string device;
  if (!line.destination && !line.join) {
    dest.drive = drives.current();
    dest.parts = drives.Cwd(dest.drive);
  } else {
    std::string d = line.destination ? line.destination->name : line.sources[0].name;
    bool endsWithSeparator = !d.empty() && (d.back() == '\\' || d.back() == '/');
    auto resolved = drives.Resolve(d, &err, true);
    if (!resolved) {
      return fail(
          err == dos_error::kInvalidDrive ? "Invalid drive specification" : "Invalid directory", 0);
    }
    dest = *resolved;
    auto host = drives.Locate(dest, &err);
    bool isDirectory = host && drives.IsDirectory(dest.drive, *host);
    if (!isDirectory && IsDeviceName(dest.Name())) {
      device = dest.Name();
    } else if (!isDirectory) {
      if (endsWithSeparator || dest.parts.empty()) return fail("Invalid directory", 0);
      destPattern = dest.Name();
      dest = dest.Parent();
    }
  }
  // Several files into one file are joined, the default then text, as DOS has it; so is what
  // comes from a device (COPY CON), which ends at its Ctrl-Z.
  const bool join = line.join || (wildcards && device.empty() && !HasWildcard(destPattern));
  const bool fromDevice = std::any_of(parts.begin(), parts.end(), [](const Sources& s) {
    return !s.files.empty() && s.files[0].device;
  });
  const char byDefault = join || fromDevice ? 'A' : 'B';
  auto text = [&](char mode) { return (mode ? mode : byDefault) == 'A'; };
  const bool destText =
      text(line.destination ? line.destination->mode : (line.join ? line.lastMode : 0));

  // What each file made takes: with a wildcard destination (or a directory) one file for each
  // file of the first source, joined with the file each other source's pattern makes of its
  // name; otherwise every source, in order, into the one file.
  std::vector<Output> outputs;
  auto addJoined = [&](Output& o, size_t part, const std::string& firstName) {
    for (const Source& s : parts[part].files) {
      if (!firstName.empty() && HasWildcard(parts[part].pattern) &&
          BaseName(s.dosName) != ApplyPattern(parts[part].pattern, firstName)) {
        continue;
      }
      o.inputs.emplace_back(&s, text(line.sources[part].mode));
    }
  };
  if (join && (!device.empty() || !HasWildcard(destPattern))) {
    outputs.push_back({device.empty() ? destPattern : device, {}});
    for (size_t k = 0; k < parts.size(); ++k) addJoined(outputs.back(), k, "");
  } else {
    for (const Source& s : first.files) {
      std::string name = BaseName(s.dosName);
      Output o{!device.empty()            ? device
               : HasWildcard(destPattern) ? ApplyPattern(destPattern, name)
                                          : destPattern,
               {}};
      o.inputs.emplace_back(&s, text(line.sources[0].mode));
      for (size_t k = 1; k < parts.size(); ++k) addJoined(o, k, name);
      outputs.push_back(std::move(o));
    }
  }
  if (outputs.empty()) return fail("File not found - " + line.sources[0].name, 0);

  if (!device.empty()) {
    int count = 0;
    for (const Output& o : outputs) {
      for (const auto& [s, asText] : o.inputs) {
        if (wildcards || join) *output += s->dosName + "\r\n";
        auto p = Measure(drives, client, *s, asText);
        if (!p || !WriteToDevice(dos, {*p}, device)) return fail("Access denied", count);
      }
      ++count;
    }
    copied(count);
    return 0;
  }

  auto destFolder = drives.Locate(dest, &err);
  if (!destFolder || !drives.IsDirectory(dest.drive, *destFolder)) {
    return fail("Invalid directory", 0);
  }
  if (drives.ReadOnly(dest.drive)) return fail("Access denied", 0);

  int count = 0;
  for (const Output& o : outputs) {
    DosPath target = dest;
    target.parts.push_back(o.name);
    auto host = drives.Place(target, &err);
    if (!host) return fail(err == 5 ? "Access denied" : "Invalid directory", count);
    std::optional<uint64_t> keep;
    std::vector<Part> measured;
    for (size_t i = 0; i < o.inputs.size(); ++i) {
      const auto& [s, asText] = o.inputs[i];
      bool same = !s->device && SameFile(drives, dest.drive, *host, s->drive, s->host);
      if (same && !join) return fail("File cannot be copied onto itself", count);
      if (wildcards || join) *output += s->dosName + "\r\n";
      auto p = Measure(drives, client, *s, asText);
      if (!p) return fail("Access denied", count);
      if (same && i == 0) {
        keep = p->count;  // joined onto itself: the rest goes after it
      } else if (same) {
        *output += "Content of destination lost before copy\r\n";
      } else {
        measured.push_back(*p);
      }
    }
    if (drives.Stat(dest.drive, *host) &&
        (drives.Attributes(dest.drive, *host) & attr::kReadOnly)) {
      return fail("Access denied", count);
    }
    const timespec* modified = nullptr;  // now
    if (!join && !measured.empty() && measured.front().modified) {
      modified = &*measured.front().modified;
    }
    Copied r = Write(drives, dest.drive, *host, keep, measured, destText, modified);
    if (r == Copied::kDiskFull) return fail("Insufficient disk space", count);
    if (r == Copied::kFailed) return fail("Access denied", count);
    ++count;
  }
  copied(count);
  return 0;
}

}  // namespace pc
