// The command-line words of a load program of the DOS build, as it reads them.
#pragma once

#include <stdint.h>

#include "tests/support/test_text.h"

namespace load {

// The decimal number a word begins with; 0 when it begins with none.
inline int16_t Number(const char* text) {
  int16_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = static_cast<int16_t>(value * 10 + (*text - '0'));
  return value;
}

using test_text::U;

}  // namespace load
