// Asking a sheet with an arbitrary key sequence, on a fresh virtual PC per input: one of a few
// fixed sheets or a sheet string from the input, shown from a text library as an application
// shows it, with help on every answer, an answer list on one question and strings set on text
// fields, then asked whole. Nothing may crash, hang or trip a sanitizer; while a key is awaited
// and once asking is done, no cell outside the command box and the help box may have changed,
// and the command box's frame must be whole.
//
// Input: a flags byte (bit 0 expert; bits 1 and 2 the display; bit 3 an answer list; bit 4
// strings set on the text fields), a byte choosing the sheet, four bytes placing the command box
// and four the help box, a byte for the list's length; then, for a sheet from the input, its
// sheet string up to a NUL; a help text up to a NUL; and the keys, a byte each.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/keyboard/keyboard.h"
#include "lib/lists/lists.h"
#include "lib/menus/menus.h"
#include "lib/screen/screen.h"
#include "lib/sheets/internal.h"
#include "lib/textlib/textlib.h"
#include "lib/windows/windows.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "platform/host/host.h"
#include "runtime/runtime.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Sheets with choices across and down, text fields, several sections and a hidden last one.
const char* const kSheets[] = {
    "Copy to:\n{                          \n Drive: [ A: | B: | C: ]\n                           "
    "}\n"
    "{                          \n Directory: [            ]\n                           }\n"
    "<                          \n [ Start | Cancel ]\n                           >",
    "{                              \n Save:   [ Yes | No ]\n Colour: [ Red\n         | Green\n"
    "         | Blue ]\n Name:   [     ]\n                               }\n{ [ Go | Stop ] }",
    "{\n [ a | b | c | d | e | f | g | h | i | j | k ]\n [          \n |          \n"
    " |          ]\n []\n}\n{ [ 1 ] }\n{ [ x|y ] }",
    "{ Pick: [          \n       |          \n       |          ]\n Field: [   ]\n}",
    "{[ ok ]}{[ 2 copies | eXit ]}{[          ]}{[ A | A ]}{[ |B| ]}<[ Z ]>",
};
constexpr int kFixedSheets = sizeof kSheets / sizeof kSheets[0];

// Help texts: short, several pages, no final line feed, lines wider than a box, control
// characters; the input's own is added after them.
const char* const kHelpTexts[] = {
    "One\nTwo\nThree\n",
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n",
    "No final line feed",
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678\nx\n",
    "\b\tTab\r\n\x07\x0b\x0c\n\t\t\t\t\t\t\t\t\t\t|\n",
};
constexpr int kHelpCount = sizeof kHelpTexts / sizeof kHelpTexts[0];

// Keys a byte can stand for: every key asking gives a meaning, their other codes, a menu hot
// key and a few that mean nothing; any other byte types that character.
constexpr uint16_t kKeys[] = {
    0x1C0D, 0xE00D, 0x011B, 0x4B00, 0x4BE0, 0x4D00, 0x4DE0, 0x4800, 0x48E0, 0x5000,
    0x50E0, 0x4700, 0x47E0, 0x4F00, 0x4FE0, 0x5300, 0x53E0, 0x0E08, 0x353F, 0x260C,
    0x1312, 0x1615, 0x2004, 0x3C00, 0x3B00, 0x0F09, 0x0F00, 0x4900, 0x5100, 0x5200,
};
constexpr uint8_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr uint16_t kEsc = 0x011B;
constexpr int kHotKey = 188;  // F2
// Each Esc ends a help page or backs out of one section; this many more must end any sheet.
constexpr int kEscapes = 64;

constexpr pc::Adapter kAdapters[] = {pc::Adapter::kVga, pc::Adapter::kCga, pc::Adapter::kMda,
                                     pc::Adapter::kVga};

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "sask-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Writes the text library and gives each text's designator.
std::vector<int32_t> WriteLibrary(const std::vector<std::string>& texts) {
  std::ofstream out(Folder() / "SHEETS.LIB", std::ios::binary | std::ios::trunc);
  std::vector<int32_t> designators;
  int32_t offset = 0;
  for (const std::string& text : texts) {
    designators.push_back(offset);
    const auto length = static_cast<uint16_t>(text.size() + 1);
    const char word[2] = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    out.write(word, 2);
    out.write(text.c_str(), static_cast<std::streamsize>(length));
    offset += 2 + length;
  }
  return designators;
}

struct Box4 {
  int16_t beginRow, beginColumn, endRow, endColumn;
};

Box4 Place(const uint8_t* at) {
  const int16_t beginRow = at[0] % 23;
  const int16_t beginColumn = at[1] % 78;
  return {beginRow, beginColumn, static_cast<int16_t>(beginRow + 2 + at[2] % (23 - beginRow)),
          static_cast<int16_t>(beginColumn + 2 + at[3] % (78 - beginColumn))};
}

bool Inside(const Box& box, int row, int column) {
  return row >= box.BeginRow && row <= box.EndRow && column >= box.BeginColumn &&
         column <= box.EndColumn;
}

bool OnFrame(const Box& box, int row, int column) {
  return Inside(box, row, column) && (row == box.BeginRow || row == box.EndRow ||
                                      column == box.BeginColumn || column == box.EndColumn);
}

struct Watch {
  pc::Machine* machine = nullptr;
  std::vector<pc::Cell> shown;  // the screen once the sheet was shown
  Box help = {};

  void Take() {
    shown.clear();
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column)
        shown.push_back(machine->display().CellAt(row, column));
    }
  }
  // Cells outside the command box (and the help box, while `withHelp`) as shown, and the
  // command box's frame whole.
  void Verify(bool withHelp) const {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const bool mayChange =
            (Inside(CommandBox, row, column) && !OnFrame(CommandBox, row, column)) ||
            (withHelp && Inside(help, row, column));
        if (!mayChange) {
          Check(machine->display().CellAt(row, column) ==
                shown[static_cast<size_t>(row * 80 + column)]);
        }
      }
    }
  }
};

// Types the input's keys one at a time, then Esc, checking the screen at every wait.
struct Feed : pc::KeyFeed {
  const uint8_t* keys = nullptr;
  size_t left = 0;
  int escapes = 0;
  bool active = false;
  Watch* watch = nullptr;

  bool OnWait(pc::Machine& machine, bool) override {
    if (!active) return true;
    watch->Verify(HelpBoxShown != FALSE);
    uint16_t key = kEsc;
    if (left > 0) {
      const uint8_t b = *keys++;
      --left;
      key = b < kKeyCount ? kKeys[b] : b;
    } else if (++escapes > kEscapes) {
      std::abort();  // asking did not end
    }
    machine.keyboard().Type(key);
    return true;
  }
};

void CheckModel() {
  for (int s = 0; s < Sheet.MaxSection; ++s) {
    const StructSection& section = Sheet.Section[s];
    for (int q = 0; q < section.MaxQuestion; ++q) {
      const StructQuestion& question = section.Question[q];
      Check(question.FirstAnswerShown >= 1);
      Check(question.CurrentAnswer >= 0);
      Check(question.AnswerCount == 0 || question.CurrentAnswer < question.AnswerCount);
      for (int a = 0; a < question.MaxAnswer; ++a) {
        const StructAnswer& answer = question.Answer[a];
        Check(std::strlen(reinterpret_cast<const char*>(answer.AnswerString)) <=
              static_cast<size_t>(answer.MaxLength));
      }
    }
  }
  Check(rt::HeapIsSound());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 11;
  if (size < kHeader) return 0;
  const uint8_t flags = data[0];
  const bool fixedSheet = data[1] % 8 < kFixedSheets;
  const Box4 command = Place(data + 2);
  const Box4 help = Place(data + 6);
  const int listLength = data[10] % 41;
  const uint8_t* rest = data + kHeader;
  size_t restSize = size - kHeader;
  auto take = [&](std::string* text) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(rest, 0, restSize));
    const size_t length = nul != nullptr ? static_cast<size_t>(nul - rest) : restSize;
    if (length > 32000) return false;
    text->assign(reinterpret_cast<const char*>(rest), length);
    rest += length;
    restSize -= length;
    if (restSize > 0) {
      ++rest;
      --restSize;
    }
    return true;
  };
  std::string sheetString = fixedSheet ? kSheets[data[1] % 8] : "";
  std::string helpText;
  if ((!fixedSheet && !take(&sheetString)) || !take(&helpText)) return 0;

  std::vector<std::string> texts = {sheetString};
  for (const char* h : kHelpTexts) texts.push_back(h);
  texts.push_back(helpText);
  const std::vector<int32_t> designators = WriteLibrary(texts);

  pc::MachineConfig config;
  config.adapter = kAdapters[(flags >> 1) & 3];
  pc::Machine machine(config);
  Watch watch;
  watch.machine = &machine;
  Feed feed;
  feed.watch = &watch;
  feed.keys = rest;
  feed.left = restSize;
  machine.keyboard().SetFeed(&feed);
  pc::DosConfig dosConfig;
  pc::DriveConfig drive;
  drive.letter = 'C';
  drive.folders = {Folder()};
  dosConfig.drives.push_back(drive);
  pc::Dos dos(machine, dosConfig);
  const pc::Dos::NativeProcess native = dos.CreateNativeProcess();
  platform::host::Attach(&machine, {native.psp, native.psp});

  rt::ResetState();
  scn::state = {};
  sheet::state = {};
  kbd::state = {};
  WndInit();
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  MenuSpecifier menu = 0;
  MenuCreate(reinterpret_cast<unsigned char*>(const_cast<char*>("File")), &menu, &ok);
  MenuOption(menu, reinterpret_cast<unsigned char*>(const_cast<char*>("Open")), kHotKey, &ok);
  ScnInit();
  if (((flags >> 1) & 3) == 3) ScnSetBios(TRUE);
  KbdInit();
  // Every cell its own, so a stray write shows.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ScnPosition(static_cast<int16_t>(row), static_cast<int16_t>(column));
      __ScnOutC(static_cast<uint8_t>(33 + (row * 7 + column) % 90),
                static_cast<uint8_t>((row % 8) << 4 | (column % 16)));
    }
  }
  Check(CmdInitLibrary(reinterpret_cast<unsigned char*>(const_cast<char*>("C:\\SHEETS.LIB"))) == 1);
  CmdSetBoxCorners(command.beginRow, command.beginColumn, command.endRow, command.endColumn,
                   help.beginRow, help.beginColumn, help.endRow, help.endColumn);
  CmdSetUserStyle((flags & 1) != 0 ? 2 : 1);
  watch.help = HelpBox;

  STRINGLIST list = nullptr;
  try {
    CmdDrawCommandBox();
    if (CmdShowCommand(designators[0]) == 1) {
      // Help on every answer: each text in turn, and a designator no text has.
      int next = 0;
      for (int16_t s = 1; s <= CmdMaxSection(); ++s) {
        CmdSetSection(s);
        for (int16_t q = 1; q <= CmdMaxQuestion(); ++q) {
          CmdSetQuestion(q);
          for (int16_t a = 1; a <= kMaxAnswers; ++a, ++next) {
            const int pick = next % (kHelpCount + 2);
            CmdSetHelp(a, pick <= kHelpCount ? designators[1 + static_cast<size_t>(pick)] : 999999);
          }
          if ((flags & 16) != 0 && sheet::Question().IsText) {
            CmdSetString(reinterpret_cast<unsigned char*>(const_cast<char*>("ab")));
          }
        }
      }
      if ((flags & 8) != 0 && CmdMaxSection() > 0) {
        CmdSetSection(1);
        CmdSetQuestion(1);
        list = StrLstMake();
        for (int n = 1; n <= listLength; ++n) {
          const std::string entry = (n % 3 == 0 ? "Entry " : "x") + std::to_string(n);
          StrLstAdd(list, reinterpret_cast<unsigned char*>(const_cast<char*>(entry.c_str())));
        }
        CmdSetList(list);
      }
      CmdSetSection(1);
      CmdSetQuestion(1);
      watch.Take();
      feed.active = true;
      CmdAskSheet();
      feed.active = false;
      watch.Verify(HelpBoxShown != FALSE);
      CheckModel();
    }
  } catch (const platform::host::MachineStopped&) {
    std::abort();
  }

  StrLstFree(list);
  TxtShutDown();
  sheet::state = {};
  platform::host::Detach();
  return 0;
}
