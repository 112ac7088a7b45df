#include "pc/video/display_adapter.h"

#include "pc/machine.h"
#include "pc/screen_text.h"
#include "pc/video/vga_registers.h"
#include "pc/video/video_bios.h"

namespace pc {

using namespace display_port;

DisplayAdapter::DisplayAdapter(Machine& machine, Adapter model, size_t logLimit)
    : m_(machine), model_(model), logLimit_(logLimit) {
  if (IsVgaClass(model)) vga_ = std::make_unique<VgaRegisters>(*this, Monochrome());
}

DisplayAdapter::~DisplayAdapter() = default;

bool DisplayAdapter::Monochrome() const {
  return IsMonochromeDisplay(model_);
}

void DisplayAdapter::Attach(Bus& bus) {
  bus.AttachMemory(kTextBuffersBegin, kTextBuffersEnd, this);
  if (vga_) {
    vga_->Attach(bus);
    return;
  }
  // An MDA, CGA or EGA answers at the monochrome or the colour addresses, as its display is.
  if (Monochrome()) {
    bus.AttachPorts(kMonoCrtcIndex, kMonoCrtcData, this);
    bus.AttachPort(kMonoStatus, this);
    if (model_ == Adapter::kMda) bus.AttachPort(kMonoModeSelect, this);
  } else {
    bus.AttachPorts(kColorCrtcIndex, kColorCrtcData, this);
    bus.AttachPort(kColorStatus, this);
    if (model_ == Adapter::kCga) bus.AttachPorts(kColorModeSelect, kColorSelect, this);
  }
}

uint8_t DisplayAdapter::In(uint16_t port) {
  switch (port) {
    case kMonoStatus:
    case kColorStatus:
      return ReadStatus();
    case kMonoCrtcIndex:
    case kColorCrtcIndex:
      return crtcIndex_;
    case kMonoCrtcData:
    case kColorCrtcData:
      // Only the cursor address and the light pen read back from a 6845.
      return crtcIndex_ >= 0x0E && crtcIndex_ < kCrtcCount ? crtc_[crtcIndex_] : 0xFF;
    default:
      return 0xFF;  // the mode and colour select latches are write-only
  }
}

void DisplayAdapter::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case kMonoCrtcIndex:
    case kColorCrtcIndex:
      crtcIndex_ = value & 0x1F;
      return;
    case kMonoCrtcData:
    case kColorCrtcData:
      if (crtcIndex_ < kCrtcCount) crtc_[crtcIndex_] = value;
      return;
    case kMonoModeSelect:
    case kColorModeSelect:
      modeSelect_ = value;
      return;
    case kColorSelect:
      colorSelect_ = value;
      return;
    default:
      return;
  }
}

uint8_t DisplayAdapter::ReadStatus() {
  ++statusReads_;
  inRetrace_ = ((statusReads_ / 4) & 1) != 0;
  return inRetrace_ ? 0x09 : 0x00;
}

void DisplayAdapter::OnRead(uint32_t linear, uint8_t value) {
  Note(linear, value, false);
}

bool DisplayAdapter::OnWrite(uint32_t linear, uint8_t value) {
  Note(linear, value, true);
  return true;
}

void DisplayAdapter::Note(uint32_t linear, uint8_t value, bool write) {
  // Snow only exists on the CGA, and only for accesses to its buffer outside a retrace.
  if (model_ == Adapter::kCga && linear >= kColorTextBuffer && !inRetrace_) ++snow_;
  if (logging_ && accesses_.size() < logLimit_) {
    accesses_.push_back({linear, value, write, m_.InterruptsEnabled(), inRetrace_});
  }
}

void DisplayAdapter::ClearLog() {
  accesses_.clear();
  snow_ = 0;
}

uint16_t DisplayAdapter::TextSegment() const {
  return m_.video().TextSegment();
}

uint16_t DisplayAdapter::PageOffset() const {
  return m_.video().PageOffset();
}

Cell DisplayAdapter::CellAt(int row, int column) const {
  uint32_t at = Machine::Linear(TextSegment(), uint16_t(PageOffset() + 2 * (row * 80 + column)));
  return {m_.Read8(at), m_.Read8(at + 1)};
}

std::array<uint8_t, 4000> DisplayAdapter::Cells() const {
  std::array<uint8_t, 4000> cells{};
  m_.ReadBlock(Machine::Linear(TextSegment(), PageOffset()), cells.data(), cells.size());
  return cells;
}

std::string DisplayAdapter::RowText(int row) const {
  std::string s;
  for (int c = 0; c < 80; ++c) s.push_back(char(CellAt(row, c).character));
  return s;
}

std::string DisplayAdapter::ScreenUtf8() const {
  std::string out;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) out += Cp437ToUtf8(CellAt(r, c).character);
    out += '\n';
  }
  return out;
}

}  // namespace pc
