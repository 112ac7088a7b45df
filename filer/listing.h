// A line of the file list: the name, the size in the country's digit grouping (or <DIR> for a
// folder), the date in the country's order and the time in its clock.
#pragma once

#include <stdint.h>

#include "filer/dos_services.h"
#include "lib/tui.h"

namespace filer {

constexpr int16_t kNameWidth = 12;
constexpr int16_t kSizeWidth = 9;  // 9,999,999 bytes; above that in K (999,999K), then M
constexpr int16_t kDateWidth = 8;  // two digits each for day, month and year
constexpr int16_t kTimeWidth = 6;  // 13:05, or 1:05p on a 12-hour clock
constexpr int16_t kLineLength = kNameWidth + 1 + kSizeWidth + 1 + kDateWidth + 1 + kTimeWidth;
constexpr int16_t kLineSize = kLineLength + 1;

void FormatSize(uint32_t size, char separator, char* out);  // out holds kSizeWidth + 1
void FormatDate(uint16_t dosDate, const _COUNTRY_BUFFER& country, char* out);    // kDateWidth + 1
void FormatTime(uint16_t dosTime, const _COUNTRY_BUFFER& country, char* out);    // kTimeWidth + 1
void FormatLine(const Entry& entry, const _COUNTRY_BUFFER& country, char* out);  // kLineSize

}  // namespace filer
