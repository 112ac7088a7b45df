#include "pc/program_lookup.h"

#include <system_error>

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

// NAME as given, or NAME.COM then NAME.EXE when it has no extension.
std::optional<fs::path> FindHostProgram(const fs::path& given, const fs::path& currentFolder) {
  fs::path p = given.is_absolute() ? given : currentFolder / given;
  fs::path folder = p.parent_path();
  std::string base = Upper(p.filename().string());
  if (base.empty()) return std::nullopt;
  if (base.find('.') != std::string::npos) return EntryByDosName(folder, base);
  for (const char* ext : {".COM", ".EXE"}) {
    if (auto found = EntryByDosName(folder, base + ext)) return found;
  }
  return std::nullopt;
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
    auto host = FindHostProgram(run->program, currentFolder);
    if (host) {
      fs::path folder = host->parent_path();
      std::string name = *DosNameOf(host->filename().string());
      for (const auto& d : run->drives) {
        if (!d.folders.empty() && SameFolder(d.folders[0], folder)) {
          run->program = std::string(1, d.letter) + ":\\" + name;
          return true;
        }
      }
      if (mapped('C')) {
        *error = "the folder of " + run->program +
                 " is not a mapped drive, and --drive maps C: elsewhere";
        return false;
      }
      mapC(folder);
      run->program = "C:\\" + name;
      return true;
    }
    std::error_code ec;
    fs::path given = fs::path(run->program).is_absolute() ? fs::path(run->program)
                                                          : currentFolder / run->program;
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

}  // namespace pc
