// The INT 33h driver: finding it, the pointer on and off, and polling the left button, its
// position and the wheel into events.
#include "internal.h"
#include "layouts/bios_data.h"
#include "layouts/memory.h"
#include "platform/seam.h"

namespace mou {

namespace {

constexpr uint8_t kMouse = 0x33;
constexpr uint8_t kIret = 0xCF;
constexpr uint16_t kPresent = 0xFFFF;
constexpr uint16_t kWheelSignature = 0x574D;
// In 80 x 25 text modes a driver reports 8 virtual pixels a column and a row.
constexpr int16_t kPixelsPerCell = 8;
constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;

uint16_t Call(platform::Registers& regs) {
  return platform::Interrupt(kMouse, regs);
}

uint16_t Call(uint16_t function) {
  platform::Registers regs{};
  regs.ax = function;
  Call(regs);
  return regs.ax;
}

struct Cell {
  int16_t row;
  int16_t column;
  bool on;  // on the screen: a driver may report positions past it
};

Cell CellOf(uint16_t x, uint16_t y) {
  const auto sx = static_cast<int16_t>(x);
  const auto sy = static_cast<int16_t>(y);
  Cell cell{static_cast<int16_t>(sy / kPixelsPerCell), static_cast<int16_t>(sx / kPixelsPerCell),
            false};
  cell.on = sx >= 0 && sy >= 0 && cell.row < kRows && cell.column < kColumns;
  return cell;
}

void Push(MouseKind kind, const Cell& cell, int16_t steps) {
  if (!cell.on || state.queued >= kQueueSize) return;
  MouseEvent& event = state.queue[state.queued++];
  event = MouseEvent{kind, FALSE, cell.row, cell.column, steps};
  // A drag is counted from where the last event was.
  state.row = cell.row;
  state.column = cell.column;
  if (kind != MouseKind::kPress) return;
  const uint16_t now = platform::PeekWord(layout::bda::kSegment, layout::bda::kTimerTicks);
  if (state.clicked && cell.row == state.pressRow && cell.column == state.pressColumn &&
      static_cast<uint16_t>(now - state.pressTicks) <= kMouseDoubleTicks) {
    event.twice = TRUE;
    // A third press starts over rather than making a second double click.
    state.clicked = FALSE;
    return;
  }
  state.clicked = TRUE;
  state.pressRow = cell.row;
  state.pressColumn = cell.column;
  state.pressTicks = now;
}

}  // namespace

// One call, 03h: with the keyboard's poll it makes each turn of the wait two polls, which dospc
// takes as one wait, so each of its key-script tokens is seen whole and alone. A press and a
// release are the button's edges between two polls; a click that comes and goes between two
// polls while the program is busy is not seen (the press and release counts, 05h and 06h,
// would see it, but would make a turn of four polls).
void Poll() {
  platform::Registers regs{};
  regs.ax = 0x0003;
  Call(regs);
  const bool held = (regs.bx & 1) != 0;
  const Cell now = CellOf(regs.cx, regs.dx);
  const int16_t steps = state.wheel ? static_cast<int8_t>(regs.bx >> 8) : int16_t{0};
  const int16_t before = state.queued;
  const bool moved = state.placed && now.on && (now.row != state.row || now.column != state.column);
  if (held && !state.held) {
    // A press off the screen is dropped, and so are the drags and the release that follow it.
    state.down = now.on ? TRUE : FALSE;
    Push(MouseKind::kPress, now, 0);
  } else if (!held && state.held) {
    if (state.down) Push(MouseKind::kRelease, now, 0);
    state.down = FALSE;
  } else if (held && state.down && moved) {
    Push(MouseKind::kDrag, now, 0);
  }
  if (steps != 0) Push(MouseKind::kWheel, now, steps);
  state.held = held ? TRUE : FALSE;
  if (now.on) {
    state.row = now.row;
    state.column = now.column;
    state.placed = TRUE;
  }
  if (moved || state.queued != before) state.used = TRUE;
}

}  // namespace mou

using namespace mou;

BOOLEAN MouInit() {
  state = {};
  // With no driver loaded the vector may be null or point at a bare IRET.
  const uint16_t offset = platform::PeekWord(0, layout::memory::VectorOffset(kMouse));
  const uint16_t segment = platform::PeekWord(0, layout::memory::VectorSegment(kMouse));
  if ((offset == 0 && segment == 0) || platform::PeekByte(segment, offset) == kIret) return FALSE;
  if (Call(0x0000) != kPresent) return FALSE;
  state.present = TRUE;
  platform::Registers regs{};
  regs.ax = 0x0011;
  Call(regs);
  state.wheel = regs.ax == kWheelSignature && (regs.cx & 1) != 0 ? TRUE : FALSE;
  // The reset leaves the buttons up; where the pointer is, the first poll says.
  return TRUE;
}

void MouTerm() {
  MouHide();
  state = {};
}

BOOLEAN MouPresent() {
  return state.present;
}

void MouHide() {
  if (!state.shown) return;
  Call(0x0002);
  state.shown = FALSE;
}

void MouShow() {
  if (!state.present || !state.used || state.shown) return;
  Call(0x0001);
  state.shown = TRUE;
}
