// Near buffers on the host: copied through a stack-like transfer area in the native process's
// data segment, as a DOS extender copies through conventional memory.
#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"
#include "platform/host/state.h"
#include "platform/seam.h"

namespace platform {

namespace {

uint16_t Rounded(uint16_t size) {
  return uint16_t((size + 1u) & ~1u);
}

}  // namespace

NearBuffer::NearBuffer(void* data, uint16_t size, bool copyBack)
    : data_(data), size_(size), copyBack_(copyBack), segment_(0), offset_(0) {
  pc::Machine& m = host::RequireMachine();
  host::State& s = host::CurrentState();
  uint32_t end = uint32_t(s.transferTop) + Rounded(size);
  if (end > host::kTransferLimit) {
    fprintf(stderr, "platform: near buffer of %u bytes does not fit the transfer area\n", size);
    std::abort();
  }
  segment_ = s.process.dataSegment;
  offset_ = s.transferTop;
  s.transferTop = uint16_t(end);
  if (data && size) m.WriteBlock(pc::Machine::Linear(segment_, offset_), data, size);
}

NearBuffer::NearBuffer(const void* data, uint16_t size)
    : NearBuffer(const_cast<void*>(data), size, false) {}

NearBuffer::~NearBuffer() {
  host::State& s = host::CurrentState();
  if (!s.machine) return;
  if (copyBack_ && data_ && size_) {
    s.machine->ReadBlock(pc::Machine::Linear(segment_, offset_), data_, size_);
  }
  if (uint32_t(offset_) + Rounded(size_) != s.transferTop) {
    fprintf(stderr, "platform: near buffers released out of order\n");
    std::abort();
  }
  s.transferTop = offset_;
}

}  // namespace platform
