// One DOSBox run: a quiet configuration, a generated batch file on Y:, the helpers beside it,
// and a watchdog that kills DOSBox when the run takes too long.
#include "dosbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace dosbox {
namespace fs = std::filesystem;
using test_files::ReadFile;

namespace {

#ifndef DOSBOX_PROGRAM
#define DOSBOX_PROGRAM "dosbox"
#endif

const char* MachineName(Machine machine) {
  switch (machine) {
    case Machine::kVga:
      return "vgaonly";
    case Machine::kSvga:
      return "svga_s3";
    case Machine::kEga:
      return "ega";
    case Machine::kCga:
      return "cga";
    case Machine::kHercules:
      return "hercules";
  }
  return "vgaonly";
}

std::string Configuration(Machine machine, const std::string& core) {
  std::ostringstream conf;
  conf << "[sdl]\nfullscreen=false\noutput=surface\n"
       << "[dosbox]\nmachine=" << MachineName(machine) << "\nmemsize=16\n"
       << "[render]\nframeskip=0\n"
       << "[cpu]\ncore=" << core << "\ncycles=max\n"
       << "[mixer]\nnosound=true\n"
       << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
       << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
       << "[joystick]\njoysticktype=none\n"
       << "[serial]\nserial1=disabled\nserial2=disabled\n"
       << "[dos]\nkeyboardlayout=none\n"
       << "[autoexec]\n";
  return conf.str();
}

// The batch file: setup, the command, its exit code through `if errorlevel` (the only way a
// batch file can see it), then the screen.
std::string Batch(const Scenario& scenario, bool withKeys) {
  std::ostringstream bat;
  bat << "@echo off\r\ncls\r\n";
  for (const std::string& line : scenario.setup) bat << line << "\r\n";
  if (withKeys) bat << "Y:\\KEYS.COM Y:\\KEYS.DAT\r\n";
  bat << scenario.command << "\r\n";
  for (int code = 255; code >= 1; --code)
    bat << "if errorlevel " << code << " goto x" << code << "\r\n";
  bat << "echo 0>Y:\\EXIT.TXT\r\ngoto done\r\n";
  for (int code = 255; code >= 1; --code) {
    bat << ":x" << code << "\r\necho " << code << ">Y:\\EXIT.TXT\r\ngoto done\r\n";
  }
  bat << ":done\r\nY:\\SCREEN.COM Y:\\SCREEN.DAT" << (withKeys ? " Y:\\SNAP.DAT" : "") << "\r\n";
  return bat.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path HelperDir() {
  return fs::path(TORVANE_DOS_DIR);
}

bool Executable(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs DOSBox with `args`, output into `log`; false when it had to be killed.
bool RunDosbox(const std::vector<std::string>& args, const fs::path& home, const fs::path& log,
               std::chrono::milliseconds timeout) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        entry.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    environment.push_back(entry);
  }
  environment.push_back("HOME=" + home.string());
  environment.push_back("SDL_VIDEODRIVER=dummy");
  environment.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = args;
  std::vector<char*> argv;
  for (std::string& arg : argStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// SCREEN.COM's form: 4000 bytes of cells, the video mode, the cursor row and column.
constexpr size_t kScreenBytes = 4003;

Screen Decode(const std::string& bytes) {
  Screen screen;
  screen.cells.assign(bytes.begin(), bytes.begin() + 4000);
  screen.videoMode = static_cast<uint8_t>(bytes[4000]);
  screen.cursorRow = static_cast<uint8_t>(bytes[4001]);
  screen.cursorColumn = static_cast<uint8_t>(bytes[4002]);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column)
      screen.lines[row] += static_cast<char>(screen.Character(row, column));
  }
  return screen;
}

}  // namespace

std::string Screen::Text() const {
  std::string text;
  for (size_t row = 0; row < lines.size(); ++row) {
    std::string line = lines[row];
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    if (row + 1 < lines.size()) text += '\n';
  }
  return text;
}

bool Available() {
  return Executable(DOSBOX_PROGRAM) && fs::exists(HelperDir() / "KEYS.COM") &&
         fs::exists(HelperDir() / "SCREEN.COM");
}

Result Run(const Scenario& scenario) {
  TempDir work;
  const fs::path& y = work.path();
  fs::copy_file(HelperDir() / "KEYS.COM", y / "KEYS.COM");
  fs::copy_file(HelperDir() / "SCREEN.COM", y / "SCREEN.COM");
  fs::create_directory(y / "home");
  WriteFile(y / "home" / "dosbox.conf", Configuration(scenario.machine, scenario.core));
  if (!scenario.keys.empty()) {
    std::string words;
    for (const Key key : scenario.keys) {
      words += static_cast<char>(key & 0xff);
      words += static_cast<char>(key >> 8);
    }
    WriteFile(y / "KEYS.DAT", words);
  }
  WriteFile(y / "RUN.BAT", Batch(scenario, !scenario.keys.empty()));

  std::vector<std::string> args = {DOSBOX_PROGRAM, "-conf", (y / "home" / "dosbox.conf").string()};
  auto command = [&args](const std::string& text) {
    args.push_back("-c");
    args.push_back(text);
  };
  command("mount y \"" + y.string() + "\"");
  for (const Mount& mount : scenario.mounts) {
    if (mount.letter == 'Y' || mount.letter == 'y')
      throw std::invalid_argument("Y: is the harness's drive");
    command(std::string("mount ") + mount.letter + " \"" + mount.folder.string() + "\"" +
            (mount.floppy ? " -t floppy" : ""));
  }
  command("Y:");
  command("call Y:\\RUN.BAT");
  command("exit");

  Result result;
  result.finished = RunDosbox(args, y / "home", y / "dosbox.log", scenario.timeout);
  result.log = ReadFile(y / "dosbox.log");
  if (std::getenv("TORVANE_DOSBOX_KEEP") != nullptr) {
    work.Keep();
    result.log += "\n(run folder kept: " + y.string() + ")\n";
  }

  const std::string exitText = ReadFile(y / "EXIT.TXT");
  if (!exitText.empty() && std::isdigit(static_cast<unsigned char>(exitText[0]))) {
    result.exitCode = std::atoi(exitText.c_str());
  }
  const std::string screen = ReadFile(y / "SCREEN.DAT");
  if (screen.size() >= kScreenBytes)
    static_cast<Screen&>(result) = Decode(screen.substr(0, kScreenBytes));
  const std::string snapshots = ReadFile(y / "SNAP.DAT");
  for (size_t at = 0; at + kScreenBytes <= snapshots.size(); at += kScreenBytes) {
    result.snapshots.push_back(Decode(snapshots.substr(at, kScreenBytes)));
  }
  return result;
}

void MergeDiskettes(const fs::path& samples, const std::vector<std::string>& names,
                    const fs::path& folder) {
  for (const std::string& name : names) {
    fs::copy(samples / name, folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

}  // namespace dosbox
