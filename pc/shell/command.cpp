#include "pc/shell/command.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/dos/dos.h"
#include "pc/shell/builtins.h"
#include "pc/shell/copy.h"
#include "pc/shell/dos_client.h"
#include "pc/shell/line.h"

namespace pc {

namespace {

// Internal commands of COMMAND.COM that this one does not run: named plainly when asked for.
constexpr const char* kUnsupported[] = {
    "BREAK", "CHCP", "CTTY", "DATE", "LH", "LOADHIGH", "TIME", "TRUENAME", "VERIFY", "VOL",
};

// The internal commands it runs, besides a drive change.
constexpr const char* kInternal[] = {
    "CALL", "CD",     "CHDIR", "CLS",   "COPY",  "DEL",   "DIR",  "ECHO",  "ERASE",  "EXIT",
    "FOR",  "GOTO",   "IF",    "MD",    "MKDIR", "MOVE",  "PATH", "PAUSE", "PROMPT", "RD",
    "REM",  "RENAME", "REN",   "RMDIR", "SET",   "SHIFT", "TYPE", "VER",
};

// Programs of MS-DOS 5 (not commands of its command processor) that dospc has no copy of: named
// when asked for, so that a user knows what is missing. MORE and HELP have stand-ins.
constexpr const char* kDosPrograms[] = {
    "APPEND",   "ATTRIB",   "BACKUP", "CHKDSK", "COMP",     "DEBUG",    "DISKCOMP", "DISKCOPY",
    "DOSKEY",   "DOSSHELL", "EDIT",   "EDLIN",  "EMM386",   "EXE2BIN",  "EXPAND",   "FASTOPEN",
    "FC",       "FDISK",    "FIND",   "FORMAT", "GRAFTABL", "GRAPHICS", "JOIN",     "KEYB",
    "LABEL",    "MEM",      "MIRROR", "MODE",   "NLSFUNC",  "PRINT",    "QBASIC",   "RECOVER",
    "REPLACE",  "RESTORE",  "SETVER", "SHARE",  "SORT",     "SUBST",    "SYS",      "TREE",
    "UNDELETE", "UNFORMAT", "XCOPY",
};

constexpr char kRuns[] =
    "batch files, the internal commands but BREAK, CHCP, CTTY, DATE, TIME, VERIFY and VOL, "
    "redirection and pipes, and .COM/.EXE/.BAT programs";

// How deep CALL may nest batch files; an endless CALL ends here rather than taking memory.
constexpr size_t kMaxBatchDepth = 32;
// The largest batch file read.
constexpr size_t kMaxBatchFile = 1u << 20;
// The screen MORE fills before it asks, and the most input it takes.
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr size_t kMaxMoreInput = 1u << 20;
// A batch line counts as this many instructions toward the run's limit: a batch file that loops
// without running a program ends where a program would.
constexpr uint64_t kInstructionsPerLine = 1000;

bool IsIn(const std::string& name, const auto& list) {
  return std::find_if(std::begin(list), std::end(list), [&](const char* n) { return name == n; }) !=
         std::end(list);
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("?*") != std::string::npos;
}

// A running batch file: its lines, where the next one starts, its arguments.
struct Batch {
  std::string path;
  std::string text;
  size_t next = 0;
  std::vector<std::string> args;  // %0, %1, ...
  size_t shift = 0;
};

class Shell {
 public:
  Shell(Dos& dos, DosClient& client) : dos_(dos), m_(dos.machine()), client_(client) {
    for (const auto& s : client_.EnvironmentStrings()) {
      size_t eq = s.find('=');
      if (eq != std::string::npos) env_.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
  }

  // One command line typed or given with /C.
  int Line(const std::string& line) {
    Execute(line);
    RunBatches(0);
    return status_;
  }

  int Prompt() {
    Out("\r\ndospc command processor: " + std::string(kRuns) + ".\r\n");
    for (;;) {
      Out("\r\n" + PromptText());
      auto line = client_.ReadLine();
      if (!line || m_.stopped()) return status_;
      Out("\n");
      std::string command = Trim(*line);
      if (command.empty()) continue;
      m_.LogEvent("exec: " + command);
      Line(command);
      if (exit_ || m_.stopped()) return status_;
    }
  }

 private:
  void Out(const std::string& text) {
    if (!text.empty()) client_.Write(1, text);
  }

  std::optional<std::string> Variable(const std::string& name) const {
    for (const auto& [n, v] : env_) {
      if (n == name) return v;
    }
    return std::nullopt;
  }

  void SetVariable(const std::string& name, const std::string& value) {
    std::erase_if(env_, [&](const auto& e) { return e.first == name; });
    if (!value.empty()) env_.emplace_back(name, value);
  }

  std::vector<std::string> EnvironmentStrings() const {
    std::vector<std::string> out;
    for (const auto& [n, v] : env_) out.push_back(n + "=" + v);
    return out;
  }

  std::string PromptText() {
    std::string p = Variable("PROMPT").value_or("$P$G");
    std::string out;
    for (size_t i = 0; i < p.size(); ++i) {
      if (p[i] != '$' || i + 1 >= p.size()) {
        out += p[i];
        continue;
      }
      char code = char(std::toupper(static_cast<unsigned char>(p[++i])));
      switch (code) {
        case 'P':
          out += client_.CurrentDirectory('\0').value_or("?");
          break;
        case 'N':
          out += client_.CurrentDrive();
          break;
        case 'G':
          out += '>';
          break;
        case 'L':
          out += '<';
          break;
        case 'B':
          out += '|';
          break;
        case 'Q':
          out += '=';
          break;
        case '$':
          out += '$';
          break;
        case 'H':
          out += '\b';
          break;
        case 'E':
          out += '\x1B';
          break;
        case '_':
          out += "\r\n";
          break;
        case 'V':
          out += "dospc DOS Version 5.00";
          break;
        case 'D':
          out += DateText();
          break;
        case 'T':
          out += TimeText();
          break;
        default:
          break;  // other codes stand for nothing
      }
    }
    return out;
  }

  std::string DateText() {
    Regs r;
    r.ax = 0x2A00;
    m_.CallInterrupt(0x21, r);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char b[32];
    snprintf(b, sizeof b, "%s %02u-%02u-%04u", kDays[(r.ax & 0xFF) % 7], r.dx >> 8, r.dx & 0xFF,
             unsigned(r.cx));
    return b;
  }

  std::string TimeText() {
    Regs r;
    r.ax = 0x2C00;
    m_.CallInterrupt(0x21, r);
    char b[32];
    snprintf(b, sizeof b, "%2u:%02u:%02u.%02u", r.cx >> 8, r.cx & 0xFF, r.dx >> 8, r.dx & 0xFF);
    return b;
  }

  // ---- Programs and batch files by name: here, then in each folder of PATH.
  std::optional<std::string> FindProgram(const std::string& name) {
    auto exists = [&](const std::string& n) {
      uint16_t error = 0;
      return !client_.Find(n, 0, &error).empty();
    };
    std::string upper = Upper(name);
    size_t base = upper.find_last_of("\\:");
    if (HasWildcard(upper)) return std::nullopt;
    bool hasExtension =
        upper.find('.', base == std::string::npos ? 0 : base + 1) != std::string::npos;
    if (hasExtension) {
      for (const char* ext : {".COM", ".EXE", ".BAT"}) {
        if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ext) == 0 && exists(name)) {
          return name;
        }
      }
      return std::nullopt;
    }
    for (const char* ext : {".COM", ".EXE", ".BAT"}) {
      if (exists(name + ext)) return name + ext;
    }
    return std::nullopt;
  }

  std::optional<std::string> FindOnPath(const std::string& name) {
    if (auto here = FindProgram(name)) return here;
    if (name.find_first_of("\\:") != std::string::npos) return std::nullopt;
    std::stringstream folders(Variable("PATH").value_or(""));
    std::string folder;
    while (std::getline(folders, folder, ';')) {
      if (folder.empty()) continue;
      if (folder.back() != '\\') folder += '\\';
      if (auto there = FindProgram(folder + name)) return there;
    }
    return std::nullopt;
  }

  // ---- A command line: its pipe's stages, each with its redirections.
  void Execute(const std::string& text) {
    std::string line = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
    if (Trim(line).empty()) return;
    std::string why;
    auto stages = ParsePipeline(line, &why);
    if (!stages) {
      Out(why + "\r\n");
      status_ = 1;
      return;
    }
    if (stages->size() == 1 && (*stages)[0].input.empty() && (*stages)[0].output.empty()) {
      Command((*stages)[0].command);
      return;
    }
    // Pipes go through temporary files, one stage after the other, as DOS runs them.
    std::vector<std::string> temporaries;
    for (size_t i = 0; i < stages->size() && !m_.stopped(); ++i) {
      const Stage& s = (*stages)[i];
      std::string input = i > 0 ? temporaries.back() : s.input;
      std::string output = s.output;
      bool append = s.append;
      if (i + 1 < stages->size()) {
        output = TemporaryName(temporaries.size());
        append = false;
        temporaries.push_back(output);
      }
      if (!Redirected(s.command, input, output, append)) break;
    }
    for (const auto& t : temporaries) client_.Delete(t);
  }

  // Where a pipe's text waits between two stages: in TEMP, else the current drive's root.
  std::string TemporaryName(size_t n) {
    std::string folder = Variable("TEMP").value_or(Variable("TMP").value_or(""));
    uint16_t error = 0;
    if (folder.empty() || client_.Find(folder, 0x10, &error).empty()) {
      folder = std::string(1, client_.CurrentDrive()) + ":\\";
    }
    if (folder.back() != '\\') folder += '\\';
    return folder + "%PIPE" + std::to_string(n + 1) + ".$$$";
  }

  // Runs a command with handle 0 from `input` and handle 1 to `output` (each when not empty),
  // as the programs it starts inherit them. False when a redirection could not be made.
  bool Redirected(const std::string& command, const std::string& input, const std::string& output,
                  bool append) {
    struct Saved {
      uint16_t handle;
      uint16_t copy;
    };
    std::vector<Saved> saved;
    auto undo = [&] {
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        client_.ForceDuplicate(it->copy, it->handle);
        client_.Close(it->copy);
      }
      saved.clear();
    };
    auto redirect = [&](uint16_t handle, uint16_t file) {
      uint16_t copy = 0;
      if (client_.Duplicate(handle, &copy) != 0) {
        client_.Close(file);
        return false;
      }
      saved.push_back({handle, copy});
      client_.ForceDuplicate(file, handle);
      client_.Close(file);
      return true;
    };
    if (!input.empty()) {
      uint16_t file = 0;
      if (client_.Open(input, 0, &file) != 0 || !redirect(0, file)) {
        undo();
        Out("File not found - " + input + "\r\n");
        status_ = 1;
        return false;
      }
    }
    if (!output.empty()) {
      uint16_t file = 0;
      uint16_t e = append ? client_.Open(output, 1, &file) : 1;
      if (append && e == 0) {
        client_.SeekEnd(file);
      } else {
        e = client_.Create(output, &file);
      }
      if (e != 0 || !redirect(1, file)) {
        undo();
        Out(std::string(e == dos_error::kAccessDenied ? "Access denied" : "File creation error") +
            " - " + output + "\r\n");
        status_ = 1;
        return false;
      }
    }
    Command(command);
    undo();
    return true;
  }

  // ---- One command, redirections taken off.
  void Command(const std::string& text) {
    auto [name, rest] = SplitCommand(text, [](const std::string& n) { return IsIn(n, kInternal); });
    std::string tail = rest;
    if (!tail.empty() && tail[0] == ' ') tail.erase(0, 1);
    std::string output;
    int status = 0;
    status_ = 0;
    if (name.empty()) return;
    if (name == "REM") return;
    if (name == "EXIT") {
      // The processor ends with the status of the last program it ran.
      status_ = errorLevel_;
      exit_ = true;
      batches_.clear();
      return;
    }
    if (name == "ECHO") return Echo(rest);
    if (name == "SET") return Set(tail);
    if (name == "PATH") return Path(rest);
    if (name == "PROMPT") {
      SetVariable("PROMPT", Trim(tail));
      return;
    }
    if (name == "CLS") return Cls();
    if (name == "PAUSE") return Pause();
    if (name == "GOTO") return Goto(Trim(tail));
    if (name == "SHIFT") {
      if (!batches_.empty()) ++batches_.back().shift;
      return;
    }
    if (name == "IF") return If(tail);
    if (name == "FOR") return For(tail);
    if (name == "CALL") return Call(tail);
    if (name == "COPY") {
      status_ = RunCopy(dos_, client_, Words(tail), &output);
      Out(output);
      return;
    }
    if (name == "MOVE") {
      status_ = Move(Words(tail));
      return;
    }
    if (RunBuiltin(client_, name, Words(rest), &output, &status)) {
      status_ = status;
      if (name == "DIR" && Upper(rest).find("/P") != std::string::npos) {
        return Paged(output, kScreenRows - 2, [&] {
          Pause();
          return !m_.stopped();
        });
      }
      Out(output);
      return;
    }
    std::string word = Trim(text).substr(0, Trim(text).find_first_of(" \t"));
    if (IsIn(name, kUnsupported)) {
      Out("dospc command processor: '" + word + "' is not supported (it runs " + kRuns + ")\r\n");
      status_ = 1;
      return;
    }
    auto program = FindOnPath(word);
    if (!program) {
      // MS-DOS's MORE and HELP are programs; without one on PATH these stand in for them.
      if (name == "MORE") return More();
      if (name == "HELP") return Help();
      Out("Bad command or file name\r\n");
      if (IsIn(name, kDosPrograms)) {
        Out("dospc command processor: " + name +
            " is a program of MS-DOS, not of dospc (HELP lists what it runs)\r\n");
      } else if (name == "MOUNT" || name == "IMGMOUNT") {
        Out("dospc command processor: " + name +
            " is DOSBox's; dospc maps drives with --drive X=FOLDER\r\n");
      }
      status_ = 1;
      return;
    }
    if (Upper(*program).ends_with(".BAT")) return StartBatch(*program, word, tail, false);
    uint16_t error = 0;
    bool broken = false;
    std::string programTail = tail.empty() ? std::string() : " " + tail;
    auto env = EnvironmentStrings();
    auto code = client_.Exec(*program, programTail, &error, &env, &broken);
    if (!code) {
      Out(error == dos_error::kNoMemory ? "Not enough memory\r\n" : "Bad command or file name\r\n");
      status_ = 1;
      return;
    }
    status_ = *code;
    errorLevel_ = *code;
    if (broken) broken_ = true;
  }

  // Words as the file commands take them: double quotes join, and go.
  static std::vector<std::string> Words(const std::string& s) { return pc::Words(s, " \t", false); }

  void Echo(const std::string& rest) {
    std::string text = rest;
    if (!text.empty() && (text[0] == '.' || text[0] == '/' || text[0] == '+' || text[0] == '[')) {
      Out(text.substr(1) + "\r\n");
      return;
    }
    if (!text.empty()) text.erase(0, 1);  // the blank after ECHO
    std::string word = Upper(Trim(text));
    if (word.empty()) {
      Out(std::string("ECHO is ") + (echo_ ? "on" : "off") + "\r\n");
    } else if (word == "ON" || word == "OFF") {
      echo_ = word == "ON";
    } else {
      Out(text + "\r\n");
    }
  }

  void Set(const std::string& tail) {
    std::string text = Trim(tail);
    if (text.empty()) {
      for (const auto& s : EnvironmentStrings()) Out(s + "\r\n");
      return;
    }
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
      Out("Syntax error\r\n");
      status_ = 1;
      return;
    }
    SetVariable(Upper(Trim(text.substr(0, eq))), text.substr(eq + 1));
  }

  void Path(const std::string& rest) {
    std::string text = Trim(rest);
    if (!text.empty() && text[0] == '=') text = Trim(text.substr(1));
    if (text.empty()) {
      auto path = Variable("PATH");
      Out(path ? "PATH=" + *path + "\r\n" : "No Path\r\n");
    } else {
      SetVariable("PATH", text == ";" ? std::string() : Upper(text));
    }
  }

  void Cls() {
    Regs r;
    r.ax = 0x0600;
    r.bx = 0x0700;
    r.cx = 0;
    r.dx = 0x184F;
    m_.CallInterrupt(0x10, r);
    Regs c;
    c.ax = 0x0200;
    c.bx = 0;
    c.dx = 0;
    m_.CallInterrupt(0x10, c);
  }

  // `rows` rows of the screen at a time (a line wider than the screen takes more than one), and
  // `pause` between them; false from it ends the text there.
  void Paged(const std::string& text, int rows, const std::function<bool()>& pause) {
    int shown = 0;
    for (size_t at = 0; at < text.size() && !m_.stopped();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(at, end - at);
      size_t width = line.find_last_not_of("\r\n") + 1;
      int taken = std::max(1, int((width + kScreenColumns - 1) / kScreenColumns));
      if (shown > 0 && shown + taken > rows) {
        if (!pause()) return;
        shown = 0;
      }
      Out(line);
      shown += taken;
      at = end;
    }
  }

  // MORE: its input (handle 0: the pipe or the file given it, else what is typed up to a Ctrl-Z)
  // a screenful at a time, "-- More --" at the foot of each; the key that goes on is the
  // keyboard's own (INT 16h), as handle 0 is the text. Ctrl-C ends it.
  void More() {
    std::string text = client_.ReadText(0, kMaxMoreInput);
    if (!text.empty() && text.back() == '\x1A') text.pop_back();
    Paged(text, kScreenRows - 1, [&] {
      Out("-- More --");
      Regs r;
      r.ax = 0x0000;
      m_.CallInterrupt(0x16, r);
      Out("\r\n");
      return !m_.stopped() && uint8_t(r.ax) != 0x03;
    });
  }

  // HELP: the commands this processor runs and those it names as not run.
  void Help() {
    auto list = [](const auto& names) {
      std::string out;
      for (const char* n : names) out += std::string(out.empty() ? "" : " ") + n;
      return out;
    };
    Out("dospc command processor: " + std::string(kRuns) + ".\r\nCommands: " + list(kInternal) +
        " MORE HELP\r\nNot run: " + list(kUnsupported) + "\r\n");
  }

  // MOVE sources destination: renamed where they are on the same drive, copied and deleted
  // from another.
  int Move(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const auto& a : args) {
      if (a.size() < 2 || a[0] != '/') names.push_back(a);
    }
    if (names.size() != 2) {
      Out(names.size() < 2 ? "Required parameter missing\r\n" : "Too many parameters\r\n");
      return 1;
    }
    uint16_t error = 0;
    auto found = client_.Find(names[0], 0, &error);
    if (found.empty()) {
      Out("File not found - " + names[0] + "\r\n");
      return 1;
    }
    size_t cut = names[0].find_last_of("\\:");
    std::string from = cut == std::string::npos ? "" : names[0].substr(0, cut + 1);
    auto target = client_.Find(names[1], 0x10, &error);
    bool intoFolder = (target.size() == 1 && (target[0].attributes & 0x10)) ||
                      names[1].back() == '\\' || names[1].back() == ':';
    if (found.size() > 1 && !intoFolder) {
      Out("Cannot move multiple files to a single file\r\n");
      return 1;
    }
    int status = 0;
    for (const auto& f : found) {
      std::string source = from + f.name;
      std::string dest = names[1];
      if (intoFolder) dest += (dest.back() == '\\' || dest.back() == ':' ? "" : "\\") + f.name;
      uint16_t e = client_.Rename(source, dest);
      if (e == dos_error::kNotSameDevice) {
        std::string output;
        e = RunCopy(dos_, client_, {source, dest}, &output) == 0 ? client_.Delete(source) : 5;
      }
      if (e == 0) {
        Out(source + " => " + dest + " [ok]\r\n");
      } else {
        Out(source + " => " + dest + " [Unable to open destination]\r\n");
        status = 1;
      }
    }
    return status;
  }

  void Pause() {
    Out("Press any key to continue . . .");
    client_.ReadKey();
    Out("\r\n");
  }

  // ---- Batch files.
  void StartBatch(const std::string& path, const std::string& typed, const std::string& tail,
                  bool call) {
    Batch b;
    b.path = path;
    if (uint16_t e = client_.ReadFile(path, &b.text, kMaxBatchFile)) {
      Out(e == dos_error::kAccessDenied ? "Access denied - " + path + "\r\n"
                                        : "Batch file missing\r\n");
      status_ = 1;
      return;
    }
    b.args.push_back(typed);
    for (const auto& a : BatchArguments(tail)) b.args.push_back(a);
    if (!call && !batches_.empty()) {
      batches_.back() = std::move(b);  // a batch file run from another replaces it
      return;
    }
    if (batches_.size() >= kMaxBatchDepth) {
      Out("dospc command processor: batch files nested more than " +
          std::to_string(kMaxBatchDepth) + " deep\r\n");
      status_ = 1;
      batches_.clear();
      return;
    }
    if (batches_.empty()) echoAtStart_ = echo_;
    batches_.push_back(std::move(b));
    // CALL finishes the batch file it calls before the line that called goes on.
    if (call) RunBatches(batches_.size() - 1);
  }

  // Runs the batch files above `depth` until they end.
  void RunBatches(size_t depth) {
    while (batches_.size() > depth && !exit_ && !m_.stopped()) {
      // A turn for the host: the terminal's keys, Ctrl-F9, signals.
      m_.ServeHost();
      if (m_.stopped()) return;
      if (BreakSeen() && AskTerminate()) {
        batches_.clear();
        break;
      }
      ++lines_;
      uint64_t limit = m_.config().maxInstructions;
      if (limit != 0 && m_.instructions() + lines_ * kInstructionsPerLine > limit) {
        m_.RequestStop(Stop::kInstructionLimit, 126, "dospc: instruction limit reached");
        return;
      }
      Batch& b = batches_.back();
      if (b.next >= b.text.size()) {
        batches_.pop_back();
        continue;
      }
      size_t end = b.text.find('\n', b.next);
      if (end == std::string::npos) end = b.text.size();
      std::string raw = b.text.substr(b.next, end - b.next);
      b.next = end + 1;
      if (size_t eof = raw.find('\x1A'); eof != std::string::npos) {
        raw.resize(eof);
        b.next = b.text.size();
      }
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      BatchLine(raw);
    }
    if (batches_.empty()) echo_ = echoAtStart_;
  }

  void BatchLine(const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ':') return;
    Batch& b = batches_.back();
    line = ExpandBatchLine(
        line,
        [&](int n) {
          size_t i = size_t(n) + b.shift;
          return i < b.args.size() ? b.args[i] : std::string();
        },
        [&](const std::string& name) { return Variable(name); });
    bool quiet = !line.empty() && line[0] == '@';
    if (quiet) line = Trim(line.substr(1));
    if (echo_ && !quiet && !line.empty()) Out("\r\n" + PromptText() + line + "\r\n");
    Execute(line);
  }

  void Goto(const std::string& target) {
    if (batches_.empty()) return;
    std::string label = Upper(target);
    if (!label.empty() && label[0] == ':') label.erase(0, 1);
    label = label.substr(0, label.find_first_of(" \t"));
    Batch& b = batches_.back();
    for (size_t at = 0; at < b.text.size();) {
      size_t end = b.text.find('\n', at);
      if (end == std::string::npos) end = b.text.size();
      std::string line = Trim(b.text.substr(at, end - at));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == ':') {
        std::string name = Upper(Trim(line.substr(1)));
        name = name.substr(0, name.find_first_of(" \t"));
        // DOS tells labels apart by their first eight characters.
        if (name.substr(0, 8) == label.substr(0, 8)) {
          b.next = end + 1;
          return;
        }
      }
      at = end + 1;
    }
    Out("Label not found\r\n");
    status_ = 1;
    batches_.pop_back();
  }

  void Call(const std::string& tail) {
    std::string text = Trim(tail);
    if (text.empty()) return;
    std::string word = text.substr(0, text.find_first_of(" \t"));
    auto program = FindOnPath(word);
    if (program && Upper(*program).ends_with(".BAT")) {
      std::string rest = text.size() > word.size() ? text.substr(word.size() + 1) : "";
      StartBatch(*program, word, rest, true);
      return;
    }
    Execute(text);
  }

  void If(const std::string& tail) {
    std::string text = Trim(tail);
    bool negate = false;
    auto word = [&](std::string* s) {
      size_t end = s->find_first_of(" \t");
      std::string w = s->substr(0, end);
      *s = end == std::string::npos ? std::string() : Trim(s->substr(end));
      return w;
    };
    std::string peek = text;
    if (Upper(word(&peek)) == "NOT") {
      negate = true;
      text = peek;
    }
    bool condition = false;
    peek = text;
    std::string first = Upper(word(&peek));
    if (first == "ERRORLEVEL") {
      std::string number = word(&peek);
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return SyntaxError();
      }
      condition = errorLevel_ >= std::stoi(number.substr(0, 5));
      text = peek;
    } else if (first == "EXIST") {
      std::string file = word(&peek);
      if (file.empty()) return SyntaxError();
      condition = Exists(file);
      text = peek;
    } else {
      size_t eq = text.find("==");
      if (eq == std::string::npos) return SyntaxError();
      std::string left = Trim(text.substr(0, eq));
      std::string right = Trim(text.substr(eq + 2));
      std::string rightWord;
      bool quoted = false;
      size_t i = 0;
      for (; i < right.size(); ++i) {
        if (right[i] == '"') quoted = !quoted;
        if (!quoted && (right[i] == ' ' || right[i] == '\t')) break;
        rightWord += right[i];
      }
      condition = left == rightWord;
      text = Trim(right.substr(i));
    }
    if (text.empty()) return SyntaxError();
    if (condition != negate) Execute(text);
  }

  bool Exists(const std::string& file) {
    uint16_t error = 0;
    std::string upper = Upper(file);
    size_t cut = upper.find_last_of("\\:");
    std::string name = cut == std::string::npos ? upper : upper.substr(cut + 1);
    if (IsDeviceName(name)) {
      // DIR\NUL: the folder is there.
      std::string folder = cut == std::string::npos ? "" : file.substr(0, cut + 1);
      if (folder.empty() || folder.back() == ':' ||
          (folder.size() == 3 && folder[1] == ':' && folder[2] == '\\')) {
        return true;
      }
      if (folder.back() == '\\') folder.pop_back();
      auto found = client_.Find(folder, 0x10, &error);
      return found.size() == 1 && (found[0].attributes & 0x10);
    }
    return !client_.Find(file, 0, &error).empty();
  }

  void For(const std::string& tail) {
    // FOR %X IN (set) DO command
    std::string text = Trim(tail);
    if (inFor_) {
      Out("FOR cannot be nested\r\n");
      status_ = 1;
      return;
    }
    if (text.size() < 2 || text[0] != '%') return SyntaxError();
    std::string variable = text.substr(0, 2);
    std::string rest = Trim(text.substr(2));
    if (Upper(rest.substr(0, 2)) != "IN") return SyntaxError();
    rest = Trim(rest.substr(2));
    if (rest.empty() || rest[0] != '(') return SyntaxError();
    size_t close = rest.find(')');
    if (close == std::string::npos) return SyntaxError();
    std::string set = rest.substr(1, close - 1);
    rest = Trim(rest.substr(close + 1));
    if (Upper(rest.substr(0, 2)) != "DO" || rest.size() < 3) return SyntaxError();
    std::string command = Trim(rest.substr(2));
    std::vector<std::string> items;
    for (const auto& item : BatchArguments(set)) {
      if (!HasWildcard(item)) {
        items.push_back(item);
        continue;
      }
      uint16_t error = 0;
      for (const auto& f : client_.Find(item, 0, &error)) items.push_back(f.name);
    }
    inFor_ = true;
    for (const auto& item : items) {
      if (exit_ || m_.stopped()) break;
      std::string line = command;
      for (size_t at = line.find(variable); at != std::string::npos;
           at = line.find(variable, at + item.size())) {
        line.replace(at, variable.size(), item);
      }
      Execute(line);
    }
    inFor_ = false;
  }

  void SyntaxError() {
    Out("Syntax error\r\n");
    status_ = 1;
  }

  // ---- Ctrl-Break and Ctrl-C while a batch file runs.
  bool BreakSeen() {
    bool seen = broken_;
    broken_ = false;
    // A write of nothing to the console is where DOS looks for Ctrl-C and Ctrl-Break and calls
    // the handler; the word Ctrl-Break leaves in the BIOS buffer is no key.
    client_.Write(2, "", true);
    if (m_.keyboard().Peek() == 0x0000) m_.keyboard().Pop();
    if (client_.TakeBreak()) seen = true;
    return seen;
  }

  bool AskTerminate() {
    for (;;) {
      Out("Terminate batch job (Y/N)? ");
      auto key = client_.ReadKey();
      if (!key) return true;
      char c = char(std::toupper(*key));
      if (c == 'Y' || c == 'N') {
        Out(std::string(1, c) + "\r\n");
        return c == 'Y';
      }
      Out("\r\n");
    }
  }

  Dos& dos_;
  Machine& m_;
  DosClient& client_;
  std::vector<std::pair<std::string, std::string>> env_;
  std::vector<Batch> batches_;
  bool echo_ = true;
  bool echoAtStart_ = true;
  bool exit_ = false;
  bool inFor_ = false;
  bool broken_ = false;
  int status_ = 0;
  int errorLevel_ = 0;
  uint64_t lines_ = 0;
};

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
  client.CatchBreaks();
  Shell shell(dos, client);
  if (text.empty()) return shell.Prompt();
  if (upper.compare(0, 2, "/C") != 0) {
    m.LogEvent("exec: " + text);
    dos.ConsoleWrite("dospc command processor: it takes /C <command>, or nothing for a prompt\r\n");
    return 1;
  }
  std::string command = Trim(text.substr(2));
  m.LogEvent("exec: " + command);
  return shell.Line(command);
}

}  // namespace pc
