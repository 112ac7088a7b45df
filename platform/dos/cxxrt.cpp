// The few C++ runtime symbols the compiler calls, which the real-mode build has no libgcc or
// libsupc++ for: 64-bit division, pure virtual calls, static destructors and delete.
#include <stddef.h>
#include <stdint.h>

#include "platform/seam.h"

namespace {

// Shift-and-subtract division, kept on 32-bit halves so the compiler needs no 64-bit shifts or
// 8-byte aligned stack slots for it; the 32-bit case uses the CPU's own divide.
uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  if (divisor == 0) platform::Terminate(255);  // what the CPU's divide fault would end in
  uint32_t dividendHigh = static_cast<uint32_t>(dividend >> 32);
  uint32_t dividendLow = static_cast<uint32_t>(dividend);
  const uint32_t divisorHigh = static_cast<uint32_t>(divisor >> 32);
  const uint32_t divisorLow = static_cast<uint32_t>(divisor);
  if (dividendHigh == 0 && divisorHigh == 0) {
    *remainder = dividendLow % divisorLow;
    return dividendLow / divisorLow;
  }
  uint32_t quotientHigh = 0, quotientLow = 0;
  uint32_t restHigh = 0, restLow = 0;
  for (int bit = 0; bit < 64; ++bit) {
    // rest:dividend <<= 1 (the rest holds at most `bit` bits of the dividend, so it never
    // outgrows 64 bits)
    restHigh = (restHigh << 1) | (restLow >> 31);
    restLow = (restLow << 1) | (dividendHigh >> 31);
    dividendHigh = (dividendHigh << 1) | (dividendLow >> 31);
    dividendLow <<= 1;
    quotientHigh = (quotientHigh << 1) | (quotientLow >> 31);
    quotientLow <<= 1;
    if (restHigh > divisorHigh || (restHigh == divisorHigh && restLow >= divisorLow)) {
      restHigh -= divisorHigh + (restLow < divisorLow ? 1 : 0);
      restLow -= divisorLow;
      quotientLow |= 1;
    }
  }
  *remainder = (static_cast<uint64_t>(restHigh) << 32) | restLow;
  return (static_cast<uint64_t>(quotientHigh) << 32) | quotientLow;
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
