#include "pc/dospc/program_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "layouts/dos.h"
#include "pc/dos/drives.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

bool IsDosForm(const std::string& program) {
  bool drive = program.size() >= 2 && program[1] == ':' &&
               std::isalpha(static_cast<unsigned char>(program[0]));
  return drive || program.find('\\') != std::string::npos;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The entry of `folder` whose DOS name is `dosName`.
std::optional<fs::path> EntryByDosName(const fs::path& folder, const std::string& dosName) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    auto name = DosNameOf(e.path().filename().string());
    if (name && *name == dosName && e.is_regular_file(ec)) return e.path();
  }
  return std::nullopt;
}

// NAME as given, or NAME.COM, NAME.EXE then NAME.BAT when it has no extension, as the command
// processor looks.
std::optional<fs::path> FindHostProgram(const fs::path& given, const fs::path& currentFolder) {
  fs::path p = given.is_absolute() ? given : currentFolder / given;
  fs::path folder = p.parent_path();
  std::string base = Upper(p.filename().string());
  if (base.empty()) return std::nullopt;
  if (base.find('.') != std::string::npos) return EntryByDosName(folder, base);
  for (const char* ext : {".COM", ".EXE", ".BAT"}) {
    if (auto found = EntryByDosName(folder, base + ext)) return found;
  }
  return std::nullopt;
}

// The largest .COM image: its segment less the program segment prefix.
constexpr uint64_t kMaxComSize = 0xFF00;
// How much of a file's start tells text from a program.
constexpr size_t kLookedAt = 64;

bool Readable(const fs::path& folder) {
  return access(folder.c_str(), R_OK | X_OK) == 0;
}

// A .COM starts with an instruction; a file of text with a line of it. Printable bytes alone
// can be code (some programs are written in them), so only a line end among them makes text.
bool StartsWithText(const std::string& start, uint64_t size) {
  if (start.empty()) return false;
  bool lineEnd = false;
  for (char ch : start) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r') {
      lineEnd = true;
    } else if (c != '\t' && (c < 0x20 || c > 0x7E)) {
      return false;
    }
  }
  return lineEnd || size == start.size();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

bool PlaceProgram(RunOptions* run, const fs::path& currentFolder, std::string* error) {
  auto mapped = [&](char letter) {
    for (const auto& d : run->drives) {
      if (d.letter == letter) return true;
    }
    return false;
  };
  auto mapC = [&](const fs::path& folder) {
    DriveConfig c;
    c.letter = 'C';
    c.folders = {folder};
    run->drives.push_back(c);
  };
  if (!IsDosForm(run->program)) {
    std::error_code ec;
    fs::path given = fs::path(run->program).is_absolute() ? fs::path(run->program)
                                                          : currentFolder / run->program;
    if (fs::is_directory(given, ec)) {
      *error = run->program + " is a folder, not a program";
      return false;
    }
    fs::path folder = given.parent_path();
    if (fs::is_directory(folder, ec) && !Readable(folder)) {
      fs::path named = fs::path(run->program).parent_path();
      *error = "folder " + (named.empty() ? folder : named).string() +
               " is not readable (permission denied)";
      return false;
    }
    auto host = FindHostProgram(run->program, currentFolder);
    if (host) {
      fs::path hostFolder = host->parent_path();
      std::string name = *DosNameOf(host->filename().string());
      for (const auto& d : run->drives) {
        if (!d.folders.empty() && SameFolder(d.folders[0], hostFolder)) {
          run->program = std::string(1, d.letter) + ":\\" + name;
          return true;
        }
      }
      if (mapped('C')) {
        *error = "the folder of " + run->program +
                 " is not a mapped drive, and --drive maps C: elsewhere";
        return false;
      }
      mapC(hostFolder);
      run->program = "C:\\" + name;
      return true;
    }
    if (fs::is_regular_file(given, ec)) {
      *error = run->program + " has no DOS name (8.3 characters DOS takes): rename or copy it";
      return false;
    }
    if (run->program.find('/') != std::string::npos) {
      *error = "program not found: " + run->program;
      return false;
    }
  }
  if (!mapped('C')) mapC(currentFolder);
  return true;
}

std::string HostReason(int error) {
  switch (error) {
    case ENOENT:
      return "no such file or folder";
    case EISDIR:
      return "is a folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    default:
      return std::strerror(error);
  }
}

bool IsBatchFile(const Drives& drives, std::string* program) {
  uint16_t code = 0;
  auto path = drives.Resolve(*program, &code, false);
  if (!path || path->parts.empty()) return false;
  const std::string name = path->Name();
  if (name.ends_with(".BAT")) return true;
  if (name.find('.') != std::string::npos) return false;
  for (const char* ext : {".COM", ".EXE"}) {
    DosPath p = *path;
    p.parts.back() += ext;
    if (drives.Locate(p, &code)) return false;
  }
  DosPath p = *path;
  p.parts.back() += ".BAT";
  if (!drives.Locate(p, &code)) return false;
  *program += ".BAT";
  return true;
}

bool CheckProgram(const Drives& drives, const std::string& program, std::string* error) {
  uint16_t code = 0;
  auto path = drives.Resolve(program, &code, false);
  if (!path || path->parts.empty()) return true;
  std::vector<DosPath> candidates = {*path};
  if (path->Name().find('.') == std::string::npos) {
    candidates.assign(2, *path);
    candidates[0].parts.back() += ".COM";
    candidates[1].parts.back() += ".EXE";
  }
  for (const DosPath& p : candidates) {
    // Other names the loader refuses in its own words.
    std::string name = p.Name();
    if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".COM") != 0 &&
                            name.compare(name.size() - 4, 4, ".EXE") != 0)) {
      return true;
    }
    auto host = drives.Locate(p, &code);
    if (!host) {
      // A folder that cannot be read hides every program in it.
      auto folder = drives.Locate(p.Parent(), &code);
      if (folder && !Readable(*folder)) {
        *error = "folder " + p.Parent().Text() + " (" + folder->string() +
                 ") is not readable (permission denied)";
        return false;
      }
      continue;
    }
    if (drives.IsDirectory(p.drive, *host)) {
      *error = p.Text() + " is a folder, not a program";
      return false;
    }
    int fd = drives.Open(p.drive, *host, O_RDONLY);
    if (fd < 0) {
      *error = p.Text() + ": " + HostReason(errno);
      return false;
    }
    struct stat st {};
    fstat(fd, &st);
    std::string start(kLookedAt, '\0');
    ssize_t got = read(fd, start.data(), start.size());
    close(fd);
    start.resize(got > 0 ? size_t(got) : 0);
    const uint64_t size = uint64_t(st.st_size);
    const char m = char(layout::exe::kSignatureBytes[0]);
    const char z = char(layout::exe::kSignatureBytes[1]);
    bool mz =
        start.size() >= 2 && ((start[0] == m && start[1] == z) || (start[0] == z && start[1] == m));
    if (mz) return true;
    if (size > kMaxComSize) {
      *error = p.Text() + " is not a DOS program (no MZ header, and at " + std::to_string(size) +
               " bytes too large for a .COM)";
      return false;
    }
    if (StartsWithText(start, size)) {
      *error = p.Text() +
               " is not a DOS program (no MZ header and not a plausible .COM: it starts with text)";
      return false;
    }
    return true;
  }
  return true;
}

}  // namespace pc
