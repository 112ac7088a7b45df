// The video BIOS the tests run over: the VGA option ROM named by TORVANE_TEST_VIDEO_BIOS (the
// test command runs the screen, installer and fastvideo tests once more with SeaBIOS's), or
// dospc's own INT 10h when it is unset. Only a VGA machine takes the ROM.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "pc/machine.h"

inline std::filesystem::path TestVideoBios(pc::Adapter adapter = pc::Adapter::kVga) {
  const char* rom = std::getenv("TORVANE_TEST_VIDEO_BIOS");
  if (rom == nullptr || *rom == '\0' || adapter != pc::Adapter::kVga) return {};
  return rom;
}
