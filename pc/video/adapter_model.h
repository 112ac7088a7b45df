// The display adapters a machine can have, and the display each drives.
#pragma once

#include <optional>
#include <string_view>

namespace pc {

enum class Adapter { kMda, kCga, kEga, kVga, kEgaMono, kVgaMono };
std::optional<Adapter> ParseAdapter(std::string_view name);
const char* AdapterName(Adapter adapter);
bool IsMonochromeDisplay(Adapter adapter);  // mda, ega-mono, vga-mono
inline bool IsEgaClass(Adapter a) {
  return a != Adapter::kMda && a != Adapter::kCga;
}
inline bool IsVgaClass(Adapter a) {
  return a == Adapter::kVga || a == Adapter::kVgaMono;
}

}  // namespace pc
