#include "pc/dospc/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "pc/keys/key_script.h"

namespace pc {

namespace {

constexpr char kUsageLine[] = "usage: dospc [options] [--] [PROGRAM [ARGS...]]\n";

constexpr char kAbout[] =
    "Runs a DOS program in the virtual PC, in this terminal or headless.\n"
    "\n"
    "PROGRAM is a DOS path on a mapped drive (C:\\GAME.EXE, GAME) or a host file\n"
    "(games/GAME.EXE, whose folder becomes C:). A name without extension is looked up\n"
    "as .COM, .EXE, then .BAT (run by the command processor); any other extension is\n"
    "refused. ARGS are the command tail.\n"
    "Without --drive C=..., C: is the program's folder or the current folder.\n"
    "Without PROGRAM, dospc starts the command processor's prompt (Z:\\COMMAND.COM) on C:.\n";

constexpr char kKeySources[] =
    "Keys: with --keys or --keys-file the run is headless and types the script. Without\n"
    "them, keys come from standard input: typed at the terminal (whatever standard output\n"
    "is), or, when standard input is not a terminal, its bytes (LF or CR LF as Enter).\n"
    "Keys that come faster than the program takes them wait in dospc and enter the BIOS\n"
    "buffer (15 keys) as it has room; nothing pasted is lost. Only a run on a key script\n"
    "has an instruction limit unless --max-instructions sets one; the others end with\n"
    "Ctrl-F9 or a signal.\n";

constexpr char kSettings[] =
    "Settings: before the command line dospc reads --config FILE, or else\n"
    "$XDG_CONFIG_HOME/dospc/dospc.conf (~/.config/dospc/dospc.conf) when it is there:\n"
    "one option a line as NAME = VALUE (drive = C=/home/me/dos, adapter = mda,\n"
    "stats = true), # or ; for comments; --config '' reads no file. The command line\n"
    "wins: a value given there replaces the file's, a drive it maps replaces the file's\n"
    "mapping of that letter. An unknown name is an error.\n";

constexpr char kTerminalKeys[] =
    "Terminal keys (when no --keys is given and standard input is a terminal):\n"
    "  Ctrl-F9     end the run (status 124)\n"
    "  Ctrl-F4     insert the next diskette of each diskette set\n"
    "  Ctrl-F5     redraw the whole screen\n"
    "  Ctrl-F6     write the screen as a PNG into the current folder\n"
    "              (dospc-DATE-NNN.png; the line under the screen names it)\n"
    "  Ctrl-\\      Ctrl-Break (a terminal cannot send it)\n"
    "  The keypad gives BIOS keypad keys (NumLock as the BIOS keeps it); Alt and Ctrl\n"
    "  with the cursor keys and F1-F12 give their BIOS codes; ESC then a key is Alt with\n"
    "  that key. Smaller than 80x25 the screen is not drawn; at 80x25 the diskette line\n"
    "  is the terminal's title.\n";

constexpr char kStatuses[] =
    "Exit status:\n"
    "  the program's exit status (0-255) when it ends\n"
    "  123  the program halted the CPU with interrupts off (HLT after CLI)\n"
    "  124  ended with Ctrl-F9\n"
    "  125  bad command line (option, value, key script), a --cwd that is\n"
    "       no folder, an output file (--screen, --log, ...) that cannot be made\n"
    "  126  dospc failed: unmapped or unreadable drive folder, missing, unreadable or\n"
    "       malformed program, a folder or a file that is no DOS program, CPU fault,\n"
    "       instruction limit\n"
    "  127  out of keys: the key script or standard input ended while the program\n"
    "       waited for a key (the message says which)\n"
    "  129, 130, 143  ended by SIGHUP, SIGINT, SIGTERM (the terminal is restored)\n"
    "  Each of dospc's own endings prints one line \"dospc: <reason>\" on standard error.\n"
    "\n"
    "Output: when standard output is not a terminal, what the program writes to standard\n"
    "output goes there as UTF-8 text (CR LF as LF); standard error (handle 2) goes to\n"
    "dospc's standard error unless the terminal shows it.\n";

bool DriveLetter(const std::string& s, char* letter) {
  if (s.size() < 2 || s[1] != '=' || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  *letter = char(std::toupper(static_cast<unsigned char>(s[0])));
  return true;
}

bool Number(const std::string& s, uint64_t* value) {
  if (s.empty() || s.size() > 19) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + uint64_t(c - '0');
  }
  *value = v;
  return true;
}

// A bad value, thrown out of the parser with dospc's own wording.
struct BadValue {
  std::string why;
};

[[noreturn]] void Bad(const std::string& why) {
  throw BadValue{why};
}

// The option table. Each option's callback runs as the parser meets it, so edits such as --env
// and --unset apply in command-line order.
struct Table {
  CLI::App app{"dospc"};
  CommandLine* line = nullptr;
  std::vector<std::pair<char, uint64_t>> free;

  void Value(const std::string& name, const std::string& type, const std::string& fallback,
             const std::string& help, std::function<void(const std::string&)> take) {
    app.add_option_function<std::string>(name, std::move(take), help)
        ->type_name(type)
        ->default_str(fallback)
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
  }
  void Flag(const std::string& name, const std::string& help, std::function<void()> take) {
    app.add_flag_function(
           name, [take](int64_t) { take(); }, help)
        ->default_str("off");
  }

  explicit Table(CommandLine* out) : line(out) {
    RunOptions& run = out->run;
    app.set_help_flag();
    Flag("--help", "print this help and end", [this] { line->help = true; });
    Value("--config", "FILE", "~/.config/dospc/dospc.conf when it is there",
          "read settings from FILE first (NAME = VALUE lines, one option each); an empty FILE "
          "reads none",
          [](auto&) {});
    Value("--drive", "X=DIR[,DIR...][:ro]", "C: is the program's folder or the current folder",
          "map drive X: to a host folder; several folders make a diskette set; :ro makes it "
          "read-only to programs",
          [&run](auto& v) {
            char letter = 0;
            if (!DriveLetter(v, &letter)) Bad("--drive takes X=DIR: " + v);
            DriveConfig d;
            d.letter = letter;
            std::string folders = v.substr(2);
            constexpr std::string_view kReadOnly = ":ro";
            if (folders.ends_with(kReadOnly)) {
              d.readOnly = true;
              folders.resize(folders.size() - kReadOnly.size());
            }
            std::stringstream list(folders);
            std::string folder;
            while (std::getline(list, folder, ',')) {
              if (!folder.empty()) d.folders.emplace_back(folder);
            }
            if (d.folders.empty()) Bad("--drive " + v + " names no folder");
            d.removable = d.folders.size() > 1 || letter == 'A' || letter == 'B';
            for (auto& existing : run.drives) {
              if (existing.letter == letter) {
                Bad("drive " + std::string(1, letter) + ": mapped twice");
              }
            }
            run.drives.push_back(d);
          });
    Value("--cwd", "X:\\PATH", "the root of the program's drive",
          "current drive and directory at start", [&run](auto& v) { run.cwd = v; });
    Value("--adapter", "mda|cga|ega|vga|ega-mono|vga-mono", "vga", "display adapter",
          [&run](auto& v) {
            auto adapter = ParseAdapter(v);
            if (!adapter) Bad("unknown adapter " + v + " (mda, cga, ega, vga, ega-mono, vga-mono)");
            run.adapter = *adapter;
          });
    Value("--cpu", "8086|286|386", "386",
          "the CPU that PUSHF and POPF show (FLAGS bits 12 to 15); the rest stays a 386's",
          [&run](auto& v) {
            auto cpu = ParseCpuModel(v);
            if (!cpu) Bad("unknown CPU " + v + " (8086, 286, 386)");
            run.cpu = *cpu;
          });
    Value("--date", "YYYY-MM-DD[THH:MM[:SS]]|now",
          "the host's local time; 1992-01-10T12:00:00 with a key script",
          "where the clock starts (DOS's date and time, the real-time clock); now: the host's",
          [&run](auto& v) {
            std::string why;
            auto start = ParseClockStart(v, &why);
            if (!start) Bad(why);
            run.date = *start;
          });
    Value("--env", "NAME=VALUE", "COMSPEC=Z:\\COMMAND.COM only",
          "set an environment variable (repeatable)", [&run](auto& v) {
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) Bad("--env takes NAME=VALUE: " + v);
            run.environment.emplace_back(v.substr(0, eq), v.substr(eq + 1));
          });
    Value("--unset", "NAME", "none", "remove an environment variable (repeatable)",
          [&run](auto& v) { run.environment.emplace_back(v, std::nullopt); });
    Value("--tsr", "PROGRAM", "none", "run a resident program first (repeatable, in order)",
          [&run](auto& v) { run.tsrs.push_back(v); });
    Value("--keys", "SCRIPT", "none: the terminal drives the run",
          "run headless, typing this key script", [&run](auto& v) { run.keys = v; });
    Value("--keys-file", "FILE", "none", "run headless with the key script in FILE",
          [&run](auto& v) {
            std::ifstream in(v, std::ios::binary);
            if (!in) Bad("cannot read key file " + v);
            std::stringstream s;
            s << in.rdbuf();
            run.keys = s.str();
          });
    Value("--snapshots", "DIR", "none", "write the screen at each wait for a key (001.txt, ...)",
          [&run](auto& v) { run.snapshots = v; });
    Value("--free", "X=BYTES", "no limit", "free space of drive X:", [this](auto& v) {
      char letter = 0;
      uint64_t bytes = 0;
      if (!DriveLetter(v, &letter) || !Number(v.substr(2), &bytes)) {
        Bad("--free takes X=BYTES: " + v);
      }
      free.emplace_back(letter, bytes);
    });
    Value("--screen", "FILE", "none", "write the last screen as UTF-8 text",
          [&run](auto& v) { run.screenFile = v; });
    Value("--cells", "FILE", "none", "write the last text buffer (4000 bytes)",
          [&run](auto& v) { run.cellsFile = v; });
    Value("--stderr", "FILE", "none", "copy what the program writes to handle 2",
          [&run](auto& v) { run.stderrFile = v; });
    Value("--log", "FILE", "none", "write exec:, diskette: and exit: lines",
          [&run](auto& v) { run.logFile = v; });
    Value("--png", "FILE", "none",
          "write the last screen as a PNG picture (with --snapshots, NNN.png too)",
          [&run](auto& v) { run.pngFile = v; });
    Flag("--log-interrupts", "add each interrupt to the log", [&run] { run.logInterrupts = true; });
    Value("--max-instructions", "N", "100000000 with a key script, none otherwise",
          "end the run after N instructions (0: no bound)", [&run](auto& v) {
            uint64_t limit = 0;
            if (!Number(v, &limit)) {
              Bad("--max-instructions takes a number: " + v);
            } else {
              run.maxInstructions = limit;
            }
          });
    Flag("--no-mouse", "no mouse driver: INT 33h does nothing, as with none loaded",
         [&run] { run.mouse = false; });
    Flag("--stats", "print the number of instructions run on standard error",
         [this] { line->stats = true; });
    Value("--video-bios", "ROM", "none: dospc's own INT 10h",
          "run a VGA option ROM as the video BIOS (with --adapter vga)",
          [&run](auto& v) { run.videoBios = v; });
  }
};

// Whether an option takes a value of its own (the next word when not given with =).
bool TakesValue(const CLI::App& app, const std::string& name) {
  const CLI::Option* o = app.get_option_no_throw(name);
  return o && o->get_expected_min() > 0 && o->get_type_size_min() > 0;
}

// The settings file named by --config, or else the user's own when it is there ("" for none).
std::optional<std::string> SettingsFile(const std::optional<std::string>& given) {
  if (given) return given->empty() ? std::nullopt : given;
  std::filesystem::path home;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    home = xdg;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    home = std::filesystem::path(h) / ".config";
  } else {
    return std::nullopt;
  }
  std::error_code ec;
  auto file = home / "dospc" / "dospc.conf";
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file.string();
}

std::string Trimmed(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t\r");
  return std::string(text.substr(b, e - b + 1));
}

// The settings file's lines as options: "name = value" is --name=value, a flag takes true or
// false, # and ; begin comments, [sections] are ignored. A drive the command line maps is left
// to it, so the command line wins there as it does for every other option.
bool ReadSettings(const std::string& file, const CLI::App& app, const std::set<char>& mapped,
                  std::vector<std::string>* options, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "--config " + file + ": cannot be read";
    return false;
  }
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    std::string text = Trimmed(raw);
    if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[') continue;
    const std::string where = file + ", line " + std::to_string(number) + ": ";
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
      *error = where + "NAME = VALUE expected: " + text;
      return false;
    }
    std::string name = Trimmed(std::string_view(text).substr(0, eq));
    std::string value = Trimmed(std::string_view(text).substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    const CLI::Option* o = name.empty() ? nullptr : app.get_option_no_throw("--" + name);
    if (!o || name == "config" || name == "help") {
      *error = where + "unknown setting " + name;
      return false;
    }
    if (!TakesValue(app, "--" + name)) {
      if (value == "true" || value == "yes" || value == "on" || value == "1") {
        options->push_back("--" + name);
      } else if (value != "false" && value != "no" && value != "off" && value != "0") {
        *error = where + name + " takes true or false: " + value;
        return false;
      }
      continue;
    }
    char letter = 0;
    if (name == "drive" && DriveLetter(value, &letter) && mapped.count(letter)) continue;
    options->push_back("--" + name + "=" + value);
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  Table table(out);
  // The options end at the first word that is not one, or at "--".
  size_t i = 0;
  std::vector<std::string> options;
  std::optional<std::string> config;
  std::set<char> mapped;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a.size() < 2 || a[0] != '-') break;
    std::string name = a.substr(0, a.find('='));
    if (!table.app.get_option_no_throw(name)) {
      *error = "unknown option " + name;
      return false;
    }
    std::string value = name == a ? "" : a.substr(name.size() + 1);
    if (name == a && TakesValue(table.app, name)) {
      if (i + 1 >= args.size()) {
        *error = name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (name == "--config") {
      config = value;
      continue;
    }
    char letter = 0;
    if (name == "--drive" && DriveLetter(value, &letter)) mapped.insert(letter);
    options.push_back(a);
    if (name == a && TakesValue(table.app, name)) options.push_back(value);
  }
  // The settings file first, so that the command line after it wins.
  if (auto file = SettingsFile(config)) {
    std::vector<std::string> settings;
    if (!ReadSettings(*file, table.app, mapped, &settings, error)) return false;
    options.insert(options.begin(), settings.begin(), settings.end());
  }
  std::vector<std::string> reversed(options.rbegin(), options.rend());
  try {
    table.app.parse(reversed);
  } catch (const BadValue& bad) {
    *error = bad.why;
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }
  if (out->help) return true;
  RunOptions& run = out->run;
  // No program: the prompt of the command processor, as DOSBox starts at one.
  run.program = i < args.size() ? args[i++] : std::string(kCommandProcessor);
  for (; i < args.size(); ++i) run.args.push_back(args[i]);
  for (const auto& [letter, bytes] : table.free) {
    bool found = false;
    for (auto& d : run.drives) {
      if (d.letter == letter) {
        d.freeBytes = bytes;
        found = true;
      }
    }
    if (!found) {
      *error = "--free names drive " + std::string(1, letter) + ":, which is not mapped";
      return false;
    }
  }
  return true;
}

std::string UsageLine() {
  return std::string(kUsageLine) + "(dospc --help lists the options)\n";
}

std::string HelpText() {
  CommandLine scratch;
  Table table(&scratch);
  std::string out = std::string(kUsageLine) + "\n" + kAbout + "\nOptions:\n";
  for (const CLI::Option* o : table.app.get_options()) {
    std::string head = "  " + o->get_name();
    if (!o->get_type_name().empty() && o->get_type_size_min() > 0 && o->get_expected_min() > 0) {
      head += " " + o->get_type_name();
    }
    out += head + "\n      " + o->get_description() + "\n      default: " + o->get_default_str() +
           "\n";
  }
  out += "\n" + KeyScriptHelp() + "\n" + kKeySources + "\n" + kSettings + "\n" + kTerminalKeys +
         "\n" + kStatuses;
  return out;
}

std::vector<std::string> OptionNames() {
  CommandLine scratch;
  Table table(&scratch);
  std::vector<std::string> names;
  for (const CLI::Option* o : table.app.get_options()) names.push_back(o->get_name());
  return names;
}

}  // namespace pc
