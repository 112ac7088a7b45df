// Runs a DOS scenario in DOSBox, headless, and reads back what it left: the program's exit
// code, the final screen and the files in its drives.
//
//   TEST(MyDosbox, Usage) {
//     if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
//     dosbox::TempDir drive;                          // a fresh folder, removed at the end
//     std::filesystem::copy_file(TORVANE_DOS_DIR "/INSTALL.COM", drive.path() / "INSTALL.COM");
//     dosbox::Scenario s;
//     s.machine = dosbox::Machine::kCga;
//     s.mounts = {{'C', drive.path()}};
//     s.keys = dosbox::Keys("y");                      // typed into the program as it reads
//     s.keys.push_back(dosbox::kEnter);
//     s.command = "C:\\INSTALL.COM";                  // the exit code is taken from this one
//     dosbox::Result r = dosbox::Run(s);
//     ASSERT_TRUE(r.finished) << r.log;
//     EXPECT_EQ(r.exitCode, 1);
//     EXPECT_NE(r.lines[1].find("Usage"), std::string::npos);
//   }
//
// Each Run works in a temporary folder of its own (mounted as Y:, with the generated batch file
// and the helper programs), with HOME pointed there too, so runs can go in parallel. A run takes
// under a second; one that takes longer than `timeout` is killed and comes back unfinished.
// With TORVANE_DOSBOX_KEEP set in the environment the run folders stay, named in Result::log.
//
// Diskettes: DOSBox cannot change a mounted folder while a program runs, so a diskette set is
// one folder mounted as A: (`floppy = true`) that holds the files of every diskette at once.
//
// Keys: KEYS.COM, run just before the command, stays resident and types the keys as the program
// asks for them: when the program reads or polls the keyboard (INT 16h) with the BIOS buffer
// empty, the next timer tick puts the next key in. There is no limit of 15, and typed-ahead keys
// that a program discards are never there to be lost. While it waits, kPause spends one timer
// tick (about 55 ms) and kSnapshot copies the screen as it is (up to 8, in Result::snapshots).
//
// Screen: SCREEN.COM, run after the command, copies the text buffer (B000h in mode 7, else
// B800h) with the video mode and cursor to a file that Run decodes, and the snapshots.
//
// Build: the library is target `dosbox_harness` (only when TORVANE_DOS is on); link it and guard
// the test with if(TORVANE_DOS). Give the test LABELS dosbox.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

namespace dosbox {

// DOSBox's machine= setting.
enum class Machine { kVga, kSvga, kEga, kCga, kHercules };

struct Mount {
  char letter;                   // 'A' to 'X' (Y: is the harness's own)
  std::filesystem::path folder;  // a host folder; DOSBox shows its names in upper case
  bool floppy = false;           // mounted with -t floppy
};

// A BIOS key word as INT 16h returns it: scan code high, character low.
using Key = uint16_t;
// The key of a name of dospc's key script ("Enter", "Up", "F5", "Alt-X"); throws
// std::invalid_argument for a name the key script does not know.
Key NamedKey(std::string_view name);
inline const Key kEnter = NamedKey("Enter");
inline const Key kEscape = NamedKey("Esc");
inline const Key kBackspace = NamedKey("Backspace");
inline const Key kTab = NamedKey("Tab");
inline const Key kUp = NamedKey("Up");
inline const Key kDown = NamedKey("Down");
inline const Key kLeft = NamedKey("Left");
inline const Key kRight = NamedKey("Right");
inline const Key kHome = NamedKey("Home");
inline const Key kEnd = NamedKey("End");
inline const Key kPageUp = NamedKey("PgUp");
inline const Key kPageDown = NamedKey("PgDn");
inline const Key kInsert = NamedKey("Ins");
inline const Key kDelete = NamedKey("Del");
// F1 to F10: FunctionKey(1) to FunctionKey(10).
Key FunctionKey(int n);
// Alt with a letter: the letter's scan code, character 0.
Key AltKey(char letter);
// Not keys: a tick of the program's wait spent doing nothing, or taking a snapshot of the screen.
constexpr Key kPause = 0x0000;
constexpr Key kSnapshot = 0xffff;

// The keys that type `text` on a US keyboard (printable ASCII, '\r' or '\n' as Enter, '\t',
// '\b', '\x1b' as Escape).
std::vector<Key> Keys(std::string_view text);

struct Scenario {
  Machine machine = Machine::kVga;
  std::string core = "auto";  // DOSBox's core= setting
  std::vector<Mount> mounts;
  // Commands run first, in order, in the batch file (for example "set PATH=" or "C:").
  std::vector<std::string> setup;
  std::vector<Key> keys;
  // The program whose exit code is wanted, with its arguments. It starts with the current
  // drive and directory the setup left; at first that is Y:\.
  std::string command;
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

// A text screen as it was read back.
struct Screen {
  std::array<std::string, 25> lines;  // 80 characters a row, code page 437 bytes
  std::vector<uint8_t> cells;         // 4000 bytes: character, attribute, row by row
  uint8_t videoMode = 0;
  uint8_t cursorRow = 0;
  uint8_t cursorColumn = 0;

  uint8_t Character(int row, int column) const { return cells.at(2 * (row * 80 + column)); }
  uint8_t Attribute(int row, int column) const { return cells.at(2 * (row * 80 + column) + 1); }
  // The screen as one text, rows joined by '\n', trailing blanks of each row dropped.
  std::string Text() const;
};

// The final screen, read after the command ended, and what else the run left.
struct Result : Screen {
  bool finished = false;          // DOSBox ended by itself within the timeout
  int exitCode = -1;              // 0 to 255, or -1 when the batch file never got that far
  std::vector<Screen> snapshots;  // one for each kSnapshot that was reached
  std::string log;                // what DOSBox printed on the host
};

// A diskette set as DOSBox takes it: the diskettes named, folders of `samples`, copied in order
// into `folder`, a later diskette's file over an earlier one's.
void MergeDiskettes(const std::filesystem::path& samples, const std::vector<std::string>& names,
                    const std::filesystem::path& folder);

// True when DOSBox and the helper programs are there to run.
bool Available();

Result Run(const Scenario& scenario);

// A fresh folder under the system's temporary directory, removed with everything in it unless
// TORVANE_KEEP_TEST_FILES is set (test_files::ScratchFolder).
class TempDir : public test_files::ScratchFolder {
 public:
  TempDir() : ScratchFolder("torvane-dosbox") {}
};

}  // namespace dosbox
