// One run of a DOS program in a fresh virtual PC: what dospc does, as a C++ API for program
// tests. Headless when a key script is given (or no front-end), else driven by a front-end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/dos/dos.h"
#include "pc/keys/key_script.h"
#include "pc/machine.h"

namespace pc {

struct RunOptions {
  std::string program;  // DOS path on a mapped drive
  std::vector<std::string> args;
  std::vector<DriveConfig> drives;
  std::optional<std::string> cwd;  // X:\PATH
  Adapter adapter = Adapter::kVga;
  // Environment edits applied in order to the start environment (the command processor
  // variable naming Z:\COMMAND.COM): a value sets, nullopt removes.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::vector<std::string> tsrs;    // run first, in order, in the same machine
  std::optional<std::string> keys;  // key script: headless
  std::filesystem::path snapshots;  // directory for 001.txt, 002.txt, ...
  std::filesystem::path screenFile;
  std::filesystem::path cellsFile;
  std::filesystem::path stderrFile;
  std::filesystem::path logFile;
  // The last screen as a picture; with `snapshots`, every snapshot as NNN.png too.
  std::filesystem::path pngFile;
  std::filesystem::path fontFile;  // the console font of the pictures; empty: the default
  bool logInterrupts = false;
  // Emulated instructions before the run ends with status 126; 0: no bound. Unset: a headless
  // run gets kDefaultHeadlessInstructions, a run in a terminal none (it can be left from there).
  std::optional<uint64_t> maxInstructions;
  // INT 21h writes MS-DOS's saved registers onto the caller's stack.
  bool dosStackUse = true;
  std::filesystem::path videoBios;  // a VGA option ROM to run in place of dospc's INT 10h
  CpuModel cpu = CpuModel::k386;
  bool mouse = true;  // false: no mouse driver (INT 33h does nothing)
  // Where the clock starts; unset: the host's local time, or kFixedClockStart for a key script.
  std::optional<ClockStart> date;
  // Where the program's standard output (handle 1 and the console functions) and standard error
  // (handle 2) go as they are written, as DOS bytes; also on the screen either way.
  std::function<void(const std::string&)> standardOutput;
  std::function<void(const std::string&)> standardError;
  // Called once the machine exists, before anything runs (dospc hands it to its signal handler).
  std::function<void(Machine&)> onStart;
};

// What drives the machine when there is no key script: keys, drawing, the end.
class FrontEnd : public KeyFeed {
 public:
  virtual void Start(Machine& machine, Dos& dos) = 0;
  virtual void Finish(Machine& machine, Dos& dos, int status) = 0;
  // Why no key will come any more, for the message that ends the run.
  virtual std::string EndOfKeys() const { return "the front-end has no more keys"; }
};

struct RunResult {
  int status = 0;     // the program's exit status, or 125/126/127 for dospc's own reasons
  std::string error;  // "dospc: <reason>" when dospc ended the run itself
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Dos> dos;
  std::vector<std::string> log;  // the --log lines
  uint64_t instructions = 0;
};

inline constexpr int kStatusUsage = 125;
// What dospc runs without a program: the built-in command processor's prompt.
inline constexpr char kCommandProcessor[] = "Z:\\COMMAND.COM";
inline constexpr int kStatusFailure = 126;
inline constexpr int kStatusOutOfKeys = 127;
// The instruction bound of a headless run that names none.
inline constexpr uint64_t kDefaultHeadlessInstructions = 100'000'000;

// A run. Files named in the options are written at the end; an option error gives status 125
// and no run.
RunResult Run(const RunOptions& options, FrontEnd* frontEnd = nullptr);

// What one stroke of a key script does to the machine: a key typed, Ctrl-Break pressed, the
// next diskette inserted, a keypad key as NumLock stands, NumLock toggled.
void DeliverKeyStroke(Machine& machine, const KeyStroke& stroke);

// The screen of a machine as --screen writes it, and its text buffer as --cells writes it.
std::string ScreenDump(const Machine& machine);

// The diskette in each drive that takes more than one or is removable ("A: 2-star-ipx   "),
// as a front-end shows it under the screen; empty when there is none.
std::string DisketteLine(const Dos& dos);

}  // namespace pc
