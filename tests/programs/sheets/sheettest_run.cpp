#include "sheettest_run.h"

#include "pc/dospc/session.h"
#include "pc/machine.h"

namespace sheettest {

using test_files::Lines;
using test_files::ReadFile;

namespace {

// C:\TORVANE given and Start chosen, in either style.
const std::map<std::string, std::string> kStarted = {
    {"BACKOUT", "0"},         {"SECTIONS", "3"},           {"DRIVE", "3"},
    {"DRIVE_TEXT", "[ C: ]"}, {"DIRECTORY", "1"},          {"DIRECTORY_TEXT", "[\\TORVANE]"},
    {"START", "1"},           {"START_TEXT", "[ Start ]"}, {"END", "1"}};

// B: chosen, then backed out of the sheet with Cancel.
const std::map<std::string, std::string> kBackedOut = {
    {"BACKOUT", "1"},   {"SECTIONS", "3"},        {"DRIVE", "2"}, {"DRIVE_TEXT", "[ B: ]"},
    {"DIRECTORY", "1"}, {"DIRECTORY_TEXT", "[]"}, {"START", "2"}, {"START_TEXT", "[ Cancel ]"},
    {"END", "1"}};

}  // namespace

// The sheet in the box of rows 2 to 20 and columns 5 to 74: the drives A:, B:, C: on row 5 from
// columns 15, 21 and 27, four cells each; the directory's field on row 8, columns 19 to 30;
// Start on row 11, columns 8 to 14, and Cancel from column 16.
const std::vector<Scenario>& MouseScenarios() {
  static const std::vector<Scenario> scenarios = {
      {"mouse novice", 1, "<click 5 30><enter><click 8 25>\\TORVANE<enter><click 11 8><enter>",
       kStarted, true},
      {"mouse expert", 2, "<click 5 27><click 8 30>\\TORVANE<enter>", kStarted, true},
      // A press outside the box is Esc: back from the second section to the first, and out.
      {"mouse backout", 1, "<click 5 24><enter><click 1 40><click 24 79>", kBackedOut, true},
  };
  return scenarios;
}

const std::vector<Scenario>& Scenarios() {
  const std::map<std::string, std::string>& started = kStarted;
  static const std::vector<Scenario> scenarios = {
      // C: by its key letter, Enter to the next section, the directory typed into the field,
      // Enter, and Enter on Start.
      {"novice", 1, "C\r\\TORVANE\r\r", started},
      // An expert leaves the drive's section with its key letter and never sees the last one,
      // which is answered with Start.
      {"expert", 2, "C\\TORVANE\r", started},
      // Esc in the second section goes back to the first; Esc there ends the sheet with Cancel.
      {"backout", 1, "B\r\x1b\x1b", kBackedOut},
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
  options.keys = scenario.script ? scenario.typed : KeyScript(scenario.typed);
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
