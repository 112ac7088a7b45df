#include "pc/video/vga_registers.h"

namespace pc {

void VgaRegisters::Attach(Bus& bus) {
  using namespace layout::port;
  bus.AttachPorts(kAttribute, kGraphicsData, this);
  for (uint16_t port : {kMonoCrtcIndex, kMonoCrtcData, kMonoStatus, kColorCrtcIndex, kColorCrtcData,
                        kColorStatus}) {
    bus.AttachPort(port, this);
  }
}

std::array<uint8_t, 3> VgaRegisters::dac(uint8_t entry) const {
  return {dac_[entry * 3], dac_[entry * 3 + 1], dac_[entry * 3 + 2]};
}

uint8_t VgaRegisters::In(uint16_t port) {
  using namespace layout::port;
  switch (port) {
    case kAttribute:
      return attributeIndex_;
    case kAttributeRead:
      return attribute_[attributeIndex_ & 0x1F];
    case kMiscRead:
      return misc_;
    case kSequencerIndex:
      return sequencerIndex_;
    case kSequencerData:
      return sequencer_[sequencerIndex_ % kSequencerCount];
    case kPelMask:
      return pelMask_;
    case kDacReadIndex:
      return dacReading_ ? 0x03 : 0x00;
    case kDacWriteIndex:
      return uint8_t(dacWrite_ / 3);
    case kDacData: {
      uint8_t v = dac_[dacRead_];
      dacRead_ = uint16_t((dacRead_ + 1) % dac_.size());
      return v;
    }
    case kGraphicsIndex:
      return graphicsIndex_;
    case kGraphicsData:
      return graphics_[graphicsIndex_ % kGraphicsCount];
    case kMonoCrtcIndex:
    case kColorCrtcIndex:
      return (port == kColorCrtcIndex) == ColorIo() ? crtcIndex_ : 0xFF;
    case kMonoCrtcData:
    case kColorCrtcData:
      return (port == kColorCrtcData) == ColorIo() ? crtc_[crtcIndex_ % kCrtcCount] : 0xFF;
    case kMonoStatus:
    case kColorStatus:
      if ((port == kColorStatus) != ColorIo()) return 0xFF;
      attributeData_ = false;  // reading the status resets the attribute flip-flop
      return adapter_.ReadStatus();
    default:
      return 0xFF;
  }
}

void VgaRegisters::Out(uint16_t port, uint8_t value) {
  using namespace layout::port;
  switch (port) {
    case kAttribute:
      if (attributeData_) {
        attribute_[attributeIndex_ & 0x1F] = value;
      } else {
        attributeIndex_ = value;  // bit 5 also turns the display on; kept as written
      }
      attributeData_ = !attributeData_;
      return;
    case kMiscWrite:
      misc_ = value;
      return;
    case kSequencerIndex:
      sequencerIndex_ = value;
      return;
    case kSequencerData:
      sequencer_[sequencerIndex_ % kSequencerCount] = value;
      return;
    case kPelMask:
      pelMask_ = value;
      return;
    case kDacReadIndex:
      dacRead_ = uint16_t(value * 3);
      dacReading_ = true;
      return;
    case kDacWriteIndex:
      dacWrite_ = uint16_t(value * 3);
      dacReading_ = false;
      return;
    case kDacData:
      dac_[dacWrite_] = value & 0x3F;
      dacWrite_ = uint16_t((dacWrite_ + 1) % dac_.size());
      return;
    case kGraphicsIndex:
      graphicsIndex_ = value;
      return;
    case kGraphicsData:
      graphics_[graphicsIndex_ % kGraphicsCount] = value;
      return;
    case kMonoCrtcIndex:
    case kColorCrtcIndex:
      if ((port == kColorCrtcIndex) == ColorIo()) crtcIndex_ = value;
      return;
    case kMonoCrtcData:
    case kColorCrtcData:
      if ((port == kColorCrtcData) != ColorIo()) return;
      // Registers 0 to 7 are locked while bit 7 of register 11h is set (but 7's bit 4 is not).
      if (crtcIndex_ < 8 && (crtc_[0x11] & 0x80) != 0) {
        if (crtcIndex_ == 7) crtc_[7] = uint8_t((crtc_[7] & ~0x10) | (value & 0x10));
        return;
      }
      crtc_[crtcIndex_ % kCrtcCount] = value;
      return;
    default:
      return;
  }
}

}  // namespace pc
