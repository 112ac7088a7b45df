#include "sheet_fixture.h"

#include <filesystem>

#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/state.h"
#include "lib/menus/menus.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"
#include "lib/textlib/textlib.h"
#include "lib/windows/windows.h"
#include "runtime/runtime.h"
#include "test_files.h"

VirtualPcOptions SheetTest::Options() const {
  return {.drives = "C"};
}

void SheetTest::SetUp() {
  ScreenTest::SetUp();
  Start();
}

void SheetTest::TearDown() {
  // Boot tears down before the first machine exists; a test that ran out of keys leaves a
  // stopped machine, which must run again for the library file to be closed.
  if (machineReady_) {
    machine().ClearStop();
    TxtShutDown();
  }
  sheet::state = {};
  kbd::state = {};
  ScreenTest::TearDown();
}

void SheetTest::Start(Adapter adapter, int16_t style) {
  Boot(adapter);
  rt::ResetState();
  sheet::state = {};
  kbd::state = {};
  WndInit();
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  ScnInit();
  KbdInit();
  const std::string bytes = test_files::ReadFile(SHEET_TEXTS_LIBRARY);
  ASSERT_FALSE(bytes.empty()) << SHEET_TEXTS_LIBRARY;
  WriteFile('C', "SHEETS.LIB", bytes);
  ASSERT_EQ(CmdInitLibrary(reinterpret_cast<unsigned char*>(const_cast<char*>(kLibraryName))), 1);
  CmdSetBoxCorners(kCommandBox.BeginRow, kCommandBox.BeginColumn, kCommandBox.EndRow,
                   kCommandBox.EndColumn, kHelpBox.BeginRow, kHelpBox.BeginColumn, kHelpBox.EndRow,
                   kHelpBox.EndColumn);
  CmdSetUserStyle(style);
  ForgetCalls();
}

void SheetTest::Show(int32_t designator) {
  CmdDrawCommandBox();
  ASSERT_EQ(CmdShowCommand(designator), 1);
}

CellValue SheetTest::Inner(int row, int column) const {
  return Cell(CommandBox.BeginRow + 1 + row, CommandBox.BeginColumn + 1 + column);
}

std::string SheetTest::InnerText(int row, int column, int width) const {
  if (width < 0) width = CommandBox.EndColumn - CommandBox.BeginColumn - 1 - column;
  std::string text;
  for (int c = 0; c < width; ++c) text += static_cast<char>(Inner(row, column + c).character);
  return text;
}

std::vector<CellValue> SheetTest::Screen() const {
  std::vector<CellValue> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) cells.push_back(Cell(row, column));
  }
  return cells;
}

bool SheetTest::OutsideBoxUnchanged(const std::vector<CellValue>& before) const {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool inBox = row >= CommandBox.BeginRow && row <= CommandBox.EndRow &&
                         column >= CommandBox.BeginColumn && column <= CommandBox.EndColumn;
      if (!inBox && !(Cell(row, column) == before[static_cast<size_t>(row * 80 + column)])) {
        ADD_FAILURE() << "cell " << row << "," << column << " changed";
        return false;
      }
    }
  }
  return true;
}

std::string SheetTest::AnswerText(int s, int q, int a) {
  const unsigned char* text = AnswerAt(s, q, a).AnswerString;
  return text == nullptr ? std::string("(null)") : std::string(reinterpret_cast<const char*>(text));
}

uint8_t SheetTest::BoxAttribute() const {
  return ScnIsBWMonitor() ? 0x0F : 0x70;
}
