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
constexpr uint16_t kLeft = 0;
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

// The presses or releases of the left button since the last call, and where the last was.
uint16_t Count(uint16_t function, Cell* where) {
  platform::Registers regs{};
  regs.ax = function;
  regs.bx = kLeft;
  Call(regs);
  *where = CellOf(regs.cx, regs.dx);
  return regs.bx;
}

}  // namespace

void Poll() {
  platform::Registers regs{};
  regs.ax = 0x0003;
  Call(regs);
  const bool held = (regs.bx & 1) != 0;
  const Cell now = CellOf(regs.cx, regs.dx);
  const int16_t steps = state.wheel ? static_cast<int8_t>(regs.bx >> 8) : int16_t{0};
  Cell pressed{};
  Cell released{};
  const uint16_t presses = Count(0x0005, &pressed);
  const uint16_t releases = Count(0x0006, &released);
  const int16_t before = state.queued;
  const bool moved = now.on && (now.row != state.row || now.column != state.column);
  // Held at the last poll: its release came before any new press.
  if (releases != 0 && state.held) Push(MouseKind::kRelease, released, 0);
  if (presses != 0) Push(MouseKind::kPress, pressed, 0);
  if (releases != 0 && !state.held) Push(MouseKind::kRelease, released, 0);
  if (held && now.on && (now.row != state.row || now.column != state.column)) {
    Push(MouseKind::kDrag, now, 0);
  }
  if (steps != 0) Push(MouseKind::kWheel, now, steps);
  state.held = held ? TRUE : FALSE;
  if (now.on) {
    state.row = now.row;
    state.column = now.column;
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
  // Where the pointer starts; the reset cleared the press and release counts.
  regs = {};
  regs.ax = 0x0003;
  Call(regs);
  const Cell start = CellOf(regs.cx, regs.dx);
  state.held = (regs.bx & 1) != 0 ? TRUE : FALSE;
  state.row = start.row;
  state.column = start.column;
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
