// The registers of a VGA that a video BIOS programs for the text modes: misc output, the
// sequencer, the CRT controller (at 3B4h or 3D4h, as misc output bit 0 picks), the graphics and
// attribute controllers and the DAC. Each keeps what was written and reads it back. Part of an
// EGA's or VGA's DisplayAdapter, whose screen view is drawn from them.
#pragma once

#include <array>
#include <cstdint>

#include "layouts/ports.h"
#include "pc/bus/bus.h"
#include "pc/video/display_adapter.h"

namespace pc {

class VgaRegisters : public PortDevice {
 public:
  // `monochrome`: the display is monochrome, so the CRTC starts at 3B4h (misc output bit 0).
  VgaRegisters(DisplayAdapter& adapter, bool monochrome)
      : adapter_(adapter), misc_(monochrome ? 0x66 : 0x67) {}
  // Registers every port above on `bus`.
  void Attach(Bus& bus);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  uint8_t misc() const { return misc_; }
  uint8_t sequencer(uint8_t index) const { return sequencer_[index % kSequencerCount]; }
  uint8_t crtc(uint8_t index) const { return crtc_[index % kCrtcCount]; }
  uint8_t graphics(uint8_t index) const { return graphics_[index % kGraphicsCount]; }
  uint8_t attribute(uint8_t index) const { return attribute_[index % kAttributeCount]; }
  // One DAC entry: red, green, blue, 6 bits each.
  std::array<uint8_t, 3> dac(uint8_t entry) const;
  // The text cursor's cell offset (CRTC 0Eh/0Fh) and the display start (0Ch/0Dh), in cells.
  uint16_t cursorAddress() const { return uint16_t(crtc_[0x0E] << 8 | crtc_[0x0F]); }
  uint16_t startAddress() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }

 private:
  static constexpr int kSequencerCount = 8;
  static constexpr int kCrtcCount = 32;
  static constexpr int kGraphicsCount = 16;
  static constexpr int kAttributeCount = 32;
  // The CRTC answers at 3D4h with misc output bit 0 set (colour), else at 3B4h; the status port
  // likewise.
  bool ColorIo() const { return (misc_ & 1) != 0; }

  DisplayAdapter& adapter_;
  uint8_t misc_;  // RAM enabled, 28 MHz, I/O at the display's addresses: a VGA in mode 3 or 7
  uint8_t sequencerIndex_ = 0, crtcIndex_ = 0, graphicsIndex_ = 0, attributeIndex_ = 0;
  bool attributeData_ = false;  // the flip-flop: the next 3C0h write is data
  std::array<uint8_t, kSequencerCount> sequencer_{};
  std::array<uint8_t, kCrtcCount> crtc_{};
  std::array<uint8_t, kGraphicsCount> graphics_{};
  std::array<uint8_t, kAttributeCount> attribute_{};
  uint8_t pelMask_ = 0xFF;
  std::array<uint8_t, 256 * 3> dac_{};
  uint16_t dacRead_ = 0, dacWrite_ = 0;  // component counters: entry * 3 + colour
  bool dacReading_ = false;
};

}  // namespace pc
