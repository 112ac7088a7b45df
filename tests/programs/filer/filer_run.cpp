#include "filer_run.h"

#include <fstream>

namespace filer_test {

using test_files::Lines;
using test_files::Snapshots;

std::string Text(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

bool Shows(const std::vector<std::string>& screen, const std::string& text) {
  return Text(screen).find(text) != std::string::npos;
}

Drives::Drives()
    : root_("torvane-filer"),
      c_(root_.path() / "c"),
      a_(root_.path() / "a"),
      d_(root_.path() / "d") {
  fs::create_directories(c_ / "WORK");
  fs::create_directories(a_);
  fs::create_directories(d_);
  for (const char* name : {"FILER.EXE", "FILER.TXL"}) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / name, c_ / name);
  }
}

void Drives::Write(const fs::path& path, const std::string& contents) const {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

Result Drives::Run(const FilerRun& run) const {
  pc::RunOptions options;
  options.program = "C:\\FILER.EXE";
  options.cwd = run.cwd;
  options.adapter = run.adapter;
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {c_};
  pc::DriveConfig a;
  a.letter = 'A';
  a.folders = run.diskettes.empty() ? std::vector<fs::path>{a_} : run.diskettes;
  a.removable = !run.diskettes.empty();
  a.freeBytes = run.freeOnA;
  pc::DriveConfig d;
  d.letter = 'D';
  d.folders = {d_};
  options.drives = {c, a, d};
  options.keys = run.keys;
  const fs::path snapshots = root_.path() / "snapshots";
  fs::remove_all(snapshots);
  fs::create_directories(snapshots);
  options.snapshots = snapshots;

  pc::RunResult ran = pc::Run(options);
  Result result;
  result.status = ran.status;
  result.error = ran.error;
  result.instructions = ran.instructions;
  if (ran.machine != nullptr) {
    result.screen = Lines(pc::ScreenDump(*ran.machine));
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const pc::Cell cell = ran.machine->display().CellAt(row, column);
        result.cells.push_back(cell.character);
        result.cells.push_back(cell.attribute);
      }
    }
  }
  for (const std::string& shot : Snapshots(snapshots)) result.snapshots.push_back(Lines(shot));
  return result;
}

}  // namespace filer_test
