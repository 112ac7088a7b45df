// The machine's events, as DOSBox's event queue keeps them: a device asks to be called back once
// the emulated instruction count reaches a value (the timer at its next tick), and the run loop
// compares the count with next() before each instruction, so that an idle queue costs one
// compare. A device whose time is the host's clock also looks at it whenever the machine waits
// natively (a front-end waiting for input), since no instruction runs then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace pc {

class Scheduler {
 public:
  using Id = size_t;
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // `clock` gives the instruction count now.
  explicit Scheduler(std::function<uint64_t()> clock) : clock_(std::move(clock)) {}

  uint64_t now() const { return clock_(); }

  // An event, due nowhere yet; `handler` runs with the count each time it falls due.
  Id Add(std::function<void(uint64_t now)> handler);
  // The event falls due once at `at` (in the past: at the next instruction), in place of any
  // time it had.
  void Schedule(Id id, uint64_t at);
  void Cancel(Id id);
  uint64_t DueAt(Id id) const { return events_[id].at; }

  // The earliest count an event is due at, or kNever.
  uint64_t next() const { return next_; }
  // Runs every event due at `count`, the earliest first, each once. A handler may schedule and
  // add events.
  void RunDue(uint64_t count);

  // `handler` runs at each native wait, before the events due then.
  void AddWaitHandler(std::function<void()> handler);
  void RunWaitHandlers();

 private:
  struct Event {
    std::function<void(uint64_t)> handler;
    uint64_t at = kNever;
    uint64_t pass = 0;  // the last RunDue that ran it
  };
  void FindNext();

  std::function<uint64_t()> clock_;
  std::vector<Event> events_;
  std::vector<std::function<void()>> waitHandlers_;
  uint64_t next_ = kNever;
  uint64_t pass_ = 0;
};

}  // namespace pc
