// The bus the devices of the virtual PC sit on. A device registers the I/O ports and the memory
// ranges it answers, the way BIOS and DOS services register their interrupts, and the bus hands
// it every access a program makes there. Ports nobody registered read as FFh; memory stays
// plain RAM unless a device watches it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/bus/memory_map.h"

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// Watches program accesses to a range of memory whose bytes stay in the machine's RAM.
class MemoryDevice {
 public:
  virtual ~MemoryDevice() = default;
  // A program read `value` at `linear`.
  virtual void OnRead(uint32_t linear, uint8_t value) = 0;
  // A program writes `value` at `linear`; false keeps the byte that is there (ROM).
  virtual bool OnWrite(uint32_t linear, uint8_t value) = 0;
};

// ROM that programs cannot change, as a BIOS leaves shadowed option ROMs after the start.
class ReadOnlyMemory final : public MemoryDevice {
 public:
  void OnRead(uint32_t, uint8_t) override {}
  bool OnWrite(uint32_t, uint8_t) override { return false; }
};

struct PortRecord {
  uint16_t port = 0;
  uint8_t value = 0;
  bool write = false;
};

class Bus {
 public:
  explicit Bus(size_t logLimit) : logLimit_(logLimit) {}

  // Ports first..last answer from `device` from now on (a later registration takes over).
  void AttachPorts(uint16_t first, uint16_t last, PortDevice* device);
  void AttachPort(uint16_t port, PortDevice* device) { AttachPorts(port, port, device); }
  // Program accesses to [begin, end) go by `device` from now on.
  void AttachMemory(uint32_t begin, uint32_t end, MemoryDevice* device);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  PortDevice* PortOwner(uint16_t port) const;
  // Value last written to a port; 0 when never written.
  uint8_t LastOut(uint16_t port) const { return lastOut_[port]; }

  // The device watching `linear`, if any. A page table answers for plain RAM and for a page one
  // device covers whole; only a page shared between ranges looks through them.
  MemoryDevice* MemoryOwner(uint32_t linear) const {
    size_t page = linear >> kPageShift;
    if (page >= kPages || !watched_[page]) return nullptr;
    if (MemoryDevice* owner = owners_[page]) return owner;
    return FindMemoryOwner(linear);
  }
  // True when no device watches any of the `bytes` bytes (1 to 4) at `linear` and they lie in
  // one page of memory: the CPU's access may go to RAM in one go.
  bool Unwatched(uint32_t linear, unsigned bytes) const {
    size_t page = linear >> kPageShift;
    return page < kPages && (linear & kPageMask) <= kPageSize - bytes && !watched_[page];
  }

  void EnableLogging(bool on) { logging_ = on; }
  const std::vector<PortRecord>& portLog() const { return portLog_; }
  void ClearLog() { portLog_.clear(); }

 private:
  static constexpr unsigned kPageShift = 12;
  static constexpr uint32_t kPageSize = 1u << kPageShift;
  static constexpr uint32_t kPageMask = kPageSize - 1;
  static constexpr size_t kPages = kMemorySize >> kPageShift;
  struct PortRange {
    uint16_t first, last;
    PortDevice* device;
  };
  struct MemoryRange {
    uint32_t begin, end;
    MemoryDevice* device;
  };
  MemoryDevice* FindMemoryOwner(uint32_t linear) const;

  size_t logLimit_;
  bool logging_ = false;
  std::vector<PortRange> ports_;  // newest first
  std::vector<MemoryRange> memory_;
  std::array<bool, kPages> watched_{};
  std::array<MemoryDevice*, kPages> owners_{};  // the one device of a watched page, if one
  std::array<uint8_t, 65536> lastOut_{};
  std::vector<PortRecord> portLog_;
};

}  // namespace pc
