// The C string and memory functions of the real-mode build. The compiler also calls memcpy,
// memmove and memset on its own for copies and clears of records, so the block ones are string
// instructions that it cannot turn back into calls of themselves.
#include "runtime/text.h"

#include <stdint.h>

namespace {

inline uint16_t Offset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  uint16_t si = Offset(from);
  uint16_t di = Offset(to);
  uint16_t cx = static_cast<uint16_t>(count);
  asm volatile("rep movsb" : "+S"(si), "+D"(di), "+c"(cx) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  if (count == 0 || to == from) return to;
  if (Offset(to) < Offset(from) || Offset(to) >= Offset(from) + count)
    return memcpy(to, from, count);
  // Overlapping with the target above: copy from the top down.
  uint16_t si = static_cast<uint16_t>(Offset(from) + count - 1);
  uint16_t di = static_cast<uint16_t>(Offset(to) + count - 1);
  uint16_t cx = static_cast<uint16_t>(count);
  asm volatile("std\n\trep movsb\n\tcld" : "+S"(si), "+D"(di), "+c"(cx) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t count) {
  uint16_t di = Offset(to);
  uint16_t cx = static_cast<uint16_t>(count);
  asm volatile("rep stosb" : "+D"(di), "+c"(cx) : "a"(static_cast<uint8_t>(value)) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

char* strcpy(char* to, const char* from) {
  char* out = to;
  while ((*out++ = *from++) != '\0') {
  }
  return to;
}

char* strncpy(char* to, const char* from, size_t count) {
  size_t i = 0;
  for (; i < count && from[i] != '\0'; ++i) to[i] = from[i];
  for (; i < count; ++i) to[i] = '\0';
  return to;
}

char* strcat(char* to, const char* from) {
  strcpy(to + strlen(to), from);
  return to;
}

int strcmp(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != '\0' && *x == *y) {
    ++x;
    ++y;
  }
  return *x == *y ? 0 : (*x < *y ? -1 : 1);
}

int strncmp(const char* a, const char* b, size_t count) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    if (x[i] == '\0') return 0;
  }
  return 0;
}

char* strchr(const char* text, int c) {
  const char wanted = static_cast<char>(c);
  for (;; ++text) {
    if (*text == wanted) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}

char* strrchr(const char* text, int c) {
  const char wanted = static_cast<char>(c);
  const char* found = nullptr;
  for (;; ++text) {
    if (*text == wanted) found = text;
    if (*text == '\0') return const_cast<char*>(found);
  }
}

}  // extern "C"
