// Public operations of the windows module: screen rectangles whose previous contents are saved
// when opened and written back when closed. At most ten are open at once.
#pragma once

#include <stdint.h>

#include "lib/types.h"

// A window's handle: its slot, 0 to 9. WndOpen gives 10 when no window could be opened.
typedef uint16_t WindowSpecifier;

struct WindowWordArray {
  uint8_t wndChar;
  uint8_t wndAttr;
};
typedef WindowWordArray* WindowContents;

struct Window {
  int16_t startRow;
  int16_t startColumn;
  int16_t endRow;
  int16_t endColumn;
  WindowContents contents;  // the saved cells in row order, or null when nothing was saved
};

void WndInit();  // marks every slot free, freeing nothing
void WndTerm();  // does nothing
// Saves what lies under the rectangle (each coordinate clamped to the 25 x 80 screen) and stores
// the window's handle in `*windowIndex`. Draws nothing.
void WndOpen(int16_t startRow, int16_t startColumn, int16_t endRow, int16_t endColumn,
             WindowSpecifier* windowIndex);
// Writes the saved cells back and frees the window; a handle that names no open window is ignored.
void WndClose(WindowSpecifier windowIndex);
// TRUE when closing the window will give back everything it covers: it is open and holds its
// cells (a rectangle of no cells needs none). FALSE for a handle that names no open window and for
// a window opened without memory for the copy.
BOOLEAN WndSaved(WindowSpecifier windowIndex);
