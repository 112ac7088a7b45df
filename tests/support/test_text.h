// Texts for the tests' programs on the library, on the host and in the DOS build alike: literals
// as the library's unsigned strings, and numbers written out in decimal.
#pragma once

#include <stdint.h>

#include "runtime/runtime.h"

namespace test_text {

inline unsigned char* U(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

// `value` in decimal, with a minus sign when negative.
inline void PutNumber(int32_t value, rt::Stream* stream) {
  char digits[12];
  int length = 0;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  char text[12];
  for (int i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
  text[length] = '\0';
  rt::PutS(text, stream);
}

}  // namespace test_text
