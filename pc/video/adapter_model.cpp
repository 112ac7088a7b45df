/*
 * Maps adapters to their text names and back, and tells which drive a monochrome display. The two
 * name functions are exact inverses, so a new adapter needs the same spelling in both.
 */
#include "pc/video/adapter_model.h"

namespace pc {

std::optional<Adapter> ParseAdapter(std::string_view name) {
  // Matching is exact and case-sensitive; other names give nullopt.
  if (name == "mda") return Adapter::kMda;
  if (name == "cga") return Adapter::kCga;
  if (name == "ega") return Adapter::kEga;
  if (name == "vga") return Adapter::kVga;
  if (name == "ega-mono") return Adapter::kEgaMono;
  if (name == "vga-mono") return Adapter::kVgaMono;
  return std::nullopt;
}

const char* AdapterName(Adapter adapter) {
  switch (adapter) {
    case Adapter::kMda:
      return "mda";
    case Adapter::kCga:
      return "cga";
    case Adapter::kEga:
      return "ega";
    case Adapter::kVga:
      return "vga";
    case Adapter::kEgaMono:
      return "ega-mono";
    case Adapter::kVgaMono:
      return "vga-mono";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

bool IsMonochromeDisplay(Adapter adapter) {
  return adapter == Adapter::kMda || adapter == Adapter::kEgaMono || adapter == Adapter::kVgaMono;
}

}  // namespace pc
