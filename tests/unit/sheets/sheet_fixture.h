// A fresh virtual PC per test with the screen started, the keyboard, windows, menus and the sheet
// library back at their start values, and the sheet library opened on the test sheets' text
// library (sheet_texts.txt, built by txtlib; its designators are in texts::, sheet_texts.h).
// Views of the command box's cells and of the sheet model.
#pragma once

#include <string>

#include "lib/sheets/internal.h"
#include "screen_fixture.h"
#include "sheet_texts.h"

class SheetTest : public ScreenTest {
 public:
  // The boxes every test starts with, frames included.
  static constexpr Box kCommandBox = {3, 5, 21, 74};
  static constexpr Box kHelpBox = {5, 10, 15, 69};

 protected:
  VirtualPcOptions Options() const override;
  void SetUp() override;
  void TearDown() override;

  // A fresh machine on `adapter`; ScnInit, KbdInit, WndInit, MenuInit, CmdInitLibrary on the
  // test library, CmdSetBoxCorners with the boxes above and CmdSetUserStyle(style). The calls
  // made so far are forgotten.
  void Start(Adapter adapter = Adapter::kVga, int16_t style = 1);
  // CmdDrawCommandBox then CmdShowCommand(designator), which must succeed.
  void Show(int32_t designator);

  // The DOS name the test library is copied to on drive C.
  static constexpr const char* kLibraryName = "C:\\SHEETS.LIB";

  // Cells relative to the box's first inner cell (row BeginRow + 1, column BeginColumn + 1).
  CellValue Inner(int row, int column) const;
  // `width` characters of inner row `row` from inner column `column`.
  std::string InnerText(int row, int column = 0, int width = -1) const;
  // The whole screen as 25 rows of 80 characters and attributes, to compare before and after.
  std::vector<CellValue> Screen() const;
  // True when every cell outside CommandBox holds what it held in `before`.
  bool OutsideBoxUnchanged(const std::vector<CellValue>& before) const;

  // The model, counted from 0 as the records are.
  static StructSection& SectionAt(int s) { return Sheet.Section[s]; }
  static StructQuestion& QuestionAt(int s, int q) { return Sheet.Section[s].Question[q]; }
  static StructAnswer& AnswerAt(int s, int q, int a) {
    return Sheet.Section[s].Question[q].Answer[a];
  }
  static std::string AnswerText(int s, int q, int a);
  // The attribute the command box draws with on this display.
  uint8_t BoxAttribute() const;
};
