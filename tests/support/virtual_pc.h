// A fresh virtual PC per test, attached to the host seam, with the views of the machine that
// tests assert on: cells, the interrupt log, ports, the interrupt flag, snow and keys.
//
//   class MyTest : public VirtualPcTest {};          // VGA, drive C: mapped, DOS running
//   TEST_F(MyTest, X) { Boot({.adapter = pc::Adapter::kCga}); ... }
//
// Keys queued with QueueKeys/QueueScript arrive as the key script of dospc delivers them: one at
// a time when the program waits with the buffer empty. A program that waits when the queue is
// empty stops the machine; Interrupt then throws platform::host::MachineStopped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/dos/dos.h"
#include "pc/keys/key_script.h"
#include "pc/machine.h"
#include "platform/host/host.h"
#include "test_files.h"

struct VirtualPcOptions {
  pc::Adapter adapter = pc::Adapter::kVga;
  bool enhancedKeyboard = true;
  bool logging = true;
  bool dos = true;           // DOS services and a native process with PSP and environment
  std::string drives = "C";  // drives mapped to fresh temporary folders
  std::string removable;     // of those, the ones that are diskette drives
  std::string readOnly;      // of those, the ones programs cannot change
  std::vector<std::pair<char, uint64_t>> freeBytes;  // drives with a free-space limit
  std::vector<std::pair<std::string, std::string>> environment = {{"COMSPEC", "Z:\\COMMAND.COM"},
                                                                  {"PATH", "C:\\"}};
  pc::CpuModel cpu = pc::CpuModel::k386;
  bool mouse = true;  // a mouse driver on INT 33h

  // The BIOS and the devices alone: no DOS, no drives (for tests of the hardware).
  static VirtualPcOptions BiosOnly() {
    VirtualPcOptions o;
    o.dos = false;
    o.drives = "";
    return o;
  }
};

class VirtualPcTest : public ::testing::Test {
 protected:
  // Options of the machine SetUp boots; override to change them for a whole fixture.
  virtual VirtualPcOptions Options() const { return {}; }
  void SetUp() override;
  void TearDown() override;

  // Throws away the machine and boots a fresh one.
  void Boot(const VirtualPcOptions& options);

  pc::Machine& machine() { return *machine_; }
  pc::Dos& dos() { return *dos_; }
  // Host folder behind a mapped drive.
  std::filesystem::path Folder(char drive) const;
  // Writes a file under a mapped drive's folder (creating folders), by DOS path "DIR\\NAME".
  void WriteFile(char drive, const std::string& path, std::string_view contents);
  std::string ReadFile(char drive, const std::string& path) const;

  // Keys: BIOS words (scan code high, character low), or a key script ("ab<Enter>").
  void QueueKeys(std::initializer_list<uint16_t> keys);
  void QueueScript(std::string_view script);
  size_t KeysLeft() const { return feed_.groups.size(); }

  // Views.
  pc::Cell CellAt(int row, int column) const { return machine_->display().CellAt(row, column); }
  std::string RowText(int row) const { return machine_->display().RowText(row); }
  // Interrupts through the table since the last ForgetLogs, optionally only one number.
  std::vector<pc::InterruptRecord> Interrupts(int number = -1) const;
  void ForgetLogs() { machine_->ClearLogs(); }

 private:
  struct QueueFeed : pc::KeyFeed {
    std::deque<pc::KeyGroup> groups;
    bool OnWait(pc::Machine& machine, bool blocking) override;
  };
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<pc::Dos> dos_;
  QueueFeed feed_;
  std::unique_ptr<test_files::ScratchFolder> root_;
  std::map<char, std::filesystem::path> folders_;
};
