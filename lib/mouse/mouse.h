// Public operations of the mouse module: a driver found through INT 33h, its text pointer shown
// only while the library waits for input, and the left button's presses, releases and drags and
// the wheel handed to the loops that read keys, in screen cells.
#pragma once

#include <stdint.h>

#include "lib/types.h"

// What MouGetC returns for a mouse event: below every key code, which are all positive.
constexpr int16_t kMouseKey = -2;

enum class MouseKind : uint8_t { kPress, kRelease, kDrag, kWheel };

struct MouseEvent {
  MouseKind kind;
  BOOLEAN twice;  // a press on the cell of the press just before, within kMouseDoubleTicks
  int16_t row;
  int16_t column;
  int16_t steps;  // the wheel's: negative up
};

// BIOS ticks (about 55 ms) within which a second press on the same cell is a double click.
constexpr uint16_t kMouseDoubleTicks = 9;

namespace mou {

constexpr int16_t kQueueSize = 4;

// The mouse module's state: one record, all zero at program start.
struct State {
  BOOLEAN present = FALSE;
  BOOLEAN wheel = FALSE;  // the driver reports the wheel (INT 33h 11h)
  BOOLEAN shown = FALSE;  // the driver's pointer is on the screen
  // Moved or clicked since MouInit: only then does the pointer show, so a keyboard user never
  // sees one.
  BOOLEAN used = FALSE;
  BOOLEAN held = FALSE;     // the left button, as last polled
  BOOLEAN down = FALSE;     // held, and its press was handed on
  BOOLEAN placed = FALSE;   // row and column hold a polled cell
  BOOLEAN clicked = FALSE;  // a press was seen; the next one on its cell may be a double click
  int16_t row = 0;          // the pointer's cell, as last polled
  int16_t column = 0;
  int16_t pressRow = 0;
  int16_t pressColumn = 0;
  uint16_t pressTicks = 0;
  int16_t queued = 0;
  MouseEvent queue[kQueueSize] = {};
  MouseEvent event = {};  // what the last kMouseKey stood for
};

extern State state;

}  // namespace mou

// Looks for a driver and resets it (INT 33h 00h): TRUE when there is one. Without one every
// other operation does nothing and MouGetC is KbdGetC. A program installs an event handler of
// its own after MouInit, whose reset would remove it.
BOOLEAN MouInit();
// Takes the pointer off the screen and forgets the driver.
void MouTerm();
BOOLEAN MouPresent();

// A key from KbdGetC, or kMouseKey for a mouse event (MouEvent). Keys waiting come first; the
// pointer shows while it waits and is off the screen when it returns, so nothing the library
// draws, saves or restores meets it.
int16_t MouGetC();
const MouseEvent& MouEvent();
// The event of the last kMouseKey comes again at the next MouGetC, for the loop it belongs to.
void MouUnget();

// For a background task that writes the screen while the library waits: off around the writes.
void MouHide();
void MouShow();
