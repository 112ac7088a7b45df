#include "pc/shell/line.h"

#include <algorithm>
#include <cctype>

namespace pc {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return s;
}

std::string ExpandBatchLine(
    const std::string& line, const std::function<std::string(int)>& argument,
    const std::function<std::optional<std::string>(const std::string&)>& variable) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a % at the end stands for nothing
    char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '0' && next <= '9') {
      out += argument(next - '0');
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) break;
      std::string name = Upper(line.substr(i + 1, close - i - 1));
      out += variable(name).value_or("");
      i = close;
    }
  }
  return out;
}

std::optional<std::vector<Stage>> ParsePipeline(const std::string& line, std::string* error) {
  std::vector<Stage> stages(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>' && c != '|')) {
      stages.back().command += c;
      continue;
    }
    if (c == '|') {
      if (Trim(stages.back().command).empty()) {
        *error = "Syntax error";
        return std::nullopt;
      }
      stages.emplace_back();
      continue;
    }
    bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
    size_t j = i + (append ? 2 : 1);
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    size_t end = line.find_first_of(" \t<>|", j);
    if (end == std::string::npos) end = line.size();
    std::string target = line.substr(j, end - j);
    if (target.empty()) {
      *error = "Syntax error";
      return std::nullopt;
    }
    if (c == '<') {
      stages.back().input = target;
    } else {
      stages.back().output = target;
      stages.back().append = append;
    }
    i = end - 1;
  }
  if (stages.size() > 1 && Trim(stages.back().command).empty()) {
    *error = "Syntax error";
    return std::nullopt;
  }
  // Only the blanks before a command go: ECHO keeps those before a redirection, as on DOS.
  for (auto& s : stages) s.command.erase(0, s.command.find_first_not_of(" \t"));
  return stages;
}

std::pair<std::string, std::string> SplitCommand(
    const std::string& line, const std::function<bool(const std::string&)>& isInternal) {
  std::string text = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
  size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters]))) {
    ++letters;
  }
  if (letters > 0 && letters < text.size()) {
    char after = text[letters];
    std::string name = Upper(text.substr(0, letters));
    if ((after == '.' || after == '\\' || after == '/' || after == '+' || after == ';' ||
         after == ',' || after == '=') &&
        isInternal(name)) {
      return {name, text.substr(letters)};
    }
  }
  size_t end = text.find_first_of(" \t");
  if (end == std::string::npos) return {Upper(text), ""};
  return {Upper(text.substr(0, end)), text.substr(end)};
}

std::vector<std::string> Words(const std::string& text, std::string_view blanks, bool keepQuotes) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      if (!keepQuotes) continue;
    }
    if (!quoted && blanks.find(c) != std::string_view::npos) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

std::vector<std::string> BatchArguments(const std::string& tail) {
  return Words(tail, " \t,;=", true);
}

}  // namespace pc
