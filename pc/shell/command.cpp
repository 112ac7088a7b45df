#include "pc/shell/command.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/shell/builtins.h"
#include "pc/shell/copy.h"
#include "pc/shell/dos_client.h"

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

// Internal commands of COMMAND.COM that this one does not run: named plainly when asked for.
constexpr const char* kUnsupported[] = {
    "BREAK", "CALL",  "CHCP", "CLS",      "CTTY",   "DATE",  "ECHO",   "FOR",
    "GOTO",  "IF",    "LH",   "LOADHIGH", "PATH",   "PAUSE", "PROMPT", "REM",
    "SET",   "SHIFT", "TIME", "TRUENAME", "VERIFY", "VOL",
};

constexpr char kRuns[] = "COPY, DIR, TYPE, DEL, MD, CD, REN, VER, EXIT and .COM/.EXE programs";

// A program named by a command: NAME as given, or NAME.COM then NAME.EXE.
std::optional<std::string> FindProgram(DosClient& client, const std::string& name) {
  auto exists = [&](const std::string& n) {
    uint16_t error = 0;
    return !client.Find(n, 0, &error).empty();
  };
  std::string upper = Upper(name);
  size_t base = upper.find_last_of("\\:");
  bool hasExtension =
      upper.find('.', base == std::string::npos ? 0 : base + 1) != std::string::npos;
  if (hasExtension) {
    bool program = upper.size() > 4 && (upper.compare(upper.size() - 4, 4, ".COM") == 0 ||
                                        upper.compare(upper.size() - 4, 4, ".EXE") == 0);
    if (program && exists(name)) return name;
    return std::nullopt;
  }
  for (const char* ext : {".COM", ".EXE"}) {
    if (exists(name + ext)) return name + ext;
  }
  return std::nullopt;
}

// The program a command names, here or, for a bare name, in a folder of PATH.
std::optional<std::string> FindOnPath(Dos& dos, DosClient& client, const std::string& name) {
  if (auto here = FindProgram(client, name)) return here;
  if (name.find_first_of("\\:") != std::string::npos) return std::nullopt;
  for (const auto& [variable, value] : dos.environment()) {
    if (variable != "PATH") continue;
    std::stringstream folders(value);
    std::string folder;
    while (std::getline(folders, folder, ';')) {
      if (folder.empty()) continue;
      if (folder.back() != '\\') folder += '\\';
      if (auto there = FindProgram(client, folder + name)) return there;
    }
  }
  return std::nullopt;
}

// One command line: output redirection, then COPY, a built-in or a program. EXIT sets `exit`.
int RunLine(Dos& dos, DosClient& client, const std::string& command, bool* exit) {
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
  std::vector<std::string> args(words.empty() ? words.begin() : words.begin() + 1, words.end());
  std::string name = words.empty() ? std::string() : Upper(words[0]);
  if (words.empty()) {
    status = 0;
  } else if (name == "EXIT") {
    *exit = true;
    status = 0;
  } else if (name == "COPY") {
    status = RunCopy(dos, args, &output);
  } else if (RunBuiltin(client, name, args, &output, &status)) {
  } else if (std::find(std::begin(kUnsupported), std::end(kUnsupported), name) !=
             std::end(kUnsupported)) {
    output =
        "dospc command processor: '" + words[0] + "' is not supported (it runs " + kRuns + ")\r\n";
  } else if (auto program = FindOnPath(dos, client, words[0])) {
    if (!target.empty()) {
      dos.ConsoleWrite(
          "dospc command processor: redirecting a program's output is not supported\r\n");
      return 1;
    }
    size_t at = Trim(line).find(words[0]) + words[0].size();
    std::string tail = Trim(line).substr(std::min(at, Trim(line).size()));
    uint16_t error = 0;
    auto code = client.Exec(*program, tail, &error);
    if (!code) {
      dos.ConsoleWrite(error == dos_error::kNoMemory ? "Not enough memory\r\n"
                                                     : "Bad command or file name\r\n");
      return 1;
    }
    return *code;
  } else {
    output = "Bad command or file name\r\n";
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

// The prompt: the current directory and ">", a line at a time, until EXIT.
int Prompt(Dos& dos, DosClient& client) {
  Machine& m = dos.machine();
  dos.ConsoleWrite("\r\ndospc command processor: " + std::string(kRuns) + ".\r\n");
  int status = 0;
  for (;;) {
    dos.ConsoleWrite("\r\n" + client.CurrentDirectory('\0').value_or("?") + ">");
    auto line = client.ReadLine();
    if (!line || m.stopped()) return status;
    dos.ConsoleWrite("\n");
    std::string command = Trim(*line);
    if (command.empty()) continue;
    m.LogEvent("exec: " + command);
    bool exit = false;
    status = RunLine(dos, client, command, &exit);
    if (exit || m.stopped()) return status;
  }
}

}  // namespace

int RunCommandProcessor(Dos& dos, const std::string& tail) {
  Machine& m = dos.machine();
  std::string text = Trim(tail);
  std::string upper = Upper(text);
  DosClient client(dos);
  if (!client.ok()) {
    m.LogEvent("exec: " + text);
    dos.ConsoleWrite("Not enough memory\r\n");
    return 1;
  }
  if (text.empty()) return Prompt(dos, client);
  if (upper.compare(0, 2, "/C") != 0) {
    m.LogEvent("exec: " + text);
    dos.ConsoleWrite("dospc command processor: it takes /C <command>, or nothing for a prompt\r\n");
    return 1;
  }
  std::string command = Trim(text.substr(2));
  m.LogEvent("exec: " + command);
  bool exit = false;
  return RunLine(dos, client, command, &exit);
}

}  // namespace pc
