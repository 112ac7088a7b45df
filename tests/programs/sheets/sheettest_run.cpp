#include "sheettest_run.h"

#include "pc/dospc/session.h"
#include "pc/machine.h"

namespace sheettest {

using test_files::Lines;
using test_files::ReadFile;

const std::vector<Scenario>& Scenarios() {
  // C:\TORVANE given and Start chosen, in either style.
  const std::map<std::string, std::string> started = {
      {"BACKOUT", "0"},         {"SECTIONS", "3"},           {"DRIVE", "3"},
      {"DRIVE_TEXT", "[ C: ]"}, {"DIRECTORY", "1"},          {"DIRECTORY_TEXT", "[\\TORVANE]"},
      {"START", "1"},           {"START_TEXT", "[ Start ]"}, {"END", "1"}};
  static const std::vector<Scenario> scenarios = {
      // C: by its key letter, Enter to the next section, the directory typed into the field,
      // Enter, and Enter on Start.
      {"novice", 1, "C\r\\TORVANE\r\r", started},
      // An expert leaves the drive's section with its key letter and never sees the last one,
      // which is answered with Start.
      {"expert", 2, "C\\TORVANE\r", started},
      // Esc in the second section goes back to the first; Esc there ends the sheet with Cancel.
      {"backout",
       1,
       "B\r\x1b\x1b",
       {{"BACKOUT", "1"},
        {"SECTIONS", "3"},
        {"DRIVE", "2"},
        {"DRIVE_TEXT", "[ B: ]"},
        {"DIRECTORY", "1"},
        {"DIRECTORY_TEXT", "[]"},
        {"START", "2"},
        {"START_TEXT", "[ Cancel ]"},
        {"END", "1"}}},
  };
  return scenarios;
}

std::string KeyScript(const std::string& typed) {
  std::string script;
  for (char c : typed) {
    if (c == '\r') {
      script += "<enter>";
    } else if (c == '\x1b') {
      script += "<esc>";
    } else if (c == '<') {
      script += "<<";
    } else {
      script += c;
    }
  }
  return script;
}

std::map<std::string, std::string> Parse(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : Lines(text)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

Drive::Drive() : root_("torvane-sheettest"), c_(root_.path() / "c") {
  fs::create_directories(c_);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "SHEETTST.EXE", c_ / "SHEETTST.EXE");
  fs::copy_file(SHEETTEST_LIBRARY, c_ / "SHEETS.LIB");
}

std::map<std::string, std::string> Drive::Results() const {
  return Parse(ReadFile(c_ / "RESULTS.TXT"));
}

DospcRun RunInDospc(const Drive& drive, const Scenario& scenario, const std::string& adapter) {
  const fs::path out = drive.path().parent_path() / ("dospc-" + std::string(scenario.name));
  fs::create_directories(out / "snapshots");
  pc::RunOptions options;
  options.program = "C:\\SHEETTST.EXE";
  options.args = {std::to_string(scenario.style)};
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {drive.path()};
  options.drives = {c};
  if (auto parsed = pc::ParseAdapter(adapter)) options.adapter = *parsed;
  options.keys = KeyScript(scenario.typed);
  options.snapshots = out / "snapshots";
  DospcRun run;
  pc::RunResult ran = pc::Run(options);
  run.status = ran.status;
  run.error = ran.error;
  for (const std::string& shot : test_files::Snapshots(out / "snapshots"))
    run.snapshots.push_back(Lines(shot));
  return run;
}

}  // namespace sheettest
