#include "virtual_pc.h"

#include <fstream>
#include <sstream>

#include "pc/bios/video_rom.h"
#include "pc/dos/dos.h"
#include "pc/dospc/session.h"
#include "test_video_bios.h"

namespace {

std::filesystem::path HostPath(const std::filesystem::path& folder, const std::string& dosPath) {
  std::string p = dosPath;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  return folder / p;
}

}  // namespace

void VirtualPcTest::SetUp() {
  Boot(Options());
}

void VirtualPcTest::TearDown() {
  platform::host::Detach();
  dos_.reset();
  machine_.reset();
  root_.reset();
  folders_.clear();
}

void VirtualPcTest::Boot(const VirtualPcOptions& options) {
  TearDown();
  feed_.groups.clear();
  pc::MachineConfig config;
  config.adapter = options.adapter;
  config.enhancedKeyboard = options.enhancedKeyboard;
  config.logging = options.logging;
  config.cpu = options.cpu;
  config.mouse = options.mouse;
  machine_ = std::make_unique<pc::Machine>(config);
  if (const auto rom = TestVideoBios(options.adapter); !rom.empty()) {
    std::string why;
    if (!pc::LoadVideoRom(*machine_, rom, &why)) ADD_FAILURE() << why;
  }
  machine_->keyboard().SetFeed(&feed_);
  root_ = std::make_unique<test_files::ScratchFolder>("vpc");
  platform::host::NativeProcess process{0x2000, 0x2000};
  if (options.dos) {
    pc::DosConfig dosConfig;
    for (char d : options.drives) {
      auto folder = root_->path() / std::string(1, d);
      std::filesystem::create_directories(folder);
      folders_[d] = folder;
      pc::DriveConfig drive;
      drive.letter = d;
      drive.folders = {folder};
      drive.removable = options.removable.find(d) != std::string::npos;
      drive.readOnly = options.readOnly.find(d) != std::string::npos;
      for (const auto& [letter, bytes] : options.freeBytes) {
        if (letter == d) drive.freeBytes = bytes;
      }
      dosConfig.drives.push_back(drive);
    }
    dosConfig.environment = options.environment;
    if (!options.drives.empty()) dosConfig.currentDrive = options.drives[0];
    dos_ = std::make_unique<pc::Dos>(*machine_, dosConfig);
    auto native = dos_->CreateNativeProcess();
    process = {native.psp, native.psp};
  }
  platform::host::Attach(machine_.get(), process);
  machine_->ClearLogs();
}

std::filesystem::path VirtualPcTest::Folder(char drive) const {
  return folders_.at(drive);
}

void VirtualPcTest::WriteFile(char drive, const std::string& path, std::string_view contents) {
  auto file = HostPath(Folder(drive), path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(contents.data(), std::streamsize(contents.size()));
}

std::string VirtualPcTest::ReadFile(char drive, const std::string& path) const {
  std::ifstream in(HostPath(Folder(drive), path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void VirtualPcTest::QueueKeys(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) feed_.groups.push_back({{pc::KeyStroke::Kind::kKey, k, 0}});
}

void VirtualPcTest::QueueScript(std::string_view script) {
  std::string error;
  auto groups = pc::ParseKeyScript(script, &error);
  ASSERT_TRUE(groups) << error;
  for (auto& g : *groups) feed_.groups.push_back(std::move(g));
}

std::vector<pc::InterruptRecord> VirtualPcTest::Interrupts(int number) const {
  std::vector<pc::InterruptRecord> out;
  for (const auto& r : machine_->interruptLog()) {
    if (number < 0 || r.number == number) out.push_back(r);
  }
  return out;
}

bool VirtualPcTest::QueueFeed::OnWait(pc::Machine& machine, bool) {
  if (groups.empty()) return false;
  pc::KeyGroup group = std::move(groups.front());
  groups.pop_front();
  for (const auto& s : group) pc::DeliverKeyStroke(machine, s);
  return true;
}
