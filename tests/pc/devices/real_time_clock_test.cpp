// The real-time clock through ports 70h and 71h, INT 1Ah and DOS's date and time: it starts at
// Friday 10 January 1992, 12:00:00 unless told otherwise (--date), runs on the timer's time, and
// takes a new date or time from a program within the calendar's bounds.
#include "pc/rtc/real_time_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class RealTimeClockTest : public VirtualPcTest {
 protected:
  uint8_t Cmos(uint8_t index) {
    platform::OutPort(0x70, index);
    return platform::InPort(0x71);
  }
  void SetCmos(uint8_t index, uint8_t value) {
    platform::OutPort(0x70, index);
    platform::OutPort(0x71, value);
  }
  // The BIOS wait moves the timer's clock, and the real-time clock with it.
  void WaitMicroseconds(uint32_t us) {
    platform::Registers r{};
    r.ax = 0x8600;
    r.cx = uint16_t(us >> 16);
    r.dx = uint16_t(us);
    platform::Interrupt(0x15, r);
  }
  platform::Registers Int(uint8_t n, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers r{};
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    platform::Interrupt(n, r);
    return r;
  }
};

TEST_F(RealTimeClockTest, TheCmosHoldsTheStartingTimeAndTheMachine) {
  struct Case {
    uint8_t index;
    uint8_t value;
  };
  const Case cases[] = {
      {0x00, 0x00}, {0x02, 0x00}, {0x04, 0x12}, {0x06, 6},    {0x07, 0x10},
      {0x08, 0x01}, {0x09, 0x92}, {0x32, 0x19}, {0x0B, 0x02}, {0x0D, 0x80},
      {0x15, 0x80}, {0x16, 0x02}, {0x17, 0x00}, {0x18, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.index));
    EXPECT_EQ(Cmos(c.index), c.value);
  }
  EXPECT_EQ(platform::InPort(0x70), 0xFF);  // the index is write-only
  SetCmos(0x40, 0x5A);                      // a byte of CMOS memory keeps what it gets
  EXPECT_EQ(Cmos(0x40), 0x5A);
  SetCmos(0x0D, 0x00);  // the battery's bit is the clock's
  EXPECT_EQ(Cmos(0x0D), 0x80);
}

TEST_F(RealTimeClockTest, ItRunsOnTheTimersTimeAndRollsOverADay) {
  WaitMicroseconds(61000000);
  EXPECT_EQ(Cmos(0x00), 0x01);
  EXPECT_EQ(Cmos(0x02), 0x01);
  SetCmos(0x04, 0x23);
  SetCmos(0x02, 0x59);
  SetCmos(0x00, 0x59);
  EXPECT_EQ(Cmos(0x07), 0x10);
  WaitMicroseconds(1000000);
  EXPECT_EQ(Cmos(0x04), 0x00);
  EXPECT_EQ(Cmos(0x07), 0x11);
  EXPECT_EQ(Cmos(0x06), 7);  // Saturday
}

TEST_F(RealTimeClockTest, AProgramCannotWindItBefore1970) {
  SetCmos(0x32, 0x19);
  SetCmos(0x09, 0x70);  // 10 January 1970
  EXPECT_EQ(Cmos(0x09), 0x70);
  SetCmos(0x32, 0x00);  // the year 70: before 1970, refused
  EXPECT_EQ(Cmos(0x32), 0x19);
  SetCmos(0x09, 0x69);  // 1969: refused
  EXPECT_EQ(Cmos(0x09), 0x70);
  SetCmos(0x32, 0x99);  // 9970
  EXPECT_EQ(Cmos(0x32), 0x99);
  EXPECT_EQ(Cmos(0x09), 0x70);
}

TEST_F(RealTimeClockTest, TheBiosReadsAndSetsItInBcd) {
  platform::Registers r = Int(0x1A, 0x0200);
  EXPECT_EQ(r.cx, 0x1200);
  EXPECT_EQ(r.dx, 0x0000);
  r = Int(0x1A, 0x0400);
  EXPECT_EQ(r.cx, 0x1992);
  EXPECT_EQ(r.dx, 0x0110);
  Int(0x1A, 0x0300, 0x0834, 0x5600);  // 08:34:56
  Int(0x1A, 0x0500, 0x2024, 0x0229);  // 29 February 2024
  EXPECT_EQ(Int(0x1A, 0x0200).cx, 0x0834);
  EXPECT_EQ(Int(0x1A, 0x0200).dx >> 8, 0x56);
  EXPECT_EQ(Int(0x1A, 0x0400).cx, 0x2024);
  EXPECT_EQ(Int(0x1A, 0x0400).dx, 0x0229);
  EXPECT_EQ(Cmos(0x06), 5);  // a Thursday
}

TEST_F(RealTimeClockTest, DosTakesDatesAndTimesInsideItsBoundsOnly) {
  platform::Registers r = Int(0x21, 0x2A00);
  EXPECT_EQ(r.cx, 1992);
  EXPECT_EQ(r.dx, 0x010A);
  EXPECT_EQ(r.ax & 0xFF, 5);  // Friday
  struct Date {
    uint16_t year;
    uint8_t month, day;
    bool taken;
  };
  const Date dates[] = {
      {1979, 12, 31, false}, {1980, 1, 1, true},   {2099, 12, 31, true}, {2100, 1, 1, false},
      {2023, 2, 29, false},  {2024, 2, 29, true},  {2024, 4, 31, false}, {2024, 13, 1, false},
      {2024, 1, 0, false},   {2024, 12, 31, true},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(testing::Message() << d.year << "-" << int(d.month) << "-" << int(d.day));
    const platform::Registers before = Int(0x21, 0x2A00);
    r = Int(0x21, 0x2B00, d.year, uint16_t(d.month << 8 | d.day));
    EXPECT_EQ(r.ax & 0xFF, d.taken ? 0x00 : 0xFF);
    const platform::Registers after = Int(0x21, 0x2A00);
    if (d.taken) {
      EXPECT_EQ(after.cx, d.year);
      EXPECT_EQ(after.dx, uint16_t(d.month << 8 | d.day));
    } else {
      EXPECT_EQ(after.cx, before.cx);
      EXPECT_EQ(after.dx, before.dx);
    }
  }
  struct Time {
    uint8_t hour, minute, second, hundredths;
    bool taken;
  };
  const Time times[] = {
      {23, 59, 59, 99, true}, {24, 0, 0, 0, false},  {0, 60, 0, 0, false},
      {0, 0, 60, 0, false},   {0, 0, 0, 100, false}, {0, 0, 0, 0, true},
  };
  for (const Time& t : times) {
    SCOPED_TRACE(testing::Message() << int(t.hour) << ":" << int(t.minute) << ":" << int(t.second)
                                    << "." << int(t.hundredths));
    r = Int(0x21, 0x2D00, uint16_t(t.hour << 8 | t.minute), uint16_t(t.second << 8 | t.hundredths));
    EXPECT_EQ(r.ax & 0xFF, t.taken ? 0x00 : 0xFF);
    if (t.taken) {
      const platform::Registers now = Int(0x21, 0x2C00);
      EXPECT_EQ(now.cx, uint16_t(t.hour << 8 | t.minute));
      EXPECT_EQ(now.dx >> 8, t.second);
    }
  }
}

// Seconds since 1970 of a local date and time, as the clock counts them.
int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return int64_t(timegm(&t));
}

TEST(ClockStart, DatesAndTimesAsTheOptionTakesThem) {
  struct Case {
    const char* text;
    int64_t seconds;  // -1: refused
    const char* why;
  };
  const Case cases[] = {
      {"1980-01-01", Local(1980, 1, 1), ""},
      {"1979-12-31", -1, "the years 1980 to 2099"},
      {"2099-12-31T23:59:59", Local(2099, 12, 31, 23, 59, 59), ""},
      {"2100-01-01", -1, "the years 1980 to 2099"},
      {"2024-02-29T10:00", Local(2024, 2, 29, 10), ""},
      {"2023-02-29", -1, "no such day"},
      {"2023-04-31", -1, "no such day"},
      {"2023-13-01", -1, "no such day"},
      {"2023-00-10", -1, "no such day"},
      {"2023-01-00", -1, "no such day"},
      {"2023-01-01T23:59", Local(2023, 1, 1, 23, 59), ""},
      {"2023-01-01T24:00", -1, "no such time"},
      {"2023-01-01T12:60", -1, "no such time"},
      {"2023-01-01T12:00:60", -1, "no such time"},
      {"2023-1-1", -1, "takes YYYY-MM-DD"},
      {"2023-01-01 12:00", -1, "takes YYYY-MM-DD"},
      {"2023-01-01T12", -1, "takes YYYY-MM-DD"},
      {"2023-01-01T1a:00", -1, "takes YYYY-MM-DD"},
      {"2023-01-01T12:00:00Z", -1, "takes YYYY-MM-DD"},
      {"", -1, "takes YYYY-MM-DD"},
      {"today", -1, "takes YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto start = pc::ParseClockStart(c.text, &why);
    if (c.seconds < 0) {
      EXPECT_FALSE(start) << c.text;
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
      EXPECT_NE(why.find(c.text), std::string::npos) << c.text << ": " << why;
      continue;
    }
    ASSERT_TRUE(start) << c.text << ": " << why;
    EXPECT_FALSE(start->host) << c.text;
    EXPECT_EQ(start->seconds, c.seconds) << c.text;
  }
  std::string why;
  const auto now = pc::ParseClockStart("now", &why);
  ASSERT_TRUE(now);
  EXPECT_TRUE(now->host);
}

TEST(ClockStart, TheHostsLocalTimeUnlessAKeyScriptDrivesTheRun) {
  const int64_t fixed = Local(2001, 2, 3, 4, 5, 6);
  // The host's local time, in the clock's count: UTC plus the zone's offset.
  const time_t t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  const int64_t host = int64_t(t) + local.tm_gmtoff;
  struct Case {
    std::optional<pc::ClockStart> asked;
    bool headless;
    int64_t start;  // 0: the host's time
  };
  const Case cases[] = {
      {std::nullopt, true, pc::kFixedClockStart},
      {std::nullopt, false, 0},
      {pc::ClockStart{.host = true}, true, 0},
      {pc::ClockStart{.seconds = fixed}, false, fixed},
      {pc::ClockStart{.seconds = fixed}, true, fixed},
  };
  for (const Case& c : cases) {
    const int64_t start = pc::ChooseClockStart(c.asked, c.headless);
    if (c.start != 0) {
      EXPECT_EQ(start, c.start) << c.headless;
    } else {
      EXPECT_LE(std::llabs(start - host), 5) << c.headless;
    }
  }
  EXPECT_EQ(pc::kFixedClockStart, Local(1992, 1, 10, 12));
}

TEST(ClockStart, TheMachineStartsItsClockThere) {
  pc::Machine machine({.clockStart = Local(2099, 12, 31, 23, 59, 58)});
  const pc::RealTimeClock::DateTime t = machine.rtc().Read();
  EXPECT_EQ(t.year, 2099);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.weekday, 4);  // a Thursday
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  machine.Out(0x70, 0x32);
  EXPECT_EQ(machine.In(0x71), 0x20);  // the century
}

}  // namespace
