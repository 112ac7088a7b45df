// Buffered file streams over DOS handles. DOS does not translate line ends, so text and binary
// streams behave alike. A stream's one buffer holds either read-ahead or pending writes; moving
// from one to the other puts the DOS file position back where the caller thinks it is.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"

namespace rt {

struct Stream {
  Stream* next;  // in the list of open streams
  int16_t handle;
  uint8_t flags;
  uint8_t state;
  uint16_t position;  // reading: the next byte of the buffer
  uint16_t length;    // reading: bytes in the buffer; writing: bytes pending
  uint8_t* buffer;    // null for an unbuffered stream
};

}  // namespace rt

namespace {

using platform::Registers;
using rt::Stream;

enum Flag : uint8_t {
  kReadable = 1,
  kWritable = 2,
  kAppend = 4,
  kError = 8,
  kEnd = 16,
};
enum State : uint8_t { kIdle, kReading, kWriting };

constexpr uint16_t kBufferSize = rt::dos::kTransferSize;
// A DOS path fits in 128 bytes with its NUL.
constexpr size_t kMaxName = 127;

Stream* openStreams = nullptr;
Stream standardError{nullptr, 2, kWritable, kIdle, 0, 0, nullptr};

bool SeekHandle(int16_t handle, int32_t offset, uint8_t whence, int32_t* result) {
  Registers regs{};
  regs.ax = static_cast<uint16_t>(0x4200 | whence);
  regs.bx = static_cast<uint16_t>(handle);
  regs.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
  regs.dx = static_cast<uint16_t>(offset);
  if (!rt::dos::Call(regs)) return false;
  *result = static_cast<int32_t>((static_cast<uint32_t>(regs.dx) << 16) | regs.ax);
  return true;
}

// Reads at most kBufferSize bytes; the count read, or -1.
int ReadHandle(int16_t handle, void* buffer, uint16_t count) {
  platform::NearBuffer near(buffer, count, true);
  Registers regs{};
  regs.ax = 0x3f00;
  regs.bx = static_cast<uint16_t>(handle);
  regs.cx = count;
  regs.ds = near.segment();
  regs.dx = near.offset();
  if (!rt::dos::Call(regs)) return -1;
  return regs.ax > count ? count : regs.ax;
}

bool CloseHandle(int16_t handle) {
  Registers regs{};
  regs.ax = 0x3e00;
  regs.bx = static_cast<uint16_t>(handle);
  return rt::dos::Call(regs);
}

// Opens or creates through a name in DOS's reach; the handle or -1, with DOS's error code.
int OpenHandle(const char* name, uint16_t function, uint16_t* error) {
  platform::NearBuffer near(name, static_cast<uint16_t>(strlen(name) + 1));
  Registers regs{};
  regs.ax = function;
  regs.cx = 0;  // attributes of a created file: none
  regs.ds = near.segment();
  regs.dx = near.offset();
  if (!rt::dos::Call(regs)) {
    *error = regs.ax;
    return -1;
  }
  return regs.ax;
}

// Writes out pending bytes, or gives back unread read-ahead so the DOS position is the
// stream's own. False when the bytes could not be written.
bool Settle(Stream* stream) {
  bool ok = true;
  if (stream->state == kWriting && stream->length > 0) {
    // Appended bytes land at the end as it is now, even after others wrote to the file.
    int32_t end;
    if ((stream->flags & kAppend) && !SeekHandle(stream->handle, 0, 2, &end)) {
      stream->flags |= kError;
      stream->state = kIdle;
      stream->length = 0;
      return false;
    }
    const uint16_t written = rt::dos::WriteHandle(stream->handle, stream->buffer, stream->length);
    if (written != stream->length) {
      stream->flags |= kError;
      ok = false;
    }
  } else if (stream->state == kReading && stream->position < stream->length) {
    int32_t ignored;
    if (!SeekHandle(stream->handle, -static_cast<int32_t>(stream->length - stream->position), 1,
                    &ignored)) {
      stream->flags |= kError;
      ok = false;
    }
  }
  stream->state = kIdle;
  stream->position = 0;
  stream->length = 0;
  return ok;
}

bool Known(const Stream* stream) {
  if (stream == &standardError) return true;
  for (const Stream* s = openStreams; s != nullptr; s = s->next) {
    if (s == stream) return true;
  }
  return false;
}

// size × count in bytes, or false when it cannot be a single transfer.
bool TotalBytes(size_t size, size_t count, size_t* total) {
  if (size != 0 && count > static_cast<size_t>(-1) / size) return false;
  *total = size * count;
  return true;
}

}  // namespace

namespace rt::dos {

uint16_t WriteHandle(int16_t handle, const void* data, uint16_t count) {
  const uint8_t* from = static_cast<const uint8_t*>(data);
  uint16_t done = 0;
  // A write of zero bytes would truncate the file, so none is ever made.
  while (done < count) {
    const uint16_t chunk =
        count - done > kTransferSize ? kTransferSize : static_cast<uint16_t>(count - done);
    platform::NearBuffer near(from + done, chunk);
    Registers regs{};
    regs.ax = 0x4000;
    regs.bx = static_cast<uint16_t>(handle);
    regs.cx = chunk;
    regs.ds = near.segment();
    regs.dx = near.offset();
    if (!Call(regs)) break;
    const uint16_t written = regs.ax > chunk ? chunk : regs.ax;
    done = static_cast<uint16_t>(done + written);
    if (written < chunk) break;
  }
  return done;
}

}  // namespace rt::dos

namespace rt {

Stream* Open(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || strlen(name) > kMaxName) return nullptr;
  // Mode letters in either case: callers such as OpenPath pass "W".
  const char kind = (mode[0] >= 'A' && mode[0] <= 'Z') ? static_cast<char>(mode[0] + 32) : mode[0];
  uint8_t flags = 0;
  switch (kind) {
    case 'r':
      flags = kReadable;
      break;
    case 'w':
      flags = kWritable;
      break;
    case 'a':
      flags = kWritable | kAppend;
      break;
    default:
      return nullptr;
  }
  for (const char* m = mode + 1; *m != '\0'; ++m) {
    if (*m == '+') flags |= kReadable | kWritable;
  }

  Stream* stream = static_cast<Stream*>(Allocate(sizeof(Stream) + kBufferSize));
  if (stream == nullptr) return nullptr;
  stream->buffer = reinterpret_cast<uint8_t*>(stream + 1);

  const uint16_t access =
      (flags & kReadable) && (flags & kWritable) ? 2 : ((flags & kWritable) ? 1 : 0);
  uint16_t error = 0;
  int handle;
  if (kind == 'w') {
    handle = OpenHandle(name, 0x3c00, &error);
  } else {
    handle = OpenHandle(name, static_cast<uint16_t>(0x3d00 | access), &error);
    if (handle < 0 && kind == 'a' && error == 2) handle = OpenHandle(name, 0x3c00, &error);
  }
  if (handle < 0) {
    Free(stream);
    return nullptr;
  }
  stream->handle = static_cast<int16_t>(handle);
  stream->flags = flags;
  stream->state = kIdle;
  stream->next = openStreams;
  openStreams = stream;
  return stream;
}

int Close(Stream* stream) {
  if (stream == nullptr || !Known(stream)) return -1;
  if (stream == &standardError) return 0;
  const bool settled = Settle(stream);
  const bool closed = CloseHandle(stream->handle);
  for (Stream** link = &openStreams; *link != nullptr; link = &(*link)->next) {
    if (*link == stream) {
      *link = stream->next;
      break;
    }
  }
  Free(stream);
  return settled && closed ? 0 : -1;
}

size_t Read(void* buffer, size_t size, size_t count, Stream* stream) {
  size_t total;
  if (stream == nullptr || !TotalBytes(size, count, &total) || total == 0) return 0;
  if (!(stream->flags & kReadable) || stream->buffer == nullptr) {
    stream->flags |= kError;
    return 0;
  }
  if (stream->state == kWriting && !Settle(stream)) return 0;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < total) {
    if (stream->state != kReading || stream->position >= stream->length) {
      const int got = ReadHandle(stream->handle, stream->buffer, kBufferSize);
      if (got <= 0) {
        stream->flags |= got < 0 ? kError : kEnd;
        stream->state = kIdle;
        stream->position = stream->length = 0;
        break;
      }
      stream->state = kReading;
      stream->position = 0;
      stream->length = static_cast<uint16_t>(got);
    }
    size_t chunk = stream->length - stream->position;
    if (chunk > total - done) chunk = total - done;
    memcpy(to + done, stream->buffer + stream->position, chunk);
    stream->position = static_cast<uint16_t>(stream->position + chunk);
    done += chunk;
  }
  return done / size;
}

size_t Write(const void* data, size_t size, size_t count, Stream* stream) {
  size_t total;
  if (stream == nullptr || !TotalBytes(size, count, &total) || total == 0) return 0;
  if (!(stream->flags & kWritable)) {
    stream->flags |= kError;
    return 0;
  }
  const uint8_t* from = static_cast<const uint8_t*>(data);
  if (stream->buffer == nullptr) {
    size_t done = 0;
    while (done < total) {
      const uint16_t chunk = total - done > 0xfff0 ? 0xfff0 : static_cast<uint16_t>(total - done);
      const uint16_t written = dos::WriteHandle(stream->handle, from + done, chunk);
      done += written;
      if (written < chunk) {
        stream->flags |= kError;
        break;
      }
    }
    return done / size;
  }
  if (stream->state != kWriting) {
    if (!Settle(stream)) return 0;
    stream->state = kWriting;
  }
  size_t done = 0;
  while (done < total) {
    if (stream->length == kBufferSize) {
      const uint16_t ours = done < kBufferSize ? static_cast<uint16_t>(done) : kBufferSize;
      if (!Settle(stream)) return (done - ours) / size;
      stream->state = kWriting;
    }
    size_t chunk = kBufferSize - stream->length;
    if (chunk > total - done) chunk = total - done;
    memcpy(stream->buffer + stream->length, from + done, chunk);
    stream->length = static_cast<uint16_t>(stream->length + chunk);
    done += chunk;
  }
  return done / size;
}

int GetC(Stream* stream) {
  if (stream != nullptr && stream->state == kReading && stream->position < stream->length) {
    return stream->buffer[stream->position++];
  }
  uint8_t c;
  return Read(&c, 1, 1, stream) == 1 ? c : -1;
}

int PutC(int c, Stream* stream) {
  const uint8_t byte = static_cast<uint8_t>(c);
  return Write(&byte, 1, 1, stream) == 1 ? byte : -1;
}

int PutS(const char* text, Stream* stream) {
  const size_t length = strlen(text);
  if (length == 0) return stream == nullptr ? -1 : 0;
  return Write(text, 1, length, stream) == length ? 0 : -1;
}

int Seek(Stream* stream, int32_t offset, int whence) {
  if (stream == nullptr || whence < kSeekSet || whence > kSeekEnd) return -1;
  if (!Settle(stream)) return -1;
  int32_t current;
  if (!SeekHandle(stream->handle, 0, 1, &current)) return -1;
  int32_t base = 0;
  if (whence == kSeekCur) {
    base = current;
  } else if (whence == kSeekEnd && !SeekHandle(stream->handle, 0, 2, &base)) {
    return -1;
  }
  int32_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    SeekHandle(stream->handle, current, 0, &current);
    return -1;
  }
  int32_t reached;
  if (!SeekHandle(stream->handle, target, 0, &reached)) return -1;
  stream->flags &= static_cast<uint8_t>(~kEnd);
  return 0;
}

int32_t Tell(Stream* stream) {
  if (stream == nullptr) return -1;
  int32_t position;
  if (!SeekHandle(stream->handle, 0, 1, &position)) return -1;
  if (stream->state == kReading) return position - (stream->length - stream->position);
  if (stream->state == kWriting) return position + stream->length;
  return position;
}

int Flush(Stream* stream) {
  if (stream == nullptr) {
    int result = 0;
    for (Stream* s = openStreams; s != nullptr; s = s->next) {
      if (s->state == kWriting && !Settle(s)) result = -1;
    }
    return result;
  }
  if (stream->state != kWriting) return 0;
  return Settle(stream) ? 0 : -1;
}

int GetDateTime(Stream* stream, uint16_t* date, uint16_t* time) {
  if (stream == nullptr) return -1;
  platform::Registers regs{};
  regs.ax = 0x5700;
  regs.bx = static_cast<uint16_t>(stream->handle);
  if (!dos::Call(regs)) return -1;
  *date = regs.dx;
  *time = regs.cx;
  return 0;
}

int SetDateTime(Stream* stream, uint16_t date, uint16_t time) {
  // What is still buffered goes first, so no write comes after the time.
  if (Flush(stream) != 0) return -1;
  platform::Registers regs{};
  regs.ax = 0x5701;
  regs.bx = static_cast<uint16_t>(stream->handle);
  regs.cx = time;
  regs.dx = date;
  return dos::Call(regs) ? 0 : -1;
}

Stream* StdErr() {
  return &standardError;
}

}  // namespace rt

namespace rt::internal {

// Forgets every stream without closing its handle: the machine under it is a new one.
void ResetStreams() {
  openStreams = nullptr;
  standardError = Stream{nullptr, 2, kWritable, kIdle, 0, 0, nullptr};
}

}  // namespace rt::internal
