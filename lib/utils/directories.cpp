// The current directory: changing it, and reading it for the current drive or another one.
#include "dos_calls.h"
#include "files.h"

namespace {

// "X:\" and the current directory of `drive` (0 the current one, 1 for A); false when DOS does
// not know the drive.
bool WriteDirectory(unsigned char letter, uint8_t drive, unsigned char* to) {
  to[0] = letter;
  to[1] = ':';
  to[2] = '\\';
  to[3] = '\0';
  return utils_dos::CurrentDirectory(drive, to + 3);
}

}  // namespace

int16_t ChangeDirectory(unsigned char* OldDirectory) {
  const char* name = reinterpret_cast<const char*>(OldDirectory);
  platform::NearBuffer path(name, static_cast<uint16_t>(strlen(name) + 1));
  platform::Registers regs{};
  regs.ax = 0x3B00;
  regs.ds = path.segment();
  regs.dx = path.offset();
  return utils_dos::Call(regs) ? 0 : -1;
}

void GetDirectory(unsigned char* Directory) {
  WriteDirectory(static_cast<unsigned char>('A' + utils_dos::CurrentDrive()), 0, Directory);
}

void GetDrivesHomeDirectory(unsigned char* Directory, unsigned char* DrivesHomeDirectory) {
  GetDirectory(DrivesHomeDirectory);
  if (Directory[0] == '\0' || Directory[1] != ':' || Directory[0] == DrivesHomeDirectory[0]) {
    return;
  }
  unsigned char letter = Directory[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 'a' + 'A');
  // Asking DOS for that drive's directory by number changes no current drive or directory. A
  // drive DOS does not know must not come back looking like its root.
  bool known = letter >= 'A' && letter <= 'Z' &&
               WriteDirectory(letter, static_cast<uint8_t>(letter - 'A' + 1), DrivesHomeDirectory);
  if (!known) DrivesHomeDirectory[0] = '\0';
}
