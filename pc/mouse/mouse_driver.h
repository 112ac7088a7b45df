// The mouse driver of the virtual PC: INT 33h as a Microsoft mouse driver answers it in text
// mode (functions 00h to 0Ch and 24h, and the wheel extension 11h), over a serial mouse on
// IRQ 4. Positions are in the driver's virtual screen: 640 pixels across and 8 per text row, so
// a cell of 80 x 25 is 8 x 8 and positions come in multiples of the cell.
//
// The pointer is drawn into the text buffer as the driver draws it: the cell under it ANDed
// with the screen mask and XORed with the cursor mask, and put back when the pointer moves or
// hides. Only the bytes still as the driver drew them are put back: a cell the program wrote
// meanwhile keeps the program's bytes, so no stale cell is ever left behind.
//
// The program's event handler (function 0Ch) is called from the driver's IRQ 4 routine, real
// code in segment F000h that the CPU enters as any hardware interrupt: at an instruction
// boundary with interrupts enabled, never inside itself while the interrupt is in service.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "pc/machine.h"
#include "pc/mouse/mouse_report.h"

namespace pc {

class MouseDriver {
 public:
  // Installs INT 33h and the IRQ 4 routine, and resets the driver as function 00h does.
  explicit MouseDriver(Machine& machine);
  MouseDriver(const MouseDriver&) = delete;
  MouseDriver& operator=(const MouseDriver&) = delete;

  // The pointing device moved, a button changed or the wheel turned.
  void Report(const MouseReport& report);
  void Service();  // INT 33h with the registers in the CPU

  // The serial mouse's line on the interrupt controller.
  static constexpr int kIrq = 4;

 private:
  struct Event {
    uint16_t condition, buttons, x, y, mickeysX, mickeysY;
    int8_t wheel;
  };
  struct Counts {
    uint16_t presses = 0, releases = 0;
    uint16_t pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
  };
  void Reset();
  void MoveTo(int x, int y);  // clamped to the ranges; redraws a shown pointer
  uint16_t ReportedX() const;
  uint16_t ReportedY() const;
  int CellWidth() const;
  int ScreenRows() const;
  void Draw();
  void Erase();
  void Show();
  void Hide();
  void Queue(uint16_t condition, int wheel);
  void PrepareHandlerCall();  // the IRQ routine's first trap: the next event into the registers
  void HandlerCallDone();     // its second: end of interrupt, and the next event raised

  Machine& m_;
  int x_ = 0, y_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  int shown_ = -1;  // the show counter: the pointer shows at 0
  uint16_t buttons_ = 0;
  std::array<Counts, 3> counts_{};
  int32_t mickeysX_ = 0, mickeysY_ = 0;  // since function 0Bh
  bool wheelApi_ = false;                // function 11h was called since the last reset
  int wheel_ = 0;                        // since function 03h
  int wheelX_ = 0, wheelY_ = 0;
  bool hardwareCursor_ = false;
  uint16_t screenMask_ = 0x77FF, cursorMask_ = 0x7700;
  uint16_t callMask_ = 0;
  FarPtr handler_{};
  // The pointer's cell while it is drawn: where, what was there, what the driver put there.
  bool drawn_ = false;
  uint32_t drawnAt_ = 0;
  uint16_t under_ = 0, drawnWord_ = 0;
  std::deque<Event> events_;
  bool inService_ = false;
};

}  // namespace pc
