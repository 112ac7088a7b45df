// The event queue: events run once at their count, the earliest first, never before it; a time
// given again replaces the last; a handler may schedule and add events while the queue runs.
#include "pc/scheduler/scheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::Scheduler;

class SchedulerTest : public testing::Test {
 protected:
  Scheduler::Id Named(char name) {
    return queue_.Add([this, name](uint64_t now) { Note(name, now); });
  }
  // Appended a piece at a time: GCC 12 at -O3 sees an overlap in operator+ that is not there.
  void Note(char name, uint64_t count) {
    ran_ += name;
    ran_ += std::to_string(count);
    ran_ += ' ';
  }
  uint64_t now_ = 0;
  Scheduler queue_{[this] { return now_; }};
  std::string ran_;
};

TEST_F(SchedulerTest, EventsRunAtTheirCountEarliestFirst) {
  const Scheduler::Id a = Named('a');
  const Scheduler::Id b = Named('b');
  const Scheduler::Id c = Named('c');
  EXPECT_EQ(queue_.next(), Scheduler::kNever);
  queue_.Schedule(a, 30);
  queue_.Schedule(b, 10);
  queue_.Schedule(c, 20);
  EXPECT_EQ(queue_.next(), 10u);
  queue_.RunDue(9);
  EXPECT_EQ(ran_, "");
  queue_.RunDue(10);
  EXPECT_EQ(ran_, "b10 ");
  EXPECT_EQ(queue_.next(), 20u);
  queue_.RunDue(35);  // two due at once: the earlier first, both with the count now
  EXPECT_EQ(ran_, "b10 c35 a35 ");
  EXPECT_EQ(queue_.next(), Scheduler::kNever);
  queue_.RunDue(1000);
  EXPECT_EQ(ran_, "b10 c35 a35 ");  // each ran once
}

TEST_F(SchedulerTest, ATimeGivenAgainReplacesTheLastAndCancelDropsIt) {
  const Scheduler::Id a = Named('a');
  const Scheduler::Id b = Named('b');
  queue_.Schedule(a, 10);
  queue_.Schedule(a, 40);  // later
  queue_.Schedule(b, 50);
  queue_.Schedule(b, 5);  // earlier
  EXPECT_EQ(queue_.next(), 5u);
  queue_.RunDue(39);
  EXPECT_EQ(ran_, "b39 ");
  queue_.Cancel(a);
  EXPECT_EQ(queue_.next(), Scheduler::kNever);
  queue_.RunDue(100);
  EXPECT_EQ(ran_, "b39 ");
}

TEST_F(SchedulerTest, AHandlerSchedulesAndAddsWhileTheQueueRuns) {
  // A handler that asks for the count it runs at again waits for the next run, so it cannot
  // hold the CPU; one it schedules for now runs in the same pass; events it adds (the queue
  // growing under it) run when due.
  Scheduler::Id again = 0;
  Scheduler::Id later = Named('l');
  Scheduler::Id now = Named('n');
  std::vector<Scheduler::Id> added;
  again = queue_.Add([&](uint64_t count) {
    Note('r', count);
    queue_.Schedule(again, count);
    queue_.Schedule(now, count);
    queue_.Schedule(later, count + 5);
    for (int i = 0; i < 16; ++i) added.push_back(Named('x'));
    queue_.Schedule(added.front(), count + 1);
  });
  queue_.Schedule(again, 7);
  queue_.RunDue(7);
  EXPECT_EQ(ran_, "r7 n7 ");
  EXPECT_EQ(queue_.next(), 7u);
  queue_.Cancel(again);
  EXPECT_EQ(queue_.next(), 8u);
  queue_.RunDue(12);
  EXPECT_EQ(ran_, "r7 n7 x12 l12 ");
}

TEST_F(SchedulerTest, WaitHandlersRunAtEachWaitInTheOrderAdded) {
  queue_.AddWaitHandler([this] { ran_ += "1 "; });
  queue_.AddWaitHandler([this] { ran_ += "2 "; });
  queue_.RunWaitHandlers();
  queue_.RunWaitHandlers();
  EXPECT_EQ(ran_, "1 2 1 2 ");
  now_ = 42;
  EXPECT_EQ(queue_.now(), 42u);
}

}  // namespace
