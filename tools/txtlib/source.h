// The source of a text library: named texts, parsed into records in source order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace txtlib {

struct NamedText {
  std::string name;
  int line;          // of the name line
  std::string text;  // without the final NUL, which the library record adds
};

struct SourceError {
  int line;
  std::string reason;
};

// Longest text a record can hold: its length word is signed 16-bit and counts the NUL.
inline constexpr std::size_t kMaxTextLength = 32766;

std::variant<std::vector<NamedText>, SourceError> ParseSource(std::string_view source);

}  // namespace txtlib
