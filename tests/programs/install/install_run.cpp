#include "install_run.h"

#include <stdexcept>

#include "layouts/bios_data.h"
#include "pc/dospc/session.h"
#include "test_video_bios.h"

namespace install_test {

const std::string kNovellKeys = "y" + SwapAndPress(4) + "<Enter>";

using test_files::Lines;
using test_files::ReadFile;

Workspace::Workspace()
    : root_("torvane-install"), c_(root_.path() / "c"), diskettes_(root_.path() / "diskettes") {
  fs::create_directories(c_);
  fs::copy(TORVANE_SAMPLES_DIR, diskettes_, fs::copy_options::recursive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM",
                diskettes_ / "1-install" / "INSTALL.COM");
}

Result Workspace::Start(const InstallRun& run) {
  fs::path out = root_.path() / ("run" + std::to_string(++runs_));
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
  if (!run.residents.empty()) {
    pc::DriveConfig r;
    r.letter = 'R';
    r.folders = {out / "r"};
    fs::create_directories(out / "r");
    for (const std::string& program : run.residents) {
      fs::copy_file(fs::path(TORVANE_DOS_DIR) / program, out / "r" / program);
      options.tsrs.push_back("R:\\" + program);
    }
    options.drives.push_back(r);
  }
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
    result.videoMode = ran.machine->Read8(layout::bda::Linear(layout::bda::kVideoMode));
    for (int n = 0; n < 256; ++n) {
      const pc::FarPtr vector = ran.machine->Vector(uint8_t(n));
      result.vectors.push_back(uint32_t(vector.segment) << 16 | vector.offset);
    }
    constexpr uint32_t kRow12 = 0xB8000 + 12 * 160;
    for (const pc::VideoAccess& access : ran.machine->display().accesses()) {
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
  for (const std::string& shot : test_files::Snapshots(out / "snapshots"))
    result.snapshots.push_back(Lines(shot));
  return result;
}

std::vector<std::string> DisketteFiles(const std::string& diskette, const std::string& sub) {
  return test_files::FilesIn(fs::path(TORVANE_SAMPLES_DIR) / diskette / sub);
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
