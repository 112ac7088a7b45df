// The few runtime calls the text library reader makes, served from one block of memory that
// stands for the library file. Every text the reader allocates is its own malloc block, so
// AddressSanitizer sees any access past the bytes handed out.
#include "memory_runtime.h"

#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

namespace rt {

struct Stream {
  const uint8_t* data;
  size_t size;
  int64_t position;
};

}  // namespace rt

namespace {

rt::Stream file{};
bool fileOpen = false;
const char kFileName[] = "TEXTS.LIB";

}  // namespace

namespace memory_runtime {

void SetFile(const uint8_t* data, size_t size) {
  file = {data, size, 0};
  fileOpen = false;
}

const char* FileName() {
  return kFileName;
}

}  // namespace memory_runtime

namespace rt {

void* Allocate(size_t size) {
  return std::calloc(size == 0 ? 1 : size, 1);
}

void Free(void* block) {
  std::free(block);
}

Stream* Open(const char* name, const char*) {
  if (std::strcmp(name, kFileName) != 0 || fileOpen) return nullptr;
  fileOpen = true;
  file.position = 0;
  return &file;
}

int Close(Stream* stream) {
  if (stream != &file || !fileOpen) return -1;
  fileOpen = false;
  return 0;
}

size_t Read(void* buffer, size_t size, size_t count, Stream* stream) {
  if (size == 0 || stream->position < 0) return 0;
  const int64_t left = static_cast<int64_t>(stream->size) - stream->position;
  if (left <= 0) return 0;
  size_t items = count;
  if (static_cast<uint64_t>(left) < size * count) items = static_cast<size_t>(left) / size;
  std::memcpy(buffer, stream->data + stream->position, items * size);
  stream->position += static_cast<int64_t>(items * size);
  return items;
}

// Like DOS: a position past the end is allowed, one before the start is not.
int Seek(Stream* stream, int32_t offset, int whence) {
  int64_t base = 0;
  if (whence == kSeekCur) base = stream->position;
  if (whence == kSeekEnd) base = static_cast<int64_t>(stream->size);
  const int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return -1;
  stream->position = target;
  return 0;
}

int32_t Tell(Stream* stream) {
  return static_cast<int32_t>(stream->position);
}

}  // namespace rt
