// The text library reader. It never scans the file: it seeks to a designator and reads one
// record.
#include "textlib.h"

#include "runtime/runtime.h"

namespace {

rt::Stream* TxtLibrary = nullptr;

constexpr int16_t kSuccess = 1;
constexpr int16_t kFailure = -1;

// The bytes from `position` to the end of the file, or -1 when that cannot be learned. The
// stream is left at `position`.
int32_t BytesLeft(rt::Stream* stream, int32_t position) {
  if (rt::Seek(stream, 0, rt::kSeekEnd) != 0) return -1;
  const int32_t end = rt::Tell(stream);
  if (rt::Seek(stream, position, rt::kSeekSet) != 0 || end < position) return -1;
  return end - position;
}

}  // namespace

void TxtStartUp() {}

int16_t TxtOpen(const char* LibraryName, const char* Access) {
  // Only one library is open at a time; a second open must not leak the first one's handle.
  if (TxtLibrary != nullptr) TxtClose();
  TxtLibrary = rt::Open(LibraryName, Access);
  return TxtLibrary != nullptr ? kSuccess : kFailure;
}

unsigned char* TxtSave(int16_t LibraryDescriptor, int32_t TextDesignator) {
  (void)LibraryDescriptor;
  if (TxtLibrary == nullptr || TextDesignator < 0) return nullptr;
  if (rt::Seek(TxtLibrary, TextDesignator, rt::kSeekSet) != 0) return nullptr;
  uint8_t lengthWord[2];
  if (rt::Read(lengthWord, 1, 2, TxtLibrary) != 2) return nullptr;
  const int16_t length = static_cast<int16_t>(lengthWord[0] | (lengthWord[1] << 8));
  // A bad length allocates nothing, however much it promises.
  if (length < 0) return nullptr;
  const int32_t textStart = TextDesignator + 2;
  if (BytesLeft(TxtLibrary, textStart) < length) return nullptr;
  // One byte more than the record holds: a record without its final NUL still reads as a
  // terminated string.
  auto* text = static_cast<unsigned char*>(rt::Allocate(static_cast<size_t>(length) + 1));
  if (text == nullptr) return nullptr;
  if (rt::Read(text, 1, static_cast<size_t>(length), TxtLibrary) != static_cast<size_t>(length)) {
    rt::Free(text);
    return nullptr;
  }
  return text;
}

int16_t TxtFree(unsigned char* TextString) {
  if (TextString != nullptr) rt::Free(TextString);
  return kSuccess;
}

int16_t TxtClose() {
  if (TxtLibrary == nullptr) return kFailure;
  const int closed = rt::Close(TxtLibrary);
  TxtLibrary = nullptr;
  return closed == 0 ? kSuccess : kFailure;
}

int16_t TxtShutDown() {
  TxtClose();
  return kSuccess;
}
