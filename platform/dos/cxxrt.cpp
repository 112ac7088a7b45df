// The few C++ runtime symbols the compiler calls, which the real-mode build has no libgcc or
// libsupc++ for: 64-bit division, pure virtual calls, static destructors and delete.
#include <stddef.h>
#include <stdint.h>

#include "platform/seam.h"

namespace {

// Shift-and-subtract division on 32-bit halves; the 32-bit case uses the CPU's own divide.
uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  const uint32_t dividendHigh = static_cast<uint32_t>(dividend >> 32);
  const uint32_t divisorHigh = static_cast<uint32_t>(divisor >> 32);
  if (dividendHigh == 0 && divisorHigh == 0) {
    const uint32_t a = static_cast<uint32_t>(dividend);
    const uint32_t b = static_cast<uint32_t>(divisor);
    if (b == 0) platform::Terminate(255);  // what the CPU's divide fault would end in
    *remainder = a % b;
    return a / b;
  }
  uint64_t quotient = 0;
  uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((dividend >> bit) & 1);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= static_cast<uint64_t>(1) << bit;
    }
  }
  *remainder = rest;
  return quotient;
}

uint64_t Magnitude(int64_t value) {
  return value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
}

}  // namespace

extern "C" {

uint64_t __udivdi3(uint64_t a, uint64_t b) {
  uint64_t rest;
  return DivideUnsigned(a, b, &rest);
}

uint64_t __umoddi3(uint64_t a, uint64_t b) {
  uint64_t rest;
  DivideUnsigned(a, b, &rest);
  return rest;
}

int64_t __divdi3(int64_t a, int64_t b) {
  uint64_t rest;
  const uint64_t quotient = DivideUnsigned(Magnitude(a), Magnitude(b), &rest);
  return static_cast<int64_t>((a < 0) != (b < 0) ? ~quotient + 1 : quotient);
}

int64_t __moddi3(int64_t a, int64_t b) {
  uint64_t rest;
  DivideUnsigned(Magnitude(a), Magnitude(b), &rest);
  return static_cast<int64_t>(a < 0 ? ~rest + 1 : rest);
}

void __cxa_pure_virtual() {
  platform::Terminate(255);
}

// Static destructors would run at exit; a DOS program ends without them.
int __cxa_atexit(void (*)(void*), void*, void*) {
  return 0;
}

void* __dso_handle = nullptr;

}  // extern "C"

// Nothing is ever allocated with new (the heap is rt::Allocate), so the deleting destructors
// that virtual destructors bring along never have anything to give back.
void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
