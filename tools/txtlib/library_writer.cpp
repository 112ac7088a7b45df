#include "library_writer.h"

namespace txtlib {

Library BuildLibrary(const std::vector<NamedText>& texts) {
  Library library;
  for (const NamedText& text : texts) {
    library.designators.push_back(static_cast<std::int32_t>(library.bytes.size()));
    const std::size_t length = text.text.size() + 1;  // the NUL counts
    library.bytes.push_back(static_cast<char>(length & 0xFF));
    library.bytes.push_back(static_cast<char>((length >> 8) & 0xFF));
    library.bytes.append(text.text);
    library.bytes.push_back('\0');
  }
  return library;
}

std::string BuildHeader(const std::vector<NamedText>& texts, const Library& library,
                        std::string_view sourceName, std::string_view nameSpace) {
  std::string header;
  header += "// Text designators of the library built from " + std::string(sourceName) +
            " by txtlib. Do not edit: rebuild it.\n";
  header += "#pragma once\n\n#include <stdint.h>\n\n";
  if (!nameSpace.empty()) header += "namespace " + std::string(nameSpace) + " {\n\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    header += "inline constexpr int32_t " + texts[i].name + " = " +
              std::to_string(library.designators[i]) + ";\n";
  }
  if (!nameSpace.empty()) header += "\n}  // namespace " + std::string(nameSpace) + "\n";
  return header;
}

}  // namespace txtlib
