#include "pc/mouse/mouse_driver.h"

#include <algorithm>

#include "layouts/bios_data.h"
#include "layouts/flags.h"
#include "layouts/memory.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/pic/interrupt_controller.h"

namespace pc {

namespace {

constexpr int kVirtualWidth = 640;
constexpr int kCellHeight = 8;
constexpr uint8_t kIrqVector = 0x08 + MouseDriver::kIrq;  // INT 0Ch
// Mickeys per 8 pixels, as function 0Fh leaves them after a reset.
constexpr int kMickeysPer8X = 8;
constexpr int kMickeysPer8Y = 16;
// Events the handler has not taken yet, past which the oldest go.
constexpr size_t kMaxEvents = 256;

// Condition bits of the call mask (function 0Ch).
constexpr uint16_t kMoved = 0x01;
constexpr uint16_t kWheelMoved = 0x80;
constexpr uint16_t PressBit(MouseButton b) {
  return uint16_t(0x02 << (2 * int(b)));
}
constexpr uint16_t ReleaseBit(MouseButton b) {
  return uint16_t(0x04 << (2 * int(b)));
}

// Where the handler's address is kept inside the IRQ routine.
constexpr uint16_t kHandlerSlot = kMouseRoutine + 24;

}  // namespace

MouseDriver::MouseDriver(Machine& machine) : m_(machine) {
  const FarPtr prepare =
      m_.AddTrap([this](Machine&) { PrepareHandlerCall(); }, Machine::TrapReturn::kRetf);
  const FarPtr done =
      m_.AddTrap([this](Machine&) { HandlerCallDone(); }, Machine::TrapReturn::kRetf);
  auto far = [](FarPtr p) {
    return std::array<uint8_t, 4>{uint8_t(p.offset), uint8_t(p.offset >> 8), uint8_t(p.segment),
                                  uint8_t(p.segment >> 8)};
  };
  const auto pre = far(prepare);
  const auto post = far(done);
  // The registers survive the handler; the trap before it says with the carry flag whether
  // there is one to call.
  const uint8_t routine[] = {
      0x60,
      0x1E,
      0x06,  // pusha; push ds; push es
      0x9A,
      pre[0],
      pre[1],
      pre[2],
      pre[3],  // call far prepare
      0x72,
      0x05,  // jc +5
      0x2E,
      0xFF,
      0x1E,
      uint8_t(kHandlerSlot),       // call far [cs:slot]
      uint8_t(kHandlerSlot >> 8),  //
      0x07,
      0x1F,
      0x61,  // pop es; pop ds; popa
      0x9A,
      post[0],
      post[1],
      post[2],
      post[3],  // call far done
      0xCF,     // iret
  };
  static_assert(sizeof routine == kHandlerSlot - kMouseRoutine);
  m_.WriteBlock(Machine::Linear(kBiosSegment, kMouseRoutine), routine, sizeof routine);
  m_.SetVector(kIrqVector, {kBiosSegment, kMouseRoutine});
  m_.InstallService(0x33, [this](Machine&) { Service(); });
  Reset();
}

int MouseDriver::CellWidth() const {
  const int columns = m_.Read16(bda::Linear(bda::kColumns));
  return columns > 0 && columns <= kVirtualWidth ? kVirtualWidth / columns : 8;
}

int MouseDriver::ScreenRows() const {
  // The EGA and the VGA keep the rows less one; the older adapters leave it 0.
  const int rows = m_.Read8(bda::Linear(bda::kRows)) + 1;
  return rows > 1 ? rows : 25;
}

uint16_t MouseDriver::ReportedX() const {
  return uint16_t(x_ - x_ % CellWidth());
}

uint16_t MouseDriver::ReportedY() const {
  return uint16_t(y_ - y_ % kCellHeight);
}

void MouseDriver::Reset() {
  Hide();
  shown_ = -1;
  minX_ = 0;
  maxX_ = kVirtualWidth - 1;
  minY_ = 0;
  maxY_ = ScreenRows() * kCellHeight - 1;
  x_ = (maxX_ + 1) / 2;
  y_ = (maxY_ + 1) / 2;
  counts_ = {};
  mickeysX_ = mickeysY_ = 0;
  wheelApi_ = false;
  wheel_ = 0;
  hardwareCursor_ = false;
  screenMask_ = 0x77FF;
  cursorMask_ = 0x7700;
  callMask_ = 0;
  handler_ = {};
  events_.clear();
}

void MouseDriver::Erase() {
  if (!drawn_) return;
  drawn_ = false;
  // Byte by byte: what the program wrote over the pointer stays.
  for (uint32_t i = 0; i < 2; ++i) {
    if (m_.Read8(drawnAt_ + i) == uint8_t(drawnWord_ >> (8 * i))) {
      m_.Write8(drawnAt_ + i, uint8_t(under_ >> (8 * i)));
    }
  }
}

void MouseDriver::Draw() {
  Erase();
  const uint8_t mode = m_.Read8(bda::Linear(bda::kVideoMode));
  const bool text = mode <= 3 || mode == 7;
  if (shown_ < 0 || hardwareCursor_ || !text) return;
  int columns = m_.Read16(bda::Linear(bda::kColumns));
  if (columns <= 0) columns = 80;
  const int row = std::min(y_ / kCellHeight, ScreenRows() - 1);
  const int column = std::min(x_ / CellWidth(), columns - 1);
  const uint16_t segment =
      mode == 7 ? layout::memory::kMonoTextSegment : layout::memory::kColorTextSegment;
  const uint16_t page = m_.Read16(bda::Linear(bda::kPageOffset));
  drawnAt_ = Machine::Linear(segment, uint16_t(page + 2 * (row * columns + column)));
  under_ = m_.Read16(drawnAt_);
  drawnWord_ = uint16_t((under_ & screenMask_) ^ cursorMask_);
  m_.Write16(drawnAt_, drawnWord_);
  drawn_ = true;
}

void MouseDriver::Show() {
  if (shown_ < 0 && ++shown_ == 0) Draw();
}

void MouseDriver::Hide() {
  if (shown_ > -32768) --shown_;
  Erase();
}

void MouseDriver::MoveTo(int x, int y) {
  x = std::clamp(x, minX_, maxX_);
  y = std::clamp(y, minY_, maxY_);
  const int dx = x - x_;
  const int dy = y - y_;
  x_ = x;
  y_ = y;
  mickeysX_ += dx * kMickeysPer8X / 8;
  mickeysY_ += dy * kMickeysPer8Y / 8;
  if (shown_ == 0) Draw();
}

void MouseDriver::Report(const MouseReport& r) {
  const int beforeX = ReportedX();
  const int beforeY = ReportedY();
  MoveTo(r.column * CellWidth(), r.row * kCellHeight);
  uint16_t condition = ReportedX() != beforeX || ReportedY() != beforeY ? kMoved : 0;
  const uint16_t bit = uint16_t(1u << int(r.button));
  Counts& c = counts_[size_t(r.button)];
  switch (r.kind) {
    case MouseReport::Kind::kMove:
      break;
    case MouseReport::Kind::kPress:
      if (buttons_ & bit) break;  // a press while held is no new press
      buttons_ |= bit;
      if (c.presses < 0xFFFF) ++c.presses;
      c.pressX = ReportedX();
      c.pressY = ReportedY();
      condition |= PressBit(r.button);
      break;
    case MouseReport::Kind::kRelease:
      if (!(buttons_ & bit)) break;
      buttons_ &= uint16_t(~bit);
      if (c.releases < 0xFFFF) ++c.releases;
      c.releaseX = ReportedX();
      c.releaseY = ReportedY();
      condition |= ReleaseBit(r.button);
      break;
    case MouseReport::Kind::kWheel:
      // Programs that did not ask for the wheel (function 11h) never see it.
      if (!wheelApi_ || r.wheel == 0) break;
      wheel_ = std::clamp(wheel_ + r.wheel, -128, 127);
      wheelX_ = ReportedX();
      wheelY_ = ReportedY();
      condition |= kWheelMoved;
      break;
  }
  Queue(condition, r.kind == MouseReport::Kind::kWheel ? r.wheel : 0);
}

void MouseDriver::Queue(uint16_t condition, int wheel) {
  if ((condition & callMask_) == 0 || (handler_.segment == 0 && handler_.offset == 0)) return;
  if (events_.size() >= kMaxEvents) events_.pop_front();
  events_.push_back({condition, buttons_, ReportedX(), ReportedY(), uint16_t(mickeysX_),
                     uint16_t(mickeysY_), int8_t(std::clamp(wheel, -128, 127))});
  if (!inService_) m_.pic().Raise(kIrq);
}

void MouseDriver::PrepareHandlerCall() {
  inService_ = true;
  if (events_.empty()) {
    m_.SetFlag(layout::flags::kCarry, true);
    return;
  }
  const Event e = events_.front();
  events_.pop_front();
  m_.set_ax(e.condition);
  m_.set_bx(uint16_t(e.buttons | (e.condition & kWheelMoved ? uint8_t(e.wheel) << 8 : 0)));
  m_.set_cx(e.x);
  m_.set_dx(e.y);
  m_.set_si(e.mickeysX);
  m_.set_di(e.mickeysY);
  m_.set_seg(Seg::kDs, kBiosSegment);
  m_.SetFlag(layout::flags::kCarry, false);
}

void MouseDriver::HandlerCallDone() {
  m_.pic().EndOfInterrupt();
  inService_ = false;
  if (!events_.empty()) m_.pic().Raise(kIrq);
}

void MouseDriver::Service() {
  Machine& m = m_;
  switch (m.ax()) {
    case 0x0000:  // reset and status
      Reset();
      m.set_ax(0xFFFF);
      m.set_bx(3);
      return;
    case 0x0001:
      Show();
      return;
    case 0x0002:
      Hide();
      return;
    case 0x0003: {
      // A program that polls the mouse waits for input as one polling the keyboard does.
      m.keyboard().PollForInput();
      uint16_t bx = buttons_;
      if (wheelApi_) {
        bx |= uint16_t(uint8_t(int8_t(wheel_)) << 8);
        wheel_ = 0;
      }
      m.set_bx(bx);
      m.set_cx(ReportedX());
      m.set_dx(ReportedY());
      return;
    }
    case 0x0004:
      MoveTo(int16_t(m.cx()), int16_t(m.dx()));
      return;
    case 0x0005:
    case 0x0006: {
      m.keyboard().PollForInput();
      const bool press = m.ax() == 0x0005;
      const uint16_t which = m.bx();
      uint16_t count = 0, x = 0, y = 0;
      if (which == 0xFFFF && wheelApi_) {
        count = uint16_t(int16_t(wheel_));
        x = uint16_t(wheelX_);
        y = uint16_t(wheelY_);
        wheel_ = 0;
      } else if (which < counts_.size()) {
        Counts& c = counts_[which];
        count = press ? c.presses : c.releases;
        x = press ? c.pressX : c.releaseX;
        y = press ? c.pressY : c.releaseY;
        (press ? c.presses : c.releases) = 0;
      }
      m.set_ax(uint16_t(buttons_ | (wheelApi_ ? uint8_t(int8_t(wheel_)) << 8 : 0)));
      m.set_bx(count);
      m.set_cx(x);
      m.set_dx(y);
      return;
    }
    case 0x0007:
    case 0x0008: {
      int low = int16_t(m.cx());
      int high = int16_t(m.dx());
      if (low > high) std::swap(low, high);
      (m.ax() == 0x0007 ? minX_ : minY_) = low;
      (m.ax() == 0x0007 ? maxX_ : maxY_) = high;
      MoveTo(x_, y_);
      return;
    }
    case 0x0009:  // the graphics cursor: nothing to draw in text mode
      return;
    case 0x000A:
      hardwareCursor_ = m.bx() != 0;
      if (!hardwareCursor_) {
        screenMask_ = m.cx();
        cursorMask_ = m.dx();
      }
      if (shown_ == 0) Draw();
      return;
    case 0x000B:
      m.keyboard().PollForInput();
      m.set_cx(uint16_t(mickeysX_));
      m.set_dx(uint16_t(mickeysY_));
      mickeysX_ = mickeysY_ = 0;
      return;
    case 0x000C:
      callMask_ = m.cx();
      handler_ = {m.es(), m.dx()};
      m.Write16(Machine::Linear(kBiosSegment, kHandlerSlot), handler_.offset);
      m.Write16(Machine::Linear(kBiosSegment, kHandlerSlot + 2), handler_.segment);
      events_.clear();
      return;
    case 0x0011:  // the wheel extension: asked for, the wheel is reported from now on
      wheelApi_ = true;
      wheel_ = 0;
      m.set_ax(0x574D);
      m.set_bx(0);
      m.set_cx(1);
      return;
    case 0x0024:  // version 8.20, a serial mouse on IRQ 4
      m.set_bx(0x0820);
      m.set_cx(0x0200 | kIrq);
      return;
    default:
      return;
  }
}

}  // namespace pc
