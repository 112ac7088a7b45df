// The sheet-string scanner over arbitrary sheet strings, two shown one after the other in an
// open command box on a fresh virtual PC. Nothing may crash or trip a sanitizer, no cell outside
// the box's inside may change, the box's frame must stay whole, and the model must stay within
// its 6 sections of 8 questions of 11 answers with every answer copy as long as its slot.
//
// Input: a flags byte (bit 0 expert, bits 1 and 2 the display), four bytes placing the box, then
// the first sheet string up to a NUL and the second after it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/screen/screen.h"
#include "lib/sheets/internal.h"
#include "lib/windows/windows.h"
#include "pc/machine.h"
#include "platform/host/host.h"
#include "runtime/runtime.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<pc::Cell> Screen(const pc::Machine& machine) {
  std::vector<pc::Cell> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column)
      cells.push_back(machine.display().CellAt(row, column));
  }
  return cells;
}

bool InBox(int row, int column) {
  return row >= CommandBox.BeginRow && row <= CommandBox.EndRow &&
         column >= CommandBox.BeginColumn && column <= CommandBox.EndColumn;
}

bool OnFrame(int row, int column) {
  return InBox(row, column) && (row == CommandBox.BeginRow || row == CommandBox.EndRow ||
                                column == CommandBox.BeginColumn || column == CommandBox.EndColumn);
}

void CheckModel() {
  Check(Sheet.MaxSection >= 0 && Sheet.MaxSection <= kMaxSections);
  for (int s = 0; s < Sheet.MaxSection; ++s) {
    const StructSection& section = Sheet.Section[s];
    Check(section.MaxQuestion >= 0 && section.MaxQuestion <= kMaxQuestions);
    for (int q = 0; q < section.MaxQuestion; ++q) {
      const StructQuestion& question = section.Question[q];
      Check(question.MaxAnswer >= 1 && question.MaxAnswer <= kMaxAnswers);
      Check(question.AnswerCount == question.MaxAnswer && question.FirstAnswerShown == 1);
      for (int a = 0; a < question.MaxAnswer; ++a) {
        const StructAnswer& answer = question.Answer[a];
        Check(answer.AnswerString != nullptr);
        Check(std::strlen(reinterpret_cast<const char*>(answer.AnswerString)) ==
              static_cast<size_t>(answer.MaxLength));
      }
    }
  }
  Check(CurrentSection == 0 && CurrentQuestion == 0 && CurrentAnswer == 0);
  Check(rt::HeapIsSound());
}

void Scan(const uint8_t* data, size_t size, pc::Machine& machine) {
  // An exact-size copy, so a read past the NUL is a read past a heap block.
  std::vector<unsigned char> sheet(data, data + size);
  sheet.push_back(0);
  sheet.shrink_to_fit();
  const std::vector<pc::Cell> before = Screen(machine);
  sheet::CmdSetCommand(sheet.data());
  Sheet.SheetString = nullptr;
  const std::vector<pc::Cell> after = Screen(machine);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      if (!InBox(row, column) || OnFrame(row, column)) {
        Check(after[static_cast<size_t>(row * 80 + column)] ==
              before[static_cast<size_t>(row * 80 + column)]);
      }
    }
  }
  CheckModel();
}

constexpr pc::Adapter kAdapters[] = {pc::Adapter::kVga, pc::Adapter::kCga, pc::Adapter::kMda,
                                     pc::Adapter::kVga};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint8_t flags = data[0];
  pc::MachineConfig config;
  config.adapter = kAdapters[(flags >> 1) & 3];
  pc::Machine machine(config);
  platform::host::Attach(&machine, {0x2000, 0x2000});
  rt::ResetState();
  scn::state = {};
  sheet::state = {};
  WndInit();
  ScnInit();
  if (((flags >> 1) & 3) == 3) ScnSetBios(TRUE);
  // Every cell its own, so a stray write shows.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ScnPosition(static_cast<int16_t>(row), static_cast<int16_t>(column));
      __ScnOutC(static_cast<uint8_t>(33 + (row * 7 + column) % 90),
                static_cast<uint8_t>((row % 8) << 4 | (column % 16)));
    }
  }

  const int16_t beginRow = data[1] % 23;
  const int16_t beginColumn = data[2] % 78;
  const int16_t endRow = static_cast<int16_t>(beginRow + 2 + data[3] % (23 - beginRow));
  const int16_t endColumn = static_cast<int16_t>(beginColumn + 2 + data[4] % (78 - beginColumn));
  CmdSetBoxCorners(beginRow, beginColumn, endRow, endColumn, 0, 0, 0, 0);
  CmdSetUserStyle((flags & 1) != 0 ? 2 : 1);
  CmdDrawCommandBox();

  const uint8_t* text = data + 5;
  const size_t length = size - 5;
  const auto* nul = static_cast<const uint8_t*>(std::memchr(text, 0, length));
  const size_t first = nul != nullptr ? static_cast<size_t>(nul - text) : length;
  Scan(text, first, machine);
  if (nul != nullptr) Scan(nul + 1, length - first - 1, machine);

  sheet::state = {};
  platform::host::Detach();
  return 0;
}
