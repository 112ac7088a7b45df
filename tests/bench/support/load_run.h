// Runs a load program of the DOS build in the virtual PC and counts what its work cost: a load
// program repeats a unit of work as often as its command tail says, so a run with the work less a
// run without it, over the units, is the cost of one unit. Emulated instructions are the
// library's own: the virtual PC's BIOS is native, so a BIOS call shows as its interrupt, not as
// the instructions a real BIOS would spend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "pc/machine.h"

namespace bench {

// The BIOS service whose entries a run counts. The program reaches the BIOS by a far call through
// the vector, which the interrupt log does not see; the service's entries are counted instead.
enum class Counted { kVideo, kKeyboard };

struct LoadRun {
  std::string program;          // on C:, as "C:\\NAME.COM"
  std::string tail;             // the command tail, from its leading blank
  std::filesystem::path drive;  // the host folder of C:
  pc::Adapter adapter = pc::Adapter::kVga;
  bool logging = false;  // the port and text buffer logs, for statusReads and textAccesses
  Counted counted = Counted::kVideo;
  uint16_t key = 0;  // typed whenever the program waits for a key; 0: none
  // With key: typed until the BIOS's buffer is full before every call of the keyboard BIOS, so
  // a program that reads finds a key waiting each time.
  bool fillBuffer = false;
  // A video BIOS loaded before the program starts (VGA only), whose INT 10h weighs what it does
  // on a PC; empty: dospc's own. Its entries are counted as the native service's are.
  std::filesystem::path videoRom;
};

struct LoadCost {
  bool ok = false;
  std::string error;  // why it was not measured
  double instructions = 0;
  double serviceCalls = 0;  // entries into the counted service
  double statusReads = 0;   // reads of the status port 3DAh, with logging
  double textAccesses = 0;  // reads and writes of the text buffer, with logging
  double flagChanges = 0;   // changes of the interrupt flag, with logging
};

// SeaBIOS's VGA ROM, where Debian's seabios package puts it.
inline constexpr const char* kSeaBiosVgaRom = "/usr/share/seabios/vgabios-isavga.bin";

// An output path of the screen layer: an adapter's text buffer, or the video BIOS (UseBios),
// under dospc's own INT 10h or under SeaBIOS's VGA ROM (seaBios).
struct OutputPath {
  const char* name;
  pc::Adapter adapter;
  bool bios;
  bool seaBios = false;
};
inline constexpr OutputPath kOutputPaths[] = {
    {"colour memory (VGA)", pc::Adapter::kVga, false},
    {"CGA, in step with the retrace", pc::Adapter::kCga, false},
    {"monochrome memory (MDA)", pc::Adapter::kMda, false},
    {"BIOS (VGA, UseBios)", pc::Adapter::kVga, true},
    {"colour memory, SeaBIOS VGA ROM", pc::Adapter::kVga, false, true},
    {"BIOS, SeaBIOS VGA ROM", pc::Adapter::kVga, true, true},
};

// `program` (on C: in `drive`) doing `work` `count` times on `path`, with the logs: the load
// programs of the screen layer and the menus take "work count [bios]".
LoadRun OnPath(const std::string& program, const std::filesystem::path& drive,
               const OutputPath& path, const char* work, int count);

// One run to the program's end; ok only when it exits with status 0.
LoadCost Measure(const LoadRun& run);

// The cost of one unit: `loaded` (which does `units` units) less `base`, over `units`; not ok
// with the first run's error when either fails.
LoadCost PerUnit(const LoadRun& base, const LoadRun& loaded, int units);

}  // namespace bench
