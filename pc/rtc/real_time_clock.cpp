#include "pc/rtc/real_time_clock.h"

#include <ctime>

#include "pc/machine.h"
#include "pc/timer/timer_speaker.h"

namespace pc {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar, and back.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = int(doy - (153 * mp + 2) / 5 + 1);
  *m = int(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

uint8_t Bcd(int64_t v) {
  return uint8_t(((v / 10) % 10) << 4 | (v % 10));
}

int FromBcd(uint8_t v) {
  return (v >> 4) * 10 + (v & 0x0F);
}

static_assert(kFixedClockStart == DaysFromCivil(1992, 1, 10) * kSecondsPerDay + 12 * 3600);

// The digits of `text` from `at` for `count` characters, or -1.
int Digits(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

enum : uint8_t {
  kSeconds = 0x00,
  kMinutes = 0x02,
  kHours = 0x04,
  kWeekday = 0x06,
  kDay = 0x07,
  kMonth = 0x08,
  kYear = 0x09,
  kStatusA = 0x0A,
  kStatusB = 0x0B,
  kStatusC = 0x0C,
  kStatusD = 0x0D,
  kEquipment = 0x14,
  kBaseMemoryLow = 0x15,
  kBaseMemoryHigh = 0x16,
  kCentury = 0x32,
};

bool IsClockByte(uint8_t index) {
  return index <= kYear && index != 0x01 && index != 0x03 && index != 0x05;
}

}  // namespace

int64_t HostClockStart() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * kSecondsPerDay +
         local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::optional<ClockStart> ParseClockStart(std::string_view text, std::string* error) {
  if (text == "now") return ClockStart{.host = true};
  const std::string shown(text);
  auto bad = [&](const std::string& why) -> std::optional<ClockStart> {
    *error = "--date " + why + ": " + shown;
    return std::nullopt;
  };
  const bool hasTime = text.size() > 10;
  if ((text.size() != 10 && text.size() != 16 && text.size() != 19) || text[4] != '-' ||
      text[7] != '-' || (hasTime && (text[10] != 'T' || text[13] != ':')) ||
      (text.size() == 19 && text[16] != ':')) {
    return bad("takes YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS] or now");
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = hasTime ? Digits(text, 11, 2) : 0;
  const int minute = hasTime ? Digits(text, 14, 2) : 0;
  const int second = text.size() == 19 ? Digits(text, 17, 2) : 0;
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
    return bad("takes YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS] or now");
  }
  if (year < 1980 || year > 2099) return bad("takes the years 1980 to 2099, as DOS");
  if (month < 1 || month > 12 || day < 1 || day > 31) return bad("names no such day");
  int64_t y = 0;
  int m = 0;
  int d = 0;
  CivilFromDays(DaysFromCivil(year, month, day), &y, &m, &d);
  if (m != month || d != day) return bad("names no such day");
  if (hour > 23 || minute > 59 || second > 59) return bad("names no such time");
  return ClockStart{.seconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 +
                               minute * 60 + second};
}

int64_t ChooseClockStart(const std::optional<ClockStart>& asked, bool headless) {
  if (asked) return asked->host ? HostClockStart() : asked->seconds;
  return headless ? kFixedClockStart : HostClockStart();
}

RealTimeClock::RealTimeClock(Machine& machine) : m_(machine) {
  cmos_[kStatusA] = 0x26;  // 32.768 kHz time base, 1024 Hz rate
  cmos_[kStatusB] = 0x02;  // 24 hours, BCD
  cmos_[kStatusD] = 0x80;  // the battery is good
  cmos_[kEquipment] = 0x01;
  cmos_[kBaseMemoryLow] = uint8_t(640 & 0xFF);
  cmos_[kBaseMemoryHigh] = uint8_t(640 >> 8);
}

int64_t RealTimeClock::Microseconds() const {
  return m_.config().clockStart * 1000000 + int64_t(m_.timer().Microseconds(m_.instructions())) +
         offset_;
}

int64_t RealTimeClock::Now() const {
  return Microseconds() / 1000000;
}

RealTimeClock::DateTime RealTimeClock::Read() const {
  const int64_t now = Now();
  DateTime t;
  int64_t year = 0;
  CivilFromDays(now / kSecondsPerDay, &year, &t.month, &t.day);
  t.year = int(year);
  t.weekday = int((now / kSecondsPerDay + 4) % 7);
  const int64_t second = now % kSecondsPerDay;
  t.hour = int(second / 3600);
  t.minute = int(second / 60 % 60);
  t.second = int(second % 60);
  t.hundredths = int(Microseconds() / 10000 % 100);
  return t;
}

bool RealTimeClock::SetDate(int year, int month, int day) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  int64_t y = 0;
  int m = 0;
  int d = 0;
  CivilFromDays(DaysFromCivil(year, month, day), &y, &m, &d);
  if (m != month) return false;  // 30 February and the like
  const int64_t now = Now();
  offset_ += (DaysFromCivil(year, month, day) - now / kSecondsPerDay) * kSecondsPerDay * 1000000;
  return true;
}

bool RealTimeClock::SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return false;
  }
  const int64_t now = Microseconds();
  const int64_t day = now / (kSecondsPerDay * 1000000) * (kSecondsPerDay * 1000000);
  const int64_t wanted =
      day + ((int64_t(hour) * 3600 + minute * 60 + second) * 100 + hundredths) * 10000;
  offset_ += wanted - now;
  return true;
}

uint8_t RealTimeClock::ClockByte(uint8_t index) const {
  const int64_t now = Now();
  int64_t days = now / kSecondsPerDay;
  const int64_t second = now % kSecondsPerDay;
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, &year, &month, &day);
  switch (index) {
    case kSeconds:
      return Bcd(second % 60);
    case kMinutes:
      return Bcd(second / 60 % 60);
    case kHours:
      return Bcd(second / 3600);
    case kWeekday:
      return uint8_t((days + 4) % 7 + 1);  // 1 January 1970 was a Thursday; Sunday is 1
    case kDay:
      return Bcd(day);
    case kMonth:
      return Bcd(month);
    case kYear:
      return Bcd(year % 100);
    case kCentury:
      return Bcd(year / 100);
    default:
      return 0;
  }
}

void RealTimeClock::SetClockByte(uint8_t index, uint8_t value) {
  const int64_t now = Now();
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(now / kSecondsPerDay, &year, &month, &day);
  int64_t second = now % kSecondsPerDay;
  const int v = FromBcd(value);
  switch (index) {
    case kSeconds:
      second = second - second % 60 + v % 60;
      break;
    case kMinutes:
      second = second - (second / 60 % 60) * 60 + (v % 60) * 60;
      break;
    case kHours:
      second = second % 3600 + (v % 24) * 3600;
      break;
    case kDay:
      if (v >= 1 && v <= 31) day = v;
      break;
    case kMonth:
      if (v >= 1 && v <= 12) month = v;
      break;
    case kYear:
      year = year - year % 100 + v % 100;
      break;
    case kCentury:
      year = year % 100 + (v % 100) * 100;
      break;
    default:
      return;  // the weekday follows the date
  }
  // The clock keeps to 1970 up to 9999, whatever a program writes into its fields.
  const int64_t wanted = DaysFromCivil(year, month, day) * kSecondsPerDay + second;
  if (wanted < 0 || year > 9999) return;
  offset_ += (wanted - now) * 1000000;
}

uint8_t RealTimeClock::In(uint16_t port) {
  if (port == layout::port::kCmosIndex) return 0xFF;  // the index register is write-only
  const uint8_t index = index_ & 0x7F;
  if (IsClockByte(index) || index == kCentury) return ClockByte(index);
  const uint8_t v = cmos_[index];
  if (index == kStatusC) cmos_[kStatusC] = 0;  // reading the interrupt flags clears them
  return v;
}

void RealTimeClock::Out(uint16_t port, uint8_t value) {
  if (port == layout::port::kCmosIndex) {
    index_ = value;  // bit 7 masks the NMI, which nothing raises here
    return;
  }
  const uint8_t index = index_ & 0x7F;
  if (IsClockByte(index) || index == kCentury) {
    SetClockByte(index, value);
  } else if (index != kStatusC && index != kStatusD) {
    cmos_[index] = value;
  }
}

}  // namespace pc
