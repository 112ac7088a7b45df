#include "pc/scheduler/scheduler.h"

#include <algorithm>

namespace pc {

Scheduler::Id Scheduler::Add(std::function<void(uint64_t now)> handler) {
  events_.push_back({std::move(handler), kNever});
  return events_.size() - 1;
}

void Scheduler::Schedule(Id id, uint64_t at) {
  events_[id].at = at;
  FindNext();
}

void Scheduler::Cancel(Id id) {
  Schedule(id, kNever);
}

void Scheduler::FindNext() {
  next_ = kNever;
  for (const Event& e : events_) next_ = std::min(next_, e.at);
}

void Scheduler::RunDue(uint64_t count) {
  // Each event runs at most once a pass: one that asks for `count` again waits for the next
  // instruction, so that a handler cannot hold the CPU.
  ++pass_;
  while (next_ <= count) {
    Event* due = nullptr;
    for (Event& e : events_) {
      if (e.at <= count && e.pass != pass_ && (due == nullptr || e.at < due->at)) due = &e;
    }
    if (due == nullptr) return;
    due->at = kNever;
    due->pass = pass_;
    FindNext();
    auto handler = due->handler;  // a copy: the handler may add events
    handler(count);
  }
}

void Scheduler::AddWaitHandler(std::function<void()> handler) {
  waitHandlers_.push_back(std::move(handler));
}

void Scheduler::RunWaitHandlers() {
  for (const auto& handler : waitHandlers_) handler();
}

}  // namespace pc
