/*
 * Drives a question sheet for the tests and reads back what it drew. Ask puts a sheet on the
 * screen, and the slot helpers turn a slot's start position into cells, text or markers. They look
 * at the current question, so selecting another one changes what they read. Lists made for a test
 * are remembered and freed in TearDown before the base class's own runs.
 */
#include "asking_fixture.h"

#include "lib/menus/menus.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"

void AskingTest::TearDown() {
  for (STRINGLIST list : lists_) StrLstFree(list);
  lists_.clear();
  SheetTest::TearDown();
}

void AskingTest::Ask(int32_t designator) {
  Show(designator);
  CmdSetSection(1);
  CmdSetQuestion(1);
}

std::vector<CellValue> AskingTest::SlotCells(int slot, int offset, int width) const {
  const StructAnswer& answer = Slot(slot);
  std::vector<CellValue> cells;
  for (int at = 0; at < width; ++at) {
    cells.push_back(Cell(answer.StartRow, answer.StartColumn + offset + at));
  }
  return cells;
}

std::string AskingTest::SlotText(int slot, int offset, int width) const {
  std::string text;
  for (const CellValue& cell : SlotCells(slot, offset, width)) {
    text += static_cast<char>(cell.character);
  }
  return text;
}

std::string AskingTest::Shown(int slot) const {
  return SlotText(slot, 0, Slot(slot).MaxLength + 1);
}

uint8_t AskingTest::Reverse() {
  const uint8_t a = AttributeMask;
  // Bits 7 and 3 stay in place while the two three-bit colour fields trade places: 0x70 becomes
  // 0x07, and 0x1E becomes 0x69.
  return static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
}

void AskingTest::PutSlotMarker(int slot, int offset) {
  PutMarker(Slot(slot).StartRow, Slot(slot).StartColumn + offset);
}

bool AskingTest::HasSlotMarker(int slot, int offset) const {
  return HasMarker(Slot(slot).StartRow, Slot(slot).StartColumn + offset);
}

STRINGLIST AskingTest::MakeList(int count) {
  std::vector<std::string> entries;
  for (int n = 1; n <= count; ++n) entries.push_back("Entry " + std::to_string(n));
  return MakeList(entries);
}

STRINGLIST AskingTest::MakeList(const std::vector<std::string>& entries) {
  STRINGLIST list = StrLstMake();
  for (const std::string& entry : entries) StrLstAdd(list, Text(entry.c_str()));
  lists_.push_back(list);
  return list;
}

bool AskingTest::OutsideUnchanged(const std::vector<CellValue>& before, const Box& box) const {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool inside = row >= box.BeginRow && row <= box.EndRow && column >= box.BeginColumn &&
                          column <= box.EndColumn;
      // `before` must hold all 25 * 80 cells, row after row, so cell 2,5 is entry 165. Only the
      // first changed cell is reported.
      if (!inside && !(Cell(row, column) == before[static_cast<size_t>(row * 80 + column)])) {
        ADD_FAILURE() << "cell " << row << "," << column << " changed";
        return false;
      }
    }
  }
  return true;
}

void AskingTest::MakeHotKeyMenu() {
  MenuSpecifier menu = 0;
  BOOLEAN ok = FALSE;
  MenuCreate(Text("File"), &menu, &ok);
  ASSERT_TRUE(ok);
  MenuOption(menu, Text("Open"), 188, &ok);
  ASSERT_TRUE(ok);
}
