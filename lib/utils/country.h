// Country information: the DOS national-language settings and the shared country globals.
//
// The globals are zero at program start; a program fills them through the operations below.
// Line input reads currentCountryCode to decide which characters are printable.
#pragma once

#include <stddef.h>

#include "lib/types.h"

// The country information block that DOS fills for INT 21h function 38h.
struct _COUNTRY_BUFFER {
  uint16_t countryDate;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char countryCurrency[5];
  char countryThousands[2];
  char countryDecimal[2];
  char countryDateSeparator[2];
  char countryTimeSeparator[2];
  BYTE countryCurrencyCode;    // currency format bits
  BYTE countryCurrencyPlaces;  // digits after the decimal separator in amounts of money
  BYTE countryTimeFormat;      // bit 0 set: 24-hour clock
  VECTOR countryChar2upper;    // far address of the routine that upper-cases 80h to FFh
  char countryDataSeparator[2];
  BYTE countryRESERVED[10];
};
typedef _COUNTRY_BUFFER CountryBuffer;

static_assert(sizeof(_COUNTRY_BUFFER) == 34, "DOS fills 34 bytes");
static_assert(offsetof(_COUNTRY_BUFFER, countryDate) == 0);
static_assert(offsetof(_COUNTRY_BUFFER, countryCurrency) == 2);
static_assert(offsetof(_COUNTRY_BUFFER, countryThousands) == 7);
static_assert(offsetof(_COUNTRY_BUFFER, countryDecimal) == 9);
static_assert(offsetof(_COUNTRY_BUFFER, countryDateSeparator) == 11);
static_assert(offsetof(_COUNTRY_BUFFER, countryTimeSeparator) == 13);
static_assert(offsetof(_COUNTRY_BUFFER, countryCurrencyCode) == 15);
static_assert(offsetof(_COUNTRY_BUFFER, countryCurrencyPlaces) == 16);
static_assert(offsetof(_COUNTRY_BUFFER, countryTimeFormat) == 17);
static_assert(offsetof(_COUNTRY_BUFFER, countryChar2upper) == 18);
static_assert(offsetof(_COUNTRY_BUFFER, countryDataSeparator) == 22);
static_assert(offsetof(_COUNTRY_BUFFER, countryRESERVED) == 24);

namespace utils {

// The utilities' state: the country globals, zero at program start. No library operation writes
// them; a program fills them through the operations below.
struct State {
  int16_t currentCountryCode = 0;
  _COUNTRY_BUFFER currentCountryInfo = {};
  int16_t currentCodePage = 0;
};

extern State state;

}  // namespace utils

inline constexpr int16_t& currentCountryCode = utils::state.currentCountryCode;
inline constexpr _COUNTRY_BUFFER& currentCountryInfo = utils::state.currentCountryInfo;
inline constexpr int16_t& currentCodePage = utils::state.currentCodePage;

// Each operation is one DOS call (or none, when the request cannot be put to DOS) and sets *ok
// to TRUE when DOS reports success.

// Country codes go to DOS in AL alone: 1 to 254 can be set or read, and 0 reads the current
// country. Any other code is refused with *ok FALSE rather than cut to 8 bits into another one.
void SetCountryData(int16_t* countryCode, BOOLEAN* ok);
void GetCountryData(int16_t* countryCode, _COUNTRY_BUFFER* countryData, BOOLEAN* ok);

void SetCodePage(int16_t codePage, BOOLEAN* ok);
// Both outputs are written whether or not the call succeeded; after a failure they mean nothing.
void GetCodePage(int16_t* activePage, int16_t* systemPage, BOOLEAN* ok);

// Function 65h: -1 in codePage is the active code page, -1 in countryCode the current country.
// infoBuf must hold 32 bytes for info 1 and 5 bytes for info 2, 4 and 6 (a record number and a
// far address). Other info values are refused with *ok FALSE and nothing is written. The tiny
// model keeps every buffer of the program in its one segment, so infoBuf is a near pointer.
void GetExtendedCountryInfo(int16_t codePage, int16_t countryCode, int16_t info, void* infoBuf,
                            BOOLEAN* ok);
