// Screen windows: each slot remembers what lay under its rectangle when it was opened.
#include "lib/screen/screen.h"
#include "runtime/runtime.h"
#include "window_table.h"

wnd::State wnd::state;

namespace {

constexpr int16_t kLastRow = 24;
constexpr int16_t kLastColumn = 79;

static_assert(sizeof(WindowWordArray) == sizeof(ScreenCell), "a saved cell is a screen cell");

int16_t Clamp(int16_t value, int16_t top) {
  if (value < 0) return 0;
  return value > top ? top : value;
}

// Cells of the rectangle: none when the start lies after the end in either direction.
uint16_t CellCount(const Window& window) {
  const int16_t rows = static_cast<int16_t>(window.endRow - window.startRow + 1);
  const int16_t columns = static_cast<int16_t>(window.endColumn - window.startColumn + 1);
  if (rows <= 0 || columns <= 0) return 0;
  return static_cast<uint16_t>(rows * columns);
}

}  // namespace

void WndInit() {
  for (Window*& slot : windows) slot = nullptr;
}

void WndTerm() {}

void WndOpen(int16_t startRow, int16_t startColumn, int16_t endRow, int16_t endColumn,
             WindowSpecifier* windowIndex) {
  WindowSpecifier slot = 0;
  while (slot < kWindowSlots && windows[slot] != nullptr) ++slot;
  *windowIndex = slot;
  if (slot == kWindowSlots) return;
  auto* window = static_cast<Window*>(rt::Allocate(sizeof(Window)));
  if (window == nullptr) {
    // As with a full table: no window, the slot stays free, the handle names no slot.
    *windowIndex = kWindowSlots;
    return;
  }
  window->startRow = Clamp(startRow, kLastRow);
  window->startColumn = Clamp(startColumn, kLastColumn);
  window->endRow = Clamp(endRow, kLastRow);
  window->endColumn = Clamp(endColumn, kLastColumn);
  windows[slot] = window;
  _WndSave(slot);
}

void WndClose(WindowSpecifier windowIndex) {
  if (windowIndex >= kWindowSlots || windows[windowIndex] == nullptr) return;
  _WndRestore(windowIndex);
  rt::Free(windows[windowIndex]);
  windows[windowIndex] = nullptr;
}

BOOLEAN WndSaved(WindowSpecifier windowIndex) {
  if (windowIndex >= kWindowSlots || windows[windowIndex] == nullptr) return FALSE;
  const Window& window = *windows[windowIndex];
  return window.contents != nullptr || CellCount(window) == 0 ? TRUE : FALSE;
}

void _WndSave(WindowSpecifier windowIndex) {
  Window& window = *windows[windowIndex];
  const uint16_t count = CellCount(window);
  if (count == 0) return;
  window.contents = static_cast<WindowContents>(rt::Allocate(count * sizeof(WindowWordArray)));
  if (window.contents == nullptr) return;
  const auto columns = static_cast<uint16_t>(window.endColumn - window.startColumn + 1);
  WindowWordArray* cells = window.contents;
  for (int16_t row = window.startRow; row <= window.endRow; ++row, cells += columns) {
    ScnGetCells(row, window.startColumn, columns, reinterpret_cast<ScreenCell*>(cells));
  }
}

void _WndRestore(WindowSpecifier windowIndex) {
  Window& window = *windows[windowIndex];
  const int16_t row = ScnRow();
  const int16_t column = ScnColumn();
  ScnCurOff();
  if (window.contents != nullptr) {
    const auto columns = static_cast<uint16_t>(window.endColumn - window.startColumn + 1);
    const WindowWordArray* cells = window.contents;
    for (int16_t r = window.startRow; r <= window.endRow; ++r, cells += columns) {
      ScnPutCells(r, window.startColumn, columns, reinterpret_cast<const ScreenCell*>(cells));
    }
    rt::Free(window.contents);
    window.contents = nullptr;
  }
  ScnPosition(row, column);
  ScnCurOn();
}
