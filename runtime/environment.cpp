// The program's environment: a copy of the block DOS gave it (far memory at the segment in the
// PSP at 2Ch), taken on first use, plus the entries PutEnv adds. The command runner builds a
// child's block from this list, so children see the changes.
#include <stdint.h>

#include "layouts/dos.h"
#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"

namespace {

constexpr uint16_t kMaxBlock = layout::environment::kMaxSize;
constexpr uint16_t kSpareEntries = 8;

bool loaded = false;
const char** entries = nullptr;
uint16_t entryCount = 0;
uint16_t entryCapacity = 0;

// Length of the block's strings up to, not including, the NUL that ends the list.
uint16_t BlockLength(uint16_t segment) {
  if (segment == 0 || platform::PeekByte(segment, 0) == 0) return 0;
  for (uint16_t at = 1; at + 1 < kMaxBlock; ++at) {
    if (platform::PeekByte(segment, at) == 0 && platform::PeekByte(segment, at + 1) == 0)
      return at + 1;
  }
  return 0;
}

bool Load() {
  if (loaded) return true;
  const uint16_t segment = platform::PeekWord(platform::PspSegment(), layout::psp::kEnvironment);
  const uint16_t length = BlockLength(segment);
  char* copy = nullptr;
  uint16_t count = 0;
  if (length > 0) {
    copy = static_cast<char*>(rt::Allocate(length + 1));
    if (copy == nullptr) return false;
    platform::CopyFromFar(copy, segment, 0, length);
    for (uint16_t at = 0; at < length; ++at) {
      if (copy[at] == '\0') ++count;
    }
  }
  const char** table =
      static_cast<const char**>(rt::Allocate((count + kSpareEntries) * sizeof(char*)));
  if (table == nullptr) {
    rt::Free(copy);
    return false;
  }
  uint16_t n = 0;
  for (uint16_t at = 0; at < length; at = static_cast<uint16_t>(at + strlen(copy + at) + 1))
    table[n++] = copy + at;
  entries = table;
  entryCount = n;
  entryCapacity = static_cast<uint16_t>(count + kSpareEntries);
  loaded = true;
  return true;
}

// The index of the entry named by the first `length` characters of `name`, or -1.
int Find(const char* name, size_t length) {
  for (uint16_t i = 0; i < entryCount; ++i) {
    if (strncmp(entries[i], name, length) == 0 && entries[i][length] == '=') return i;
  }
  return -1;
}

}  // namespace

namespace rt {

const char* GetEnv(const char* name) {
  if (name == nullptr || *name == '\0' || strchr(name, '=') != nullptr || !Load()) return nullptr;
  const size_t length = strlen(name);
  const int i = Find(name, length);
  return i < 0 ? nullptr : entries[i] + length + 1;
}

int PutEnv(const char* entry) {
  if (entry == nullptr) return -1;
  const char* equals = strchr(entry, '=');
  if (equals == nullptr || equals == entry || !Load()) return -1;
  const size_t length = static_cast<size_t>(equals - entry);
  const int i = Find(entry, length);
  if (equals[1] == '\0') {
    if (i >= 0) {
      for (uint16_t j = static_cast<uint16_t>(i); j + 1 < entryCount; ++j)
        entries[j] = entries[j + 1];
      --entryCount;
    }
    return 0;
  }
  if (i >= 0) {
    entries[i] = entry;
    return 0;
  }
  if (entryCount == entryCapacity) {
    const uint16_t capacity = static_cast<uint16_t>(entryCapacity * 2);
    const char** table = static_cast<const char**>(Allocate(capacity * sizeof(char*)));
    if (table == nullptr) return -1;
    memcpy(table, entries, entryCount * sizeof(char*));
    Free(entries);
    entries = table;
    entryCapacity = capacity;
  }
  entries[entryCount++] = entry;
  return 0;
}

}  // namespace rt

namespace rt::internal {

const char* const* EnvironmentEntries(uint16_t* count) {
  if (!Load()) return nullptr;
  *count = entryCount;
  return entries;
}

void ResetEnvironment() {
  loaded = false;
  entries = nullptr;
  entryCount = 0;
  entryCapacity = 0;
}

}  // namespace rt::internal
