// Turning parsed texts into the library file and a header of designators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source.h"

namespace txtlib {

struct Library {
  std::string bytes;                      // the library file
  std::vector<std::int32_t> designators;  // one per text, in source order
};

// Records in source order from offset 0: a 16-bit little-endian length, then the text and a NUL.
Library BuildLibrary(const std::vector<NamedText>& texts);

// A C++ header with one constexpr designator per text, inside `nameSpace` unless it is empty.
// `sourceName` only goes into the header's first comment.
std::string BuildHeader(const std::vector<NamedText>& texts, const Library& library,
                        std::string_view sourceName, std::string_view nameSpace);

}  // namespace txtlib
