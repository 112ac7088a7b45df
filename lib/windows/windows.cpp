// Screen windows: each slot remembers what lay under its rectangle when it was opened.
#include "lib/screen/screen.h"
#include "runtime/runtime.h"
#include "window_table.h"

wnd::State wnd::state;

namespace {

constexpr int16_t kLastRow = 24;
constexpr int16_t kLastColumn = 79;
constexpr int16_t kScreenRows = 25;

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
  const uint16_t cells = CellCount(window);
  if (cells == 0) return;
  window.contents = static_cast<WindowContents>(rt::Allocate(cells * sizeof(WindowWordArray)));
  if (window.contents == nullptr) return;
  WindowWordArray* cell = window.contents;
  for (int16_t row = window.startRow; row <= window.endRow; ++row) {
    for (int16_t column = window.startColumn; column <= window.endColumn; ++column, ++cell) {
      __ScnInC(row, column, &cell->wndChar, &cell->wndAttr);
    }
  }
}

void _WndRestore(WindowSpecifier windowIndex) {
  Window& window = *windows[windowIndex];
  const int16_t row = ScnRow();
  const int16_t column = ScnColumn();
  const int16_t height = ScnHeight();
  ScnCurOff();
  if (window.contents != nullptr) {
    // Positioning is bounded by the working height; a window may cover rows below it (the
    // status line), so the whole screen is opened for the write-back.
    ScnSetHeight(kScreenRows);
    const WindowWordArray* cell = window.contents;
    for (int16_t r = window.startRow; r <= window.endRow; ++r) {
      for (int16_t c = window.startColumn; c <= window.endColumn; ++c, ++cell) {
        ScnPosition(r, c);
        __ScnOutC(cell->wndChar, cell->wndAttr);
      }
    }
    ScnSetHeight(height);
    rt::Free(window.contents);
    window.contents = nullptr;
  }
  ScnPosition(row, column);
  ScnCurOn();
}
