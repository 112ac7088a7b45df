#include "pc/web/page_front_end.h"

#include "pc/bios/keyboard_bios.h"
#include "pc/picture/screen_picture.h"
#include "pc/timer/timer_speaker.h"

namespace pc {

void PageFrontEnd::Start(Machine& machine, Dos& dos) {
  dos_ = &dos;
  machine.onHostPoll = [this](Machine& m) { Poll(m); };
  // A person at the page sees the clock of the wall, as at a terminal.
  machine.timer().SetTimeBase(TimerSpeaker::TimeBase::kHost);
  lastTurn_ = lastDraw_ = link_.Milliseconds();
  Draw(machine);
  Report(false);
}

void PageFrontEnd::Finish(Machine& machine, Dos&, int) {
  machine.onHostPoll = nullptr;
  shown_.clear();
  Draw(machine);
  Report(false);
  dos_ = nullptr;
}

bool PageFrontEnd::TakeEvents(Machine& machine) {
  using Kind = PageLink::Event::Kind;
  bool delivered = false;
  for (PageLink::Event e = link_.NextEvent(); e.kind != Kind::kNone; e = link_.NextEvent()) {
    switch (e.kind) {
      case Kind::kKey:
        if (auto stroke = StrokeForPageKey({e.code, e.key, e.shift, e.ctrl, e.alt})) {
          if (stroke->kind == KeyStroke::Kind::kCtrlBreak) {
            breakPending_ = true;
          } else {
            DeliverKeyStroke(machine, *stroke);
          }
          delivered = true;
        }
        break;
      case Kind::kCtrlBreak:
        breakPending_ = true;
        delivered = true;
        break;
      case Kind::kNextDiskette:
        for (char d : dos_->drives().Letters()) {
          if (dos_->drives().DisketteCount(d) > 1) dos_->NextDiskette(d);
        }
        delivered = true;
        break;
      case Kind::kStop:
        machine.RequestStop(Stop::kHost, kStoppedStatus, "dospc: stopped from the page");
        return true;
      case Kind::kNone:
        break;
    }
  }
  if (delivered) Report(false);
  // Ctrl-Break reaches the program as the keyboard interrupt would: with interrupts enabled.
  if (breakPending_ && !machine.stopped() && machine.InterruptsEnabled()) {
    breakPending_ = false;
    machine.keyboard().PressCtrlBreak();
  }
  return delivered;
}

void PageFrontEnd::Turn(int milliseconds) {
  link_.Sleep(milliseconds);
  lastTurn_ = link_.Milliseconds();
  pollsSinceTurn_ = 0;
  ++turns_;
}

void PageFrontEnd::Poll(Machine& machine) {
  TakeEvents(machine);
  const uint64_t now = link_.Milliseconds();
  if (machine.stopped()) return;
  if (now - lastDraw_ >= kMillisecondsPerDraw) Draw(machine);
  // The program computes: the page must stay responsive all the same.
  if (++pollsSinceTurn_ >= kPollsPerTurn || now - lastTurn_ >= kMillisecondsPerTurn) Turn(0);
}

bool PageFrontEnd::OnWait(Machine& machine, bool blocking) {
  if (TakeEvents(machine)) {
    emptyPolls_ = 0;
    return true;
  }
  if (machine.stopped()) return false;
  Draw(machine);
  Report(true);
  // A program polling without pause would keep the browser from its work; after a while, wait
  // a little at each poll.
  Turn(blocking ? 10 : (++emptyPolls_ > 200 ? 10 : 0));
  bool delivered = TakeEvents(machine);
  if (delivered) emptyPolls_ = 0;
  machine.DeliverDueInterrupts();
  machine.ServeHost(false);
  return true;
}

void PageFrontEnd::Report(bool waiting) {
  std::string status = (dos_ ? DisketteLine(*dos_) : std::string()) + (waiting ? "w" : "r");
  if (status == reported_) return;
  reported_ = status;
  link_.Status(status.substr(0, status.size() - 1), waiting);
}

void PageFrontEnd::Draw(Machine& machine) {
  const uint64_t now = link_.Milliseconds();
  lastDraw_ = now;
  ScreenView view = ViewOf(machine);
  const bool cursorOn = (now / kCursorPhase) % 2 == 0;
  const bool blinkOn = (now / kBlinkPhase) % 2 == 0;
  if (!cursorOn) view.cursorShown = false;
  if (view.blink && !blinkOn) {
    for (Cell& c : view.cells) {
      if (c.attribute & 0x80) c.character = ' ';
    }
  }
  std::string state(reinterpret_cast<const char*>(view.cells.data()),
                    view.cells.size() * sizeof(Cell));
  for (int v : {int(view.adapter), int(view.monochromeLook), view.columns, int(view.blink),
                int(view.cursorShown), view.cursorRow, view.cursorColumn, view.cursorStart,
                view.cursorEnd, view.cellHeight}) {
    state += std::to_string(v) + ',';
  }
  if (state == shown_) return;
  shown_ = std::move(state);
  link_.Show(DrawScreen(view, font_));
}

}  // namespace pc
