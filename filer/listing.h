// The file list: one line for each ordinary file of the current directory, with its size in the
// country's digit grouping and its date in the country's order.
#pragma once

#include <stdint.h>

#include "lib/tui.h"

namespace filer {

// Columns of a list line: the name and a blank, the size right-aligned, a blank, the date. A
// line and its NUL take 32 bytes, so that with its list node a file costs 48 bytes of heap and
// a directory of 500 files fits beside everything else in the data segment.
constexpr int16_t kNameWidth = 12;
constexpr int16_t kSizeWidth = 9;  // 9,999,999 bytes; above that in K (999,999K), then M
constexpr int16_t kDateWidth = 8;  // two digits each for day, month and year
constexpr int16_t kLineLength = kNameWidth + 1 + kSizeWidth + 1 + kDateWidth;
constexpr int16_t kLineSize = kLineLength + 1;

void FormatSize(uint32_t size, char separator, char* out);  // out holds kSizeWidth + 1
void FormatDate(uint16_t dosDate, const _COUNTRY_BUFFER& country, char* out);  // kDateWidth + 1
void FormatLine(const char* name, uint32_t size, uint16_t date, const _COUNTRY_BUFFER& country,
                char* out);  // kLineSize

// The list of the current directory's files (null when no memory is left for the list itself);
// *count is how many lines it holds, *complete false when memory ran out before the last file.
STRINGLIST ListFiles(int16_t* count, bool* complete);
// The file name at the start of a list line, into `name` (13 bytes); false for an empty line.
bool NameOfLine(const unsigned char* line, char* name);

// The sub-directories of the current directory, and .. below the root.
STRINGLIST ListDirectories();

}  // namespace filer
