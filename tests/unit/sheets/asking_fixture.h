// Views the tests of answer slots, asking and help share: a slot's cells, the box's normal and
// reverse attributes, marker cells that show whether anything drew over them, string lists
// freed after the test, and keys typed until the machine runs out of them.
#pragma once

#include <string>
#include <vector>

#include "lib/lists/lists.h"
#include "sheet_fixture.h"

class AskingTest : public SheetTest {
 protected:
  void TearDown() override;

  static unsigned char* Text(const char* text) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
  }

  // Shows `designator` in the command box and makes its first question current.
  void Ask(int32_t designator);

  // Slot `slot`, counted from 1, of the current question.
  static StructAnswer& Slot(int slot) { return sheet::Question().Answer[slot - 1]; }
  // `width` cells of a slot's row, from `offset` cells after its start cell.
  std::vector<CellValue> SlotCells(int slot, int offset, int width) const;
  std::string SlotText(int slot, int offset, int width) const;
  // What a slot covers, from its start cell through MaxLength.
  std::string Shown(int slot) const;

  // The attributes in force, plain and reversed.
  static uint8_t Normal() { return AttributeMask; }
  static uint8_t Reverse();

  static constexpr CellValue kMarker = {'#', 0x4E};
  void PutMarker(int row, int column) { PutCell(row, column, kMarker); }
  bool HasMarker(int row, int column) const { return Cell(row, column) == kMarker; }
  void PutSlotMarker(int slot, int offset);
  bool HasSlotMarker(int slot, int offset) const;

  // A list of `count` entries "Entry 1", "Entry 2", ..., freed after the test.
  STRINGLIST MakeList(int count);
  STRINGLIST MakeList(const std::vector<std::string>& entries);

  // A menu whose one option has the hot key F2 (188), so that MenuIsHotKey knows it.
  void MakeHotKeyMenu();

  // Runs `work` until it asks for a key when none is left, as a user who stops typing; true
  // when that happened, false when `work` returned.
  template <typename Work>
  bool RunsOutOfKeys(Work work);

  // The whole screen, and whether every cell outside `box` still holds what it held.
  bool OutsideUnchanged(const std::vector<CellValue>& before, const Box& box) const;

 private:
  std::vector<STRINGLIST> lists_;
};

#include "platform/host/host.h"

template <typename Work>
bool AskingTest::RunsOutOfKeys(Work work) {
  try {
    work();
  } catch (const platform::host::MachineStopped&) {
    return true;
  }
  return false;
}
