// The heap: zero-filled blocks carved first-fit from platform::HeapArea. Free blocks form a list
// in address order, so a freed block merges with free neighbours on both sides.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace {

// Every block starts with a header of kAlign bytes, so payloads keep the alignment of the area.
#if __STDC_HOSTED__
constexpr uint16_t kAlign = 16;
#else
constexpr uint16_t kAlign = 4;
#endif

struct Header {
  uint16_t size;  // of the whole block, header included; a multiple of kAlign
  uint16_t tag;
};
static_assert(sizeof(Header) <= kAlign);

struct FreeBlock {
  Header header;
  FreeBlock* next;
};
constexpr uint16_t kHeaderSize = kAlign;
constexpr uint16_t kUsedTag = 0xA110;
constexpr uint16_t kFreeTag = 0xF4EE;
// The smallest block that can stand free on its own.
constexpr uint16_t kMinBlock = (sizeof(FreeBlock) + kAlign - 1) / kAlign * kAlign;

uint8_t* areaBase = nullptr;
uint16_t areaSize = 0;
bool started = false;
FreeBlock* freeList = nullptr;
int allocationsLeft = -1;

void Start() {
  started = true;
  freeList = nullptr;
  uint8_t* base = nullptr;
  uint16_t size = 0;
  platform::HeapArea(&base, &size);
  const uintptr_t skip = (kAlign - reinterpret_cast<uintptr_t>(base) % kAlign) % kAlign;
  if (base == nullptr || size < skip + kMinBlock) {
    areaBase = nullptr;
    areaSize = 0;
    return;
  }
  areaBase = base + skip;
  areaSize = static_cast<uint16_t>((size - skip) / kAlign * kAlign);
  freeList = reinterpret_cast<FreeBlock*>(areaBase);
  freeList->header = Header{areaSize, kFreeTag};
  freeList->next = nullptr;
}

uint8_t* End() {
  return areaBase + areaSize;
}

}  // namespace

namespace rt {

void* Allocate(size_t size) {
  if (!started) Start();
  if (allocationsLeft == 0) return nullptr;
  if (size > static_cast<size_t>(areaSize)) return nullptr;
  const uint32_t wanted =
      (static_cast<uint32_t>(size == 0 ? 1 : size) + kHeaderSize + kAlign - 1) / kAlign * kAlign;
  const uint16_t need = static_cast<uint16_t>(wanted < kMinBlock ? kMinBlock : wanted);
  if (wanted > areaSize) return nullptr;

  FreeBlock** link = &freeList;
  while (*link != nullptr && (*link)->header.size < need) link = &(*link)->next;
  FreeBlock* block = *link;
  if (block == nullptr) return nullptr;

  if (block->header.size - need >= kMinBlock) {
    FreeBlock* rest = reinterpret_cast<FreeBlock*>(reinterpret_cast<uint8_t*>(block) + need);
    rest->header = Header{static_cast<uint16_t>(block->header.size - need), kFreeTag};
    rest->next = block->next;
    *link = rest;
    block->header.size = need;
  } else {
    *link = block->next;
  }
  block->header.tag = kUsedTag;
  if (allocationsLeft > 0) --allocationsLeft;
  uint8_t* payload = reinterpret_cast<uint8_t*>(block) + kHeaderSize;
  memset(payload, 0, block->header.size - kHeaderSize);
  return payload;
}

void Free(void* pointer) {
  if (pointer == nullptr || !started || areaBase == nullptr) return;
  uint8_t* start = static_cast<uint8_t*>(pointer) - kHeaderSize;
  // Only a block this heap handed out goes back; anything else would corrupt the lists.
  if (start < areaBase || start >= End() || (start - areaBase) % kAlign != 0) return;
  FreeBlock* block = reinterpret_cast<FreeBlock*>(start);
  if (block->header.tag != kUsedTag) return;
  block->header.tag = kFreeTag;

  FreeBlock* before = nullptr;
  FreeBlock* after = freeList;
  while (after != nullptr && after < block) {
    before = after;
    after = after->next;
  }
  block->next = after;
  if (after != nullptr && start + block->header.size == reinterpret_cast<uint8_t*>(after)) {
    block->header.size = static_cast<uint16_t>(block->header.size + after->header.size);
    block->next = after->next;
    after->header.tag = 0;
  }
  if (before != nullptr && reinterpret_cast<uint8_t*>(before) + before->header.size == start) {
    before->header.size = static_cast<uint16_t>(before->header.size + block->header.size);
    before->next = block->next;
    block->header.tag = 0;
  } else if (before != nullptr) {
    before->next = block;
  } else {
    freeList = block;
  }
}

void FailAllocationsAfter(int successes) {
  allocationsLeft = successes < 0 ? -1 : successes;
}

bool HeapIsSound() {
  if (!started || areaBase == nullptr) return true;
  const FreeBlock* nextFree = freeList;
  uint8_t* at = areaBase;
  bool lastWasFree = false;
  while (at < End()) {
    const FreeBlock* block = reinterpret_cast<const FreeBlock*>(at);
    const uint16_t size = block->header.size;
    if (size < kMinBlock || size % kAlign != 0 || size > End() - at) return false;
    if (block->header.tag == kFreeTag) {
      // Free blocks appear in the list in address order, and never two side by side.
      if (block != nextFree || lastWasFree) return false;
      nextFree = block->next;
      lastWasFree = true;
    } else if (block->header.tag == kUsedTag) {
      lastWasFree = false;
    } else {
      return false;
    }
    at += size;
  }
  return at == End() && nextFree == nullptr;
}

char* DuplicateString(const char* text) {
  const size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(Allocate(size));
  if (copy != nullptr) memcpy(copy, text, size);
  return copy;
}

}  // namespace rt

namespace rt::internal {

void ResetHeap() {
  started = false;
  areaBase = nullptr;
  areaSize = 0;
  freeList = nullptr;
  allocationsLeft = -1;
}

}  // namespace rt::internal
