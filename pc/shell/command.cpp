#include "pc/shell/command.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/shell/copy.h"

namespace pc {

namespace {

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

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if ((c == ' ' || c == '\t') && !quoted) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The device a redirection names, on any path, without its extension; "" for a file.
std::string DeviceOf(std::string target) {
  target = Upper(Trim(target));
  if (!target.empty() && target.back() == ':') target.pop_back();
  size_t cut = target.find_last_of("\\/:");
  if (cut != std::string::npos) target = target.substr(cut + 1);
  return IsDeviceName(target) ? target.substr(0, target.find('.')) : std::string();
}

}  // namespace

int RunCommandProcessor(Dos& dos, const std::string& tail) {
  Machine& m = dos.machine();
  std::string text = Trim(tail);
  std::string upper = Upper(text);
  if (upper.compare(0, 2, "/C") != 0) {
    m.LogEvent("exec: " + text);
    dos.ConsoleWrite("dospc command processor: only /C <command> is supported\r\n");
    return 1;
  }
  std::string command = Trim(text.substr(2));
  m.LogEvent("exec: " + command);

  // Output redirection: >target or >>target anywhere on the line.
  std::string line;
  std::string target;
  bool append = false;
  for (size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (c == '<' || c == '|') {
      dos.ConsoleWrite(std::string("dospc command processor: ") +
                       (c == '<' ? "input redirection" : "pipes") + " not supported\r\n");
      return 1;
    }
    if (c == '>') {
      append = i + 1 < command.size() && command[i + 1] == '>';
      size_t j = i + (append ? 2 : 1);
      while (j < command.size() && command[j] == ' ') ++j;
      size_t end = command.find_first_of(" \t<>|", j);
      if (end == std::string::npos) end = command.size();
      target = command.substr(j, end - j);
      i = end - 1;
      continue;
    }
    line += c;
  }
  std::string output;
  int status = 1;
  std::vector<std::string> words = Words(line);
  if (words.empty()) {
    status = 0;
  } else if (Upper(words[0]) == "COPY") {
    status = RunCopy(dos, std::vector<std::string>(words.begin() + 1, words.end()), &output);
  } else {
    output = "dospc command processor: '" + words[0] + "' is not supported (it runs only COPY)\r\n";
  }
  // CON is the screen; NUL and the devices that print or send, which this PC has not, take the
  // output and keep nothing.
  std::string device = DeviceOf(target);
  if (target.empty() || device == "CON") {
    dos.ConsoleWrite(output);
  } else if (device.empty()) {
    if (!WriteRedirected(dos, target, output, append)) {
      dos.ConsoleWrite("dospc command processor: cannot write " + target + "\r\n");
      return 1;
    }
  }
  return status;
}

}  // namespace pc
