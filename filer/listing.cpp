#include "filer/listing.h"

#include "filer/dos_services.h"
#include "runtime/text.h"

namespace filer {

namespace {

constexpr size_t kPatternSize = 80;

// The current directory with \*.* after it.
void CurrentPattern(char* pattern) {
  unsigned char directory[kPatternSize];
  GetDirectory(directory);
  strcpy(pattern, reinterpret_cast<const char*>(directory));
  const size_t length = strlen(pattern);
  if (length == 0 || pattern[length - 1] != '\\') strcat(pattern, "\\");
  strcat(pattern, "*.*");
}

// Appends with a check that the line arrived: a string list reports no failure.
struct Builder {
  STRINGLIST list;
  sl_List* tail;
  int16_t count;
  bool complete;

  // Appends a copy of `text` and moves it up to its place in name order: the texts move
  // between the nodes, the nodes stay, so the list is still known by its head and no memory
  // beyond the list itself is needed.
  void Add(const char* text) {
    if (!complete) return;
    const bool intoHead = tail->sl_String == nullptr;
    StrLstAdd(list, reinterpret_cast<unsigned char*>(const_cast<char*>(text)));
    sl_List* last = intoHead ? tail : tail->sl_NextString;
    if (last == nullptr || last->sl_String == nullptr) {
      complete = false;
      return;
    }
    tail = last;
    ++count;
    unsigned char* moving = last->sl_String;
    sl_List* place = list;
    while (place != last && strcmp(reinterpret_cast<char*>(place->sl_String), text) <= 0) {
      place = place->sl_NextString;
    }
    for (; place != nullptr; place = place->sl_NextString) {
      unsigned char* next = place->sl_String;
      place->sl_String = moving;
      moving = next;
    }
  }
};

Builder* building = nullptr;

int16_t AddFile(unsigned char* fullName) {
  Entry entry;
  if (!FindFirst(reinterpret_cast<const char*>(fullName), 0, &entry)) return 0;
  char line[kLineSize];
  FormatLine(entry.name, entry.size, entry.date, currentCountryInfo, line);
  building->Add(line);
  return 0;
}

void AddDirectory(const Entry& entry, void* context) {
  if ((entry.attribute & kDirectory) == 0 || strcmp(entry.name, ".") == 0) return;
  static_cast<Builder*>(context)->Add(entry.name);
}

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

void FormatLine(const char* name, uint32_t size, uint16_t date, const _COUNTRY_BUFFER& country,
                char* out) {
  size_t length = strlen(name);
  if (length > kNameWidth) length = kNameWidth;
  memcpy(out, name, length);
  Pad(out, length, kNameWidth + 1);
  FormatSize(size, country.countryThousands[0], out + kNameWidth + 1);
  out[kNameWidth + 1 + kSizeWidth] = ' ';
  FormatDate(date, country, out + kNameWidth + 2 + kSizeWidth);
}

STRINGLIST ListFiles(int16_t* count, bool* complete) {
  Builder builder{StrLstMake(), nullptr, 0, true};
  *count = 0;
  *complete = builder.list != nullptr;
  if (builder.list == nullptr) return nullptr;
  builder.tail = builder.list;
  char pattern[kPatternSize + 4];
  CurrentPattern(pattern);
  building = &builder;
  EachFile(reinterpret_cast<unsigned char*>(pattern), AddFile);
  building = nullptr;
  *count = builder.count;
  *complete = builder.complete;
  return builder.list;
}

bool NameOfLine(const unsigned char* line, char* name) {
  size_t length = 0;
  while (length < kNameWidth && line[length] != '\0' && line[length] != ' ') {
    name[length] = static_cast<char>(line[length]);
    ++length;
  }
  name[length] = '\0';
  return length > 0;
}

STRINGLIST ListDirectories() {
  Builder builder{StrLstMake(), nullptr, 0, true};
  if (builder.list == nullptr) return nullptr;
  builder.tail = builder.list;
  char pattern[kPatternSize + 4];
  CurrentPattern(pattern);
  EachEntry(pattern, kDirectory, AddDirectory, &builder);
  return builder.list;
}

}  // namespace filer
