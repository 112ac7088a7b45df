#include "pc/options.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace pc {

const char kUsage[] =
    "usage: dospc [options] PROGRAM [ARGS...]\n"
    "  --drive X=DIR[,DIR2...]   map drive X: to a folder (several: a diskette set)\n"
    "  --cwd X:\\PATH             current drive and directory\n"
    "  --adapter mda|cga|ega|vga|ega-mono|vga-mono\n"
    "  --env NAME=VALUE, --unset NAME\n"
    "  --tsr PROGRAM             run a resident program first (repeatable)\n"
    "  --keys SCRIPT, --keys-file FILE   run headless with a key script\n"
    "  --snapshots DIR           the screen at each wait for a key\n"
    "  --free X=BYTES            free space of drive X:\n"
    "  --screen FILE, --cells FILE, --stderr FILE, --log FILE, --log-interrupts\n"
    "  --png FILE                the last screen as a PNG picture (and NNN.png snapshots)\n"
    "  --max-instructions N      end the run after N instructions (0: never; headless\n"
    "                            runs stop at 100000000 unless told)\n"
    "  --stats\n"
    "  --video-bios ROM          run a VGA option ROM as the video BIOS (--adapter vga)\n";

namespace {

bool DriveLetter(const std::string& s, char* letter) {
  if (s.size() < 2 || s[1] != '=' || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  *letter = char(std::toupper(static_cast<unsigned char>(s[0])));
  return true;
}

bool Number(const std::string& s, uint64_t* value) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  try {
    *value = std::stoull(s);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  RunOptions& run = out->run;
  std::vector<std::pair<char, uint64_t>> free;
  size_t i = 0;
  auto value = [&](const std::string& option, std::string* v) {
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    *v = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    std::string a = args[i];
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) break;
    std::string inlineValue;
    bool hasInline = false;
    if (size_t eq = a.find('='); eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasInline = true;
    }
    auto take = [&](std::string* v) {
      if (hasInline) {
        *v = inlineValue;
        return true;
      }
      return value(a, v);
    };
    std::string v;
    if (a == "--help") {
      out->help = true;
      return true;
    } else if (a == "--stats") {
      out->stats = true;
    } else if (a == "--log-interrupts") {
      run.logInterrupts = true;
    } else if (a == "--drive") {
      if (!take(&v)) return false;
      char letter = 0;
      if (!DriveLetter(v, &letter)) {
        *error = "--drive takes X=DIR: " + v;
        return false;
      }
      DriveConfig d;
      d.letter = letter;
      std::stringstream list(v.substr(2));
      std::string folder;
      while (std::getline(list, folder, ',')) {
        if (!folder.empty()) d.folders.emplace_back(folder);
      }
      if (d.folders.empty()) {
        *error = "--drive " + v + " names no folder";
        return false;
      }
      d.removable = d.folders.size() > 1 || letter == 'A' || letter == 'B';
      for (auto& existing : run.drives) {
        if (existing.letter == letter) {
          *error = "drive " + std::string(1, letter) + ": mapped twice";
          return false;
        }
      }
      run.drives.push_back(d);
    } else if (a == "--cwd") {
      if (!take(&v)) return false;
      run.cwd = v;
    } else if (a == "--adapter") {
      if (!take(&v)) return false;
      auto adapter = ParseAdapter(v);
      if (!adapter) {
        *error = "unknown adapter " + v + " (mda, cga, ega, vga, ega-mono, vga-mono)";
        return false;
      }
      run.adapter = *adapter;
    } else if (a == "--env") {
      if (!take(&v)) return false;
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = "--env takes NAME=VALUE: " + v;
        return false;
      }
      run.environment.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--unset") {
      if (!take(&v)) return false;
      run.environment.emplace_back(v, std::nullopt);
    } else if (a == "--tsr") {
      if (!take(&v)) return false;
      run.tsrs.push_back(v);
    } else if (a == "--keys") {
      if (!take(&v)) return false;
      run.keys = v;
    } else if (a == "--keys-file") {
      if (!take(&v)) return false;
      std::ifstream in(v, std::ios::binary);
      if (!in) {
        *error = "cannot read key file " + v;
        return false;
      }
      std::stringstream s;
      s << in.rdbuf();
      run.keys = s.str();
    } else if (a == "--snapshots") {
      if (!take(&v)) return false;
      run.snapshots = v;
    } else if (a == "--free") {
      if (!take(&v)) return false;
      char letter = 0;
      uint64_t bytes = 0;
      if (!DriveLetter(v, &letter) || !Number(v.substr(2), &bytes)) {
        *error = "--free takes X=BYTES: " + v;
        return false;
      }
      free.emplace_back(letter, bytes);
    } else if (a == "--screen") {
      if (!take(&v)) return false;
      run.screenFile = v;
    } else if (a == "--png") {
      if (!take(&v)) return false;
      run.pngFile = v;
    } else if (a == "--cells") {
      if (!take(&v)) return false;
      run.cellsFile = v;
    } else if (a == "--stderr") {
      if (!take(&v)) return false;
      run.stderrFile = v;
    } else if (a == "--log") {
      if (!take(&v)) return false;
      run.logFile = v;
    } else if (a == "--video-bios") {
      if (!take(&v)) return false;
      run.videoBios = v;
    } else if (a == "--max-instructions") {
      if (!take(&v)) return false;
      uint64_t limit = 0;
      if (!Number(v, &limit)) {
        *error = "--max-instructions takes a number: " + v;
        return false;
      }
      run.maxInstructions = limit;
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  if (i >= args.size()) {
    *error = "no program given";
    return false;
  }
  run.program = args[i++];
  for (; i < args.size(); ++i) run.args.push_back(args[i]);
  for (const auto& [letter, bytes] : free) {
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

}  // namespace pc
