// Ending the program: streams are flushed first, then DOS is told the status.
#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"

namespace rt {

void Exit(int status) {
  Flush(nullptr);
  platform::Terminate(static_cast<uint8_t>(status));
}

void StayResident(uint16_t paragraphs, int status) {
  Flush(nullptr);
  platform::StayResident(paragraphs, static_cast<uint8_t>(status));
}

void ResetState() {
  internal::ResetStreams();
  internal::ResetEnvironment();
  internal::ResetHeap();
}

}  // namespace rt
