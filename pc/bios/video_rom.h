// A real VGA option ROM in place of dospc's own INT 10h: loaded at C000h, checked as a BIOS
// checks an option ROM, and started as a BIOS starts it (a far call to C000:0003), after which
// the BIOS sets mode 3 through it. The VGA registers it programs answer from VgaRegisters.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace pc {

class Machine;
class VgaRegisters;

inline constexpr uint16_t kVideoRomSegment = 0xC000;
inline constexpr uint16_t kOptionRomEntry = 0x0003;

// False with a one-line reason when the file is missing, no option ROM (55h AAh, a length that
// covers the file's code, bytes that add up to 0 modulo 256), the machine's adapter is not a
// colour VGA, or the ROM does not take INT 10h when started.
bool LoadVideoRom(Machine& machine, const std::filesystem::path& rom, std::string* error);

}  // namespace pc
