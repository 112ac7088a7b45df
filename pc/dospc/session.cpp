#include "pc/dospc/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>

#include "pc/bios/video_rom.h"
#include "pc/dospc/program_lookup.h"
#include "pc/keys/key_script.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/picture/screen_picture.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// Keys from a script, one group at each wait, with a snapshot of the screen first.
class ScriptFeed : public KeyFeed {
 public:
  ScriptFeed(std::vector<KeyGroup> groups, fs::path snapshots, const ConsoleFont* font)
      : groups_(groups.begin(), groups.end()), snapshots_(std::move(snapshots)), font_(font) {}

  bool OnWait(Machine& machine, bool) override {
    // Diskette changes take effect before the key that follows them.
    while (!groups_.empty() && groups_.front().size() == 1 &&
           groups_.front()[0].kind == KeyStroke::Kind::kSwap) {
      if (auto* dos = Dos::Of(machine)) dos->NextDiskette(groups_.front()[0].drive);
      groups_.pop_front();
    }
    if (groups_.empty()) return false;
    Snapshot(machine);
    KeyGroup group = std::move(groups_.front());
    groups_.pop_front();
    for (const auto& s : group) DeliverKeyStroke(machine, s);
    return true;
  }

  // The screen when the script ran out, as the last snapshot.
  void Final(Machine& machine) { Snapshot(machine); }
  // Why a snapshot's picture could not be written (the first such reason), or empty.
  const std::string& pictureError() const { return pictureError_; }

 private:
  void Snapshot(Machine& machine) {
    if (snapshots_.empty()) return;
    char name[16];
    snprintf(name, sizeof name, "%03d", ++count_);
    std::ofstream out(snapshots_ / (std::string(name) + ".txt"), std::ios::binary);
    out << ScreenDump(machine);
    std::string why;
    if (font_ &&
        !WriteScreenPicture(machine, *font_, snapshots_ / (std::string(name) + ".png"), &why) &&
        pictureError_.empty()) {
      pictureError_ = why;
    }
  }
  std::deque<KeyGroup> groups_;
  fs::path snapshots_;
  const ConsoleFont* font_;
  int count_ = 0;
  std::string pictureError_;
};

std::string Hex4(uint16_t v) {
  char b[8];
  snprintf(b, sizeof b, "%04X", v);
  return b;
}

constexpr char kScriptEnded[] =
    "the key script ended while the program waited for a key (add keys to --keys or "
    "--keys-file, or leave both out to type the keys)";
constexpr char kNoKeys[] = "no keys were given (pass a key script with --keys)";

// Why the snapshots cannot go into their folder (made now, with its parents), or empty.
std::string SnapshotsProblem(const fs::path& folder) {
  std::error_code made;
  std::error_code ec;
  fs::create_directories(folder, made);
  if (!fs::is_directory(folder, ec)) {
    return "cannot make --snapshots " + folder.string() + ": " +
           (fs::exists(folder, ec) ? "is not a folder" : HostReason(made.value()));
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot write into --snapshots " + folder.string() + ": " + HostReason(errno);
  }
  return {};
}

// Every file the run is to write, opened now: a run whose results cannot be kept is not started,
// and leaves no file of its own behind.
std::string OutputFilesProblem(const RunOptions& options) {
  const std::pair<const char*, const fs::path*> files[] = {
      {"--screen", &options.screenFile}, {"--cells", &options.cellsFile},
      {"--stderr", &options.stderrFile}, {"--log", &options.logFile},
      {"--png", &options.pngFile},
  };
  std::vector<fs::path> made;
  std::string why;
  for (const auto& [option, file] : files) {
    if (file->empty()) continue;
    int fd = open(file->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      made.push_back(*file);
    } else if (errno == EEXIST) {
      fd = open(file->c_str(), O_WRONLY);
    }
    if (fd < 0) {
      why =
          std::string("cannot write ") + option + " " + file->string() + ": " +
          (errno == ENOENT ? "no such folder " + file->parent_path().string() : HostReason(errno));
      break;
    }
    close(fd);
  }
  if (why.empty() && !options.snapshots.empty()) why = SnapshotsProblem(options.snapshots);
  if (!why.empty()) {
    for (const auto& m : made) unlink(m.c_str());
  }
  return why;
}

// --cwd names a folder of a mapped drive.
std::string CwdProblem(const Drives& drives, const std::string& cwd) {
  uint16_t code = 0;
  // At the start every directory is the root: C:SUB is C:\SUB.
  std::string fromRoot =
      cwd.size() > 2 && cwd[2] != '\\' ? cwd.substr(0, 2) + "\\" + cwd.substr(2) : cwd;
  auto path = drives.Resolve(fromRoot, &code, false);
  if (!path) {
    return "--cwd " + cwd + ": " +
           (code == 15 ? "drive " + cwd.substr(0, 2) + " is not mapped" : "not a DOS path");
  }
  auto host = drives.Locate(*path, &code);
  if (!host) return "--cwd " + cwd + ": no such folder";
  if (!drives.IsDirectory(path->drive, *host)) return "--cwd " + cwd + ": is a file, not a folder";
  return {};
}

RunResult Failure(RunResult r, int status, std::string reason) {
  r.status = status;
  r.error = "dospc: " + reason;
  return r;
}

}  // namespace

void DeliverKeyStroke(Machine& machine, const KeyStroke& s) {
  switch (s.kind) {
    case KeyStroke::Kind::kKey:
      machine.keyboard().Type(s.key);
      break;
    case KeyStroke::Kind::kCtrlBreak:
      machine.keyboard().PressCtrlBreak();
      break;
    case KeyStroke::Kind::kSwap:
      if (auto* dos = Dos::Of(machine)) dos->NextDiskette(s.drive);
      break;
    case KeyStroke::Kind::kKeypad:
      machine.keyboard().Type(KeypadWord(KeypadKey(s.key), machine.keyboard().NumLock()));
      break;
    case KeyStroke::Kind::kNumLock:
      machine.keyboard().ToggleNumLock();
      break;
    case KeyStroke::Kind::kMouse:
      if (MouseDriver* mouse = machine.find<MouseDriver>()) mouse->Report(s.mouse);
      break;
  }
}

std::string ScreenDump(const Machine& machine) {
  return machine.display().ScreenUtf8();
}

std::string DisketteLine(const Dos& dos) {
  std::string line;
  for (char d : dos.drives().Letters()) {
    if (dos.drives().DisketteCount(d) > 1 || dos.drives().Removable(d)) {
      line += std::string(1, d) + ": " + dos.DisketteName(d) + "   ";
    }
  }
  return line;
}

RunResult Run(const RunOptions& options, FrontEnd* frontEnd) {
  RunResult result;
  std::optional<std::vector<KeyGroup>> groups;
  if (options.keys) {
    std::string why;
    groups = ParseKeyScript(*options.keys, &why);
    if (!groups) return Failure(std::move(result), kStatusUsage, why);
  }
  for (const auto& d : options.drives) {
    for (const auto& folder : d.folders) {
      std::error_code ec;
      if (!fs::is_directory(folder, ec)) {
        return Failure(std::move(result), kStatusFailure,
                       "folder " + folder.string() + " of drive " + std::string(1, d.letter) +
                           ": is not a directory");
      }
      if (access(folder.c_str(), R_OK | X_OK) != 0) {
        return Failure(std::move(result), kStatusFailure,
                       "folder " + folder.string() + " of drive " + std::string(1, d.letter) +
                           ": folder not readable (" + HostReason(errno) + ")");
      }
    }
  }
  // The font is read before the run, so that a missing one costs no run.
  std::optional<ConsoleFont> font;
  if (!options.pngFile.empty()) {
    std::string why;
    fs::path file = options.fontFile.empty() ? fs::path(kConsoleFontPath) : options.fontFile;
    font = ConsoleFont::Load(file, &why);
    if (!font) {
      return Failure(std::move(result), kStatusFailure,
                     "no console font for --png: " + why + " (it comes with Debian's " +
                         kConsoleFontPackage + " package; scripts/setup installs it)");
    }
  }

  MachineConfig config;
  config.adapter = options.adapter;
  config.cpu = options.cpu;
  config.logging = options.logInterrupts;
  config.mouse = options.mouse;
  bool headless = groups || !frontEnd;
  config.clockStart = ChooseClockStart(options.date, headless);
  config.maxInstructions =
      options.maxInstructions.value_or(headless ? kDefaultHeadlessInstructions : 0);
  result.machine = std::make_unique<Machine>(config);
  Machine& m = *result.machine;
  if (!options.videoBios.empty()) {
    std::string why;
    if (!LoadVideoRom(m, options.videoBios, &why)) {
      return Failure(std::move(result), kStatusFailure, why);
    }
  }

  DosConfig dosConfig;
  dosConfig.drives = options.drives;
  dosConfig.callerStackUse = options.dosStackUse;
  std::vector<std::pair<std::string, std::string>> env = {{"COMSPEC", "Z:\\COMMAND.COM"}};
  for (const auto& [name, value] : options.environment) {
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::erase_if(env, [&](const auto& e) { return e.first == upper; });
    if (value) env.emplace_back(upper, *value);
  }
  dosConfig.environment = env;
  std::string program = options.program;
  char programDrive =
      program.size() >= 2 && program[1] == ':' ? char(std::toupper(program[0])) : 'C';
  dosConfig.currentDrive = programDrive;
  // Z:\COMMAND.COM run by itself works on C:, as it does when a program there runs it.
  bool haveC = std::any_of(options.drives.begin(), options.drives.end(),
                           [](const DriveConfig& d) { return d.letter == 'C'; });
  if (programDrive == 'Z' && haveC) dosConfig.currentDrive = 'C';
  if (options.cwd) {
    const std::string& cwd = *options.cwd;
    if (cwd.size() < 2 || cwd[1] != ':') {
      return Failure(std::move(result), kStatusUsage, "--cwd needs a drive: " + cwd);
    }
    dosConfig.currentDrive = char(std::toupper(static_cast<unsigned char>(cwd[0])));
    dosConfig.currentDirectory = cwd.substr(2);
  }
  result.dos = std::make_unique<Dos>(m, dosConfig);
  Dos& dos = *result.dos;
  if (!dos.drives().Exists(programDrive)) {
    return Failure(std::move(result), kStatusFailure,
                   "drive " + std::string(1, programDrive) + ": is not mapped");
  }
  if (!dos.drives().Exists(dosConfig.currentDrive)) {
    return Failure(std::move(result), kStatusFailure,
                   "drive " + std::string(1, dosConfig.currentDrive) + ": is not mapped");
  }
  if (options.cwd) {
    std::string why = CwdProblem(dos.drives(), *options.cwd);
    if (!why.empty()) return Failure(std::move(result), kStatusUsage, why);
  }
  for (const std::string& p : options.tsrs) {
    std::string why;
    if (!CheckProgram(dos.drives(), p, &why)) {
      return Failure(std::move(result), kStatusFailure, why);
    }
  }
  {
    std::string why;
    if (!CheckProgram(dos.drives(), program, &why)) {
      return Failure(std::move(result), kStatusFailure, why);
    }
    why = OutputFilesProblem(options);
    if (!why.empty()) return Failure(std::move(result), kStatusUsage, why);
  }

  std::ofstream stderrCopy;
  if (!options.stderrFile.empty()) stderrCopy.open(options.stderrFile, std::ios::binary);
  dos.onStandardError = [&](const std::string& text) {
    if (stderrCopy) stderrCopy << text << std::flush;
    if (options.standardError) options.standardError(text);
  };
  if (options.standardOutput) dos.onStandardOutput = options.standardOutput;
  if (options.onStart) options.onStart(m);
  // As many lines as the machine keeps of its logs: a program that runs the command processor
  // for ever must not take memory without end.
  m.onEvent = [&](const std::string& line) {
    if (result.log.size() < m.config().logLimit) result.log.push_back(line);
  };

  std::unique_ptr<ScriptFeed> script;
  if (groups) {
    script = std::make_unique<ScriptFeed>(std::move(*groups), options.snapshots,
                                          font ? &*font : nullptr);
    m.keyboard().SetFeed(script.get());
  } else if (frontEnd) {
    m.keyboard().SetFeed(frontEnd);
    frontEnd->Start(m, dos);
  } else {
    script = std::make_unique<ScriptFeed>(std::vector<KeyGroup>{}, options.snapshots,
                                          font ? &*font : nullptr);
    m.keyboard().SetFeed(script.get());
  }

  auto runOne = [&](const std::string& path, const std::string& tail) -> bool {
    std::string why;
    if (!dos.StartProgram(path, tail, &why)) {
      result.status = kStatusFailure;
      result.error = "dospc: " + why;
      return false;
    }
    m.Run();
    return true;
  };

  bool ran = true;
  for (const auto& tsr : options.tsrs) {
    if (!runOne(tsr, "")) {
      ran = false;
      break;
    }
    if (m.stopReason() != Stop::kExit) break;
    m.ClearStop();
  }
  std::string tail;
  for (const auto& a : options.args) tail += " " + a;
  // A batch file runs in the command processor, as one typed at its prompt.
  if (IsBatchFile(dos.drives(), &program)) {
    tail = " /C " + program + tail;
    program = "Z:\\COMMAND.COM";
  }
  if (ran && !m.stopped()) {
    if (tail.size() > 126) {
      result.status = kStatusUsage;
      result.error = "dospc: command tail longer than 126 characters";
      ran = false;
    } else {
      ran = runOne(program, tail);
    }
  }
  if (ran) {
    result.status = m.exitStatus();
    if (m.stopReason() != Stop::kExit) {
      result.error = m.stopMessage();
      if (m.stopReason() == Stop::kOutOfKeys) {
        if (script) script->Final(m);
        result.error += ": " + (groups     ? std::string(kScriptEnded)
                                : frontEnd ? frontEnd->EndOfKeys()
                                           : kNoKeys);
      }
    }
    result.log.push_back("exit: " + std::to_string(result.status));
  }
  result.instructions = m.instructions();
  if (frontEnd && !groups) frontEnd->Finish(m, dos, result.status);

  if (!options.screenFile.empty()) {
    std::ofstream out(options.screenFile, std::ios::binary);
    out << ScreenDump(m);
  }
  if (font) {
    // A picture asked for and not made fails the run, even when the program did well.
    std::string why;
    WriteScreenPicture(m, *font, options.pngFile, &why);
    if (script && !script->pictureError().empty()) why = script->pictureError();
    if (!why.empty()) {
      result.status = kStatusFailure;
      result.error += (result.error.empty() ? "dospc: " : "\ndospc: ") + why;
    }
  }
  if (!options.cellsFile.empty()) {
    auto cells = m.display().Cells();
    std::ofstream out(options.cellsFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(cells.data()), std::streamsize(cells.size()));
  }
  if (!options.logFile.empty()) {
    std::ofstream out(options.logFile, std::ios::binary);
    for (const auto& line : result.log) out << line << '\n';
    if (options.logInterrupts) {
      for (const auto& r : m.interruptLog()) {
        out << "int: " << Hex4(r.number).substr(2) << " ax=" << Hex4(r.ax) << " bx=" << Hex4(r.bx)
            << " cx=" << Hex4(r.cx) << " dx=" << Hex4(r.dx) << " ds=" << Hex4(r.ds)
            << " es=" << Hex4(r.es) << '\n';
      }
    }
  }
  m.onEvent = nullptr;
  dos.onStandardError = nullptr;
  dos.onStandardOutput = nullptr;
  m.keyboard().SetFeed(nullptr);
  return result;
}

}  // namespace pc
