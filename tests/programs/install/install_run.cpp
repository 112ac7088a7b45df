#include "install_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pc/session.h"
#include "test_video_bios.h"

namespace install_test {

const std::vector<std::string> kNovellSet = {"1-install", "2-star-ipx", "3-port-ipx", "6-host",
                                             "7-expert"};
const std::vector<std::string> kNetbiosSet = {"1-install", "4-star-netbios", "5-port-netbios",
                                              "6-host", "7-expert"};

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

Workspace::Workspace() {
  std::string pattern = (fs::temp_directory_path() / "torvane-install-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  c_ = root_ / "c";
  diskettes_ = root_ / "diskettes";
  fs::create_directories(c_);
  fs::copy(TORVANE_SAMPLES_DIR, diskettes_, fs::copy_options::recursive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM",
                diskettes_ / "1-install" / "INSTALL.COM");
}

Workspace::~Workspace() {
  std::error_code ignored;
  if (std::getenv("TORVANE_KEEP_TEST_FILES") == nullptr) fs::remove_all(root_, ignored);
}

Result Workspace::Start(const InstallRun& run) {
  fs::path out = root_ / ("run" + std::to_string(++runs_));
  fs::create_directories(out / "snapshots");
  pc::RunOptions options;
  options.program = "A:\\INSTALL.COM";
  options.args = run.args;
  pc::DriveConfig a;
  a.letter = 'A';
  a.removable = true;
  for (const std::string& d : run.diskettes) a.folders.push_back(diskettes_ / d);
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {c_};
  c.freeBytes = run.freeOnC;
  options.drives = {a, c};
  if (!run.adapter.empty()) {
    auto adapter = pc::ParseAdapter(run.adapter);
    if (!adapter) throw std::runtime_error("unknown adapter " + run.adapter);
    options.adapter = *adapter;
  }
  options.videoBios = TestVideoBios(options.adapter);
  options.environment = run.environment;
  options.keys = run.keys;
  options.snapshots = out / "snapshots";
  options.screenFile = out / "screen";
  options.stderrFile = out / "stderr";
  options.logFile = out / "log";

  options.logInterrupts = run.watchRow12;

  Result result;
  pc::RunResult ran = pc::Run(options);
  result.status = ran.status;
  result.dospcError = ran.error;
  if (ran.machine) {
    result.videoMode = ran.machine->Read8(0x449);
    pc::FarPtr breakVector = ran.machine->Vector(0x1B);
    result.ctrlBreakVector = uint32_t(breakVector.segment) << 16 | breakVector.offset;
    constexpr uint32_t kRow12 = 0xB8000 + 12 * 160;
    for (const pc::VideoAccess& access : ran.machine->videoAccesses()) {
      if (access.write && access.address >= kRow12 && access.address < kRow12 + 160 &&
          (access.address - kRow12) % 2 == 0) {
        result.row12Writes += static_cast<char>(access.value);
      }
    }
  }
  result.log = ReadFile(out / "log");
  for (const std::string& line : Lines(result.log)) {
    if (line.rfind("exec: ", 0) == 0) result.commands.push_back(line.substr(6));
  }
  result.errors = ReadFile(out / "stderr");
  result.screen = Lines(ReadFile(out / "screen"));
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(out / "snapshots")) shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  for (const fs::path& shot : shots) result.snapshots.push_back(Lines(ReadFile(shot)));
  return result;
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DisketteFiles(const std::string& diskette, const std::string& sub) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVANE_SAMPLES_DIR) / diskette / sub)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Row(const std::vector<std::string>& screen, int row) {
  if (row < 0 || static_cast<size_t>(row) >= screen.size()) return "";
  std::string text = screen[static_cast<size_t>(row)];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string SwapAndPress(int prompts) {
  std::string keys;
  for (int i = 0; i < prompts; ++i) keys += "<swap A> ";
  return keys;
}

}  // namespace install_test
