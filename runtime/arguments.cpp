// The argument vector main gets: the program's full path from the end of the environment block
// (DOS 3 and later put it there) and the command tail split at blanks and tabs, with double
// quotes grouping blanks into one argument and themselves dropped.
#include <stdint.h>

#include "layouts/dos.h"
#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {

constexpr uint16_t kMaxBlock = layout::environment::kMaxSize;
constexpr uint16_t kMaxPath = 127;
// The tail holds at most 127 characters, so at most 64 arguments.
constexpr uint16_t kMaxTail = layout::psp::kTailCapacity;
constexpr int kMaxArguments = (kMaxTail + 1) / 2;

char programPath[kMaxPath + 1];
char tailText[kMaxTail + 1];
char* vector[kMaxArguments + 2];

// Copies the path that follows the environment's strings and their count word; empty when
// there is none.
void ReadProgramPath(uint16_t segment) {
  programPath[0] = '\0';
  if (segment == 0) return;
  uint16_t at = 0;
  // The strings end with an empty one; an environment without strings is that empty one alone.
  while (at + 3 < kMaxBlock) {
    if (platform::PeekByte(segment, at) == 0) {
      if (at == 0 || platform::PeekByte(segment, at + 1) == 0) break;
    }
    ++at;
  }
  at = static_cast<uint16_t>(at == 0 ? 1 : at + 2);
  if (at + 2 >= kMaxBlock || platform::PeekWord(segment, at) == 0) return;
  at = static_cast<uint16_t>(at + 2);
  uint16_t n = 0;
  for (; n < kMaxPath && at + n < kMaxBlock; ++n) {
    const char c = static_cast<char>(platform::PeekByte(segment, static_cast<uint16_t>(at + n)));
    if (c == '\0') break;
    programPath[n] = c;
  }
  programPath[n] = '\0';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

namespace rt {

int Arguments(char*** argv) {
  const uint16_t psp = platform::PspSegment();
  ReadProgramPath(platform::PeekWord(psp, layout::psp::kEnvironment));

  uint16_t length = platform::PeekByte(psp, layout::psp::kTail);
  if (length > kMaxTail) length = kMaxTail;
  uint16_t n = 0;
  for (; n < length; ++n) {
    const char c = static_cast<char>(
        platform::PeekByte(psp, static_cast<uint16_t>(layout::psp::kTailText + n)));
    if (c == '\r') break;
    tailText[n] = c;
  }
  tailText[n] = '\0';

  int argc = 0;
  vector[argc++] = programPath;
  // Split in place: the text only ever shrinks, so the write position stays behind the read.
  char* read = tailText;
  char* write = tailText;
  while (argc <= kMaxArguments) {
    while (IsBlank(*read)) ++read;
    if (*read == '\0') break;
    vector[argc++] = write;
    bool quoted = false;
    while (*read != '\0' && (quoted || !IsBlank(*read))) {
      if (*read == '"') {
        quoted = !quoted;
      } else {
        *write++ = *read;
      }
      ++read;
    }
    if (*read != '\0') ++read;
    *write++ = '\0';
  }
  vector[argc] = nullptr;
  *argv = vector;
  return argc;
}

}  // namespace rt
