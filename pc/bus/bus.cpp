#include "pc/bus/bus.h"

namespace pc {

void Bus::AttachPorts(uint16_t first, uint16_t last, PortDevice* device) {
  ports_.insert(ports_.begin(), PortRange{first, last, device});
}

void Bus::AttachMemory(uint32_t begin, uint32_t end, MemoryDevice* device) {
  if (begin >= end) return;
  memory_.insert(memory_.begin(), MemoryRange{begin, end, device});
  for (size_t page = begin >> kPageShift; page <= ((end - 1) >> kPageShift) && page < kPages;
       ++page) {
    watched_[page] = true;
    // The newest range answers first: covering the page whole it answers for all of it.
    const uint64_t first = uint64_t(page) << kPageShift;
    const bool whole = begin <= first && end >= first + kPageSize;
    owners_[page] = whole ? device : nullptr;
  }
}

MemoryDevice* Bus::FindMemoryOwner(uint32_t linear) const {
  for (const MemoryRange& r : memory_) {
    if (linear >= r.begin && linear < r.end) return r.device;
  }
  return nullptr;
}

PortDevice* Bus::PortOwner(uint16_t port) const {
  for (const PortRange& r : ports_) {
    if (port >= r.first && port <= r.last) return r.device;
  }
  return nullptr;
}

uint8_t Bus::In(uint16_t port) {
  PortDevice* device = PortOwner(port);
  uint8_t v = device != nullptr ? device->In(port) : 0xFF;
  if (logging_ && portLog_.size() < logLimit_) portLog_.push_back({port, v, false});
  return v;
}

void Bus::Out(uint16_t port, uint8_t value) {
  lastOut_[port] = value;
  if (PortDevice* device = PortOwner(port)) device->Out(port, value);
  if (logging_ && portLog_.size() < logLimit_) portLog_.push_back({port, value, true});
}

}  // namespace pc
