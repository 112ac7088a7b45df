// A fresh virtual PC with drives C: and D: for the file, directory and country operations, and
// the few DOS calls the tests make themselves to set up and to look behind the library.
#pragma once

#include <cstdint>
#include <string>

#include "layouts/flags.h"
#include "lib/tui.h"
#include "pc/dos/dos.h"
#include "platform/seam.h"
#include "virtual_pc.h"

// The library takes unsigned characters; tests write plain literals.
inline unsigned char* U(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

struct DosResult {
  bool ok;
  platform::Registers regs;
};

inline DosResult CallDos(platform::Registers regs) {
  bool ok = (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
  return {ok, regs};
}

class UtilsTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions options;
    options.drives = "CD";
    options.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}};
    return options;
  }

  // The current directory of `drive` ('C'), as DOS gives it (no leading backslash).
  static std::string DirectoryOf(char drive) {
    char path[64] = {};
    {
      platform::NearBuffer buffer(path, sizeof path, true);
      platform::Registers regs{};
      regs.ax = 0x4700;
      regs.dx = static_cast<uint16_t>(drive - 'A' + 1);
      regs.ds = buffer.segment();
      regs.si = buffer.offset();
      platform::Interrupt(0x21, regs);
    }  // copied back here
    return path;
  }
  static char CurrentDrive() {
    platform::Registers regs{};
    regs.ax = 0x1900;
    return static_cast<char>('A' + (CallDos(regs).regs.ax & 0xFF));
  }
  static bool Cd(std::string path) { return ChangeDirectory(U(path)) == 0; }

  // Creates a file through DOS with the given attributes (function 3Ch), so that hidden and
  // system files are made the way a DOS program makes them.
  static bool MakeDosFile(const std::string& name, uint16_t attributes) {
    platform::Registers regs{};
    {
      platform::NearBuffer path(name.c_str(), static_cast<uint16_t>(name.size() + 1));
      regs.ax = 0x3C00;
      regs.cx = attributes;
      regs.ds = path.segment();
      regs.dx = path.offset();
      DosResult made = CallDos(regs);
      if (!made.ok) return false;
      regs = {};
      regs.ax = 0x3E00;
      regs.bx = made.regs.ax;
    }
    return CallDos(regs).ok;
  }
  // The attributes of a file (function 4300h), or -1 when it is not there.
  static int Attributes(const std::string& name) {
    platform::NearBuffer path(name.c_str(), static_cast<uint16_t>(name.size() + 1));
    platform::Registers regs{};
    regs.ax = 0x4300;
    regs.ds = path.segment();
    regs.dx = path.offset();
    DosResult r = CallDos(regs);
    return r.ok ? r.regs.cx : -1;
  }
  bool Exists(char drive, const std::string& path) const {
    return std::filesystem::exists(Folder(drive) / path);
  }

  // The disk transfer area as DOS reports it (function 2Fh).
  static std::pair<uint16_t, uint16_t> DiskArea() {
    platform::Registers regs{};
    regs.ax = 0x2F00;
    DosResult r = CallDos(regs);
    return {r.regs.es, r.regs.bx};
  }
};
