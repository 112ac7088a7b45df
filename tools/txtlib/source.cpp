// Parsing the source of named texts. Name lines begin with '@'; everything else is text, kept
// byte for byte, except that the line ending before the next name line ends the text.
#include "source.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace txtlib {
namespace {

constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Empty when `name` can name a designator in C++, else why not.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "a name line needs a name after '@'";
  if (!IsIdentifierStart(name[0]) || !std::all_of(name.begin(), name.end(), IsIdentifierChar)) {
    return "the name '" + std::string(name) +
           "' is not an identifier (letters, digits and '_', not starting with a digit)";
  }
  if (std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords)) {
    return "the name '" + std::string(name) + "' is a C++ keyword";
  }
  return {};
}

std::string_view TrimLineEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool IsBlank(std::string_view s) {
  return TrimLineEnd(s).empty();
}

struct Line {
  std::string_view body;    // without its line ending
  std::string_view ending;  // "\n", "\r\n" or empty at the end of the source
};

std::vector<Line> SplitLines(std::string_view source) {
  std::vector<Line> lines;
  while (!source.empty()) {
    const std::size_t feed = source.find('\n');
    if (feed == std::string_view::npos) {
      lines.push_back({source, {}});
      break;
    }
    std::size_t bodyEnd = feed;
    if (bodyEnd > 0 && source[bodyEnd - 1] == '\r') --bodyEnd;
    lines.push_back({source.substr(0, bodyEnd), source.substr(bodyEnd, feed + 1 - bodyEnd)});
    source.remove_prefix(feed + 1);
  }
  return lines;
}

}  // namespace

std::variant<std::vector<NamedText>, SourceError> ParseSource(std::string_view source) {
  std::vector<NamedText> texts;
  std::map<std::string, int, std::less<>> nameLines;
  const std::vector<Line> lines = SplitLines(source);
  std::string_view pendingEnding;  // the previous text line's ending, kept if more text follows
  bool firstLineOfText = false;

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    std::string_view body = lines[i].body;
    const bool nameLine = !body.empty() && body[0] == '@' && !(body.size() > 1 && body[1] == '@');
    if (nameLine) {
      const std::string_view name = TrimLineEnd(body.substr(1));
      if (std::string problem = NameProblem(name); !problem.empty())
        return SourceError{number, problem};
      if (auto seen = nameLines.find(name); seen != nameLines.end()) {
        return SourceError{number, "the name '" + std::string(name) + "' is already used on line " +
                                       std::to_string(seen->second)};
      }
      nameLines.emplace(std::string(name), number);
      texts.push_back({std::string(name), number, {}});
      firstLineOfText = true;
      pendingEnding = {};
      continue;
    }
    if (texts.empty()) {
      if (IsBlank(body) || body[0] == '#') continue;
      return SourceError{number, "text before the first name line (a name line is '@Name')"};
    }
    if (body.find('\0') != std::string_view::npos) {
      return SourceError{number, "a text cannot hold a NUL byte"};
    }
    if (body.size() > 1 && body[0] == '@') body.remove_prefix(1);  // "@@" stands for "@"
    NamedText& text = texts.back();
    if (!firstLineOfText) text.text.append(pendingEnding);
    text.text.append(body);
    firstLineOfText = false;
    pendingEnding = lines[i].ending;
    if (text.text.size() > kMaxTextLength) {
      return SourceError{text.line, "the text '" + text.name + "' is longer than " +
                                        std::to_string(kMaxTextLength) + " bytes"};
    }
  }
  return texts;
}

}  // namespace txtlib
