#include "filer/listing.h"

#include "runtime/text.h"

namespace filer {

namespace {

void Pad(char* out, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) out[i] = ' ';
}

}  // namespace

void FormatSize(uint32_t size, char separator, char* out) {
  char unit = '\0';
  if (size >= 10000000) {
    size /= 1024;
    unit = 'K';
    if (size >= 1000000) {
      size /= 1024;
      unit = 'M';
    }
  }
  char digits[kSizeWidth + 1];
  int16_t at = kSizeWidth;
  digits[at] = '\0';
  if (unit != '\0') digits[--at] = unit;
  int16_t inGroup = 0;
  do {
    if (inGroup == 3 && separator != '\0') {
      digits[--at] = separator;
      inGroup = 0;
    }
    digits[--at] = static_cast<char>('0' + size % 10);
    size /= 10;
    ++inGroup;
  } while (size != 0 && at > 0);
  Pad(out, 0, static_cast<size_t>(at));
  strcpy(out + at, digits + at);
}

void FormatDate(uint16_t dosDate, const _COUNTRY_BUFFER& country, char* out) {
  const uint8_t year = static_cast<uint8_t>((1980 + (dosDate >> 9)) % 100);
  const uint8_t month = static_cast<uint8_t>((dosDate >> 5) & 0x0F);
  const uint8_t day = static_cast<uint8_t>(dosDate & 0x1F);
  uint8_t first = month, second = day, third = year;  // month, day, year
  if (country.countryDate == 1) {                     // day, month, year
    first = day;
    second = month;
  } else if (country.countryDate == 2) {  // year, month, day
    first = year;
    third = day;
  }
  const char separator =
      country.countryDateSeparator[0] != '\0' ? country.countryDateSeparator[0] : '-';
  const uint8_t parts[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    out[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    out[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) out[3 * i + 2] = separator;
  }
  out[kDateWidth] = '\0';
}

void FormatTime(uint16_t dosTime, const _COUNTRY_BUFFER& country, char* out) {
  uint8_t hours = static_cast<uint8_t>(dosTime >> 11);
  const uint8_t minutes = static_cast<uint8_t>((dosTime >> 5) & 0x3F);
  const bool twelveHour = (country.countryTimeFormat & 1) == 0;
  char suffix = ' ';
  if (twelveHour) {
    suffix = hours >= 12 ? 'p' : 'a';
    hours = static_cast<uint8_t>(hours % 12 == 0 ? 12 : hours % 12);
  }
  const char separator =
      country.countryTimeSeparator[0] != '\0' ? country.countryTimeSeparator[0] : ':';
  out[0] = hours >= 10 ? static_cast<char>('0' + hours / 10 % 10) : (twelveHour ? ' ' : '0');
  out[1] = static_cast<char>('0' + hours % 10);
  out[2] = separator;
  out[3] = static_cast<char>('0' + minutes / 10 % 10);
  out[4] = static_cast<char>('0' + minutes % 10);
  out[5] = suffix;
  out[kTimeWidth] = '\0';
}

void FormatLine(const Entry& entry, const _COUNTRY_BUFFER& country, char* out) {
  size_t length = strlen(entry.name);
  if (length > kNameWidth) length = kNameWidth;
  memcpy(out, entry.name, length);
  Pad(out, length, kNameWidth + 1);
  char* size = out + kNameWidth + 1;
  if ((entry.attribute & kDirectory) != 0) {
    Pad(size, 0, kSizeWidth - 5);
    memcpy(size + kSizeWidth - 5, "<DIR>", 5);
  } else {
    FormatSize(entry.size, country.countryThousands[0], size);
  }
  size[kSizeWidth] = ' ';
  char* date = size + kSizeWidth + 1;
  // FILER's own .. has no date.
  if (entry.date == 0) {
    Pad(date, 0, kDateWidth + 1 + kTimeWidth);
    date[kDateWidth + 1 + kTimeWidth] = '\0';
    return;
  }
  FormatDate(entry.date, country, date);
  date[kDateWidth] = ' ';
  FormatTime(entry.time, country, date + kDateWidth + 1);
}

}  // namespace filer
