#include "filer_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace filer_test {

namespace {

std::vector<std::string> Rows(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

}  // namespace

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Text(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

bool Shows(const std::vector<std::string>& screen, const std::string& text) {
  return Text(screen).find(text) != std::string::npos;
}

Drives::Drives() {
  std::string pattern = (fs::temp_directory_path() / "torvane-filer-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  c_ = root_ / "c";
  a_ = root_ / "a";
  fs::create_directories(c_ / "WORK");
  fs::create_directories(a_);
  for (const char* name : {"FILER.EXE", "FILER.TXL"}) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / name, c_ / name);
  }
}

Drives::~Drives() {
  std::error_code ignored;
  if (std::getenv("TORVANE_KEEP_TEST_FILES") == nullptr) fs::remove_all(root_, ignored);
}

void Drives::Write(const fs::path& path, const std::string& contents) const {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

Result Drives::Run(const FilerRun& run) const {
  pc::RunOptions options;
  options.program = "C:\\FILER.EXE";
  options.cwd = "C:\\WORK";
  options.adapter = run.adapter;
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {c_};
  pc::DriveConfig a;
  a.letter = 'A';
  a.folders = {a_};
  a.freeBytes = run.freeOnA;
  options.drives = {c, a};
  options.keys = run.keys;
  const fs::path snapshots = root_ / "snapshots";
  fs::remove_all(snapshots);
  fs::create_directories(snapshots);
  options.snapshots = snapshots;

  pc::RunResult ran = pc::Run(options);
  Result result;
  result.status = ran.status;
  result.error = ran.error;
  result.instructions = ran.instructions;
  if (ran.machine != nullptr) {
    result.screen = Rows(pc::ScreenDump(*ran.machine));
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const pc::Cell cell = ran.machine->CellAt(row, column);
        result.cells.push_back(cell.character);
        result.cells.push_back(cell.attribute);
      }
    }
  }
  for (int n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", n);
    if (!fs::exists(snapshots / name)) break;
    result.snapshots.push_back(Rows(ReadFile(snapshots / name)));
  }
  return result;
}

}  // namespace filer_test
