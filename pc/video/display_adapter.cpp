#include "pc/video/display_adapter.h"

#include "pc/code_page/code_page_437.h"
#include "pc/machine.h"
#include "pc/video/vga_registers.h"

namespace pc {

using namespace layout::port;

DisplayAdapter::DisplayAdapter(Machine& machine, Adapter model, size_t logLimit)
    : m_(machine), model_(model), logLimit_(logLimit) {
  if (IsEgaClass(model)) vga_ = std::make_unique<VgaRegisters>(*this, Monochrome());
}

DisplayAdapter::~DisplayAdapter() = default;

bool DisplayAdapter::Monochrome() const {
  return IsMonochromeDisplay(model_);
}

void DisplayAdapter::Attach(Bus& bus) {
  bus.AttachMemory(kMonoTextBuffer, kTextBuffersEnd, this);
  if (vga_) {
    vga_->Attach(bus);
    return;
  }
  if (model_ == Adapter::kMda) {
    bus.AttachPorts(kMonoCrtcIndex, kMonoCrtcData, this);
    bus.AttachPort(kMonoModeSelect, this);
    bus.AttachPort(kMonoStatus, this);
  } else {
    bus.AttachPorts(kColorCrtcIndex, kColorCrtcData, this);
    bus.AttachPorts(kColorModeSelect, kColorSelect, this);
    bus.AttachPort(kColorStatus, this);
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

DisplayAdapter::Crt DisplayAdapter::crt() const {
  Crt c;
  uint8_t cursorStart = 0;
  uint16_t cursor = 0;
  uint16_t start = 0;
  int columns = 0;
  if (vga_) {
    const VgaRegisters& v = *vga_;
    static constexpr uint32_t kWindows[] = {0xA0000, 0xA0000, kMonoTextBuffer, kColorTextBuffer};
    c.window = kWindows[(v.graphics(0x06) >> 2) & 3];
    start = v.startAddress();
    cursor = v.cursorAddress();
    columns = v.crtc(0x01) + 1;
    c.cellHeight = (v.crtc(0x09) & 0x1F) + 1;
    c.blink = (v.attribute(0x10) & 0x08) != 0;
    cursorStart = v.crtc(0x0A);
    c.cursorEnd = v.crtc(0x0B) & 0x1F;
    c.cursorShown = (cursorStart & 0x20) == 0;
  } else {
    c.window = model_ == Adapter::kMda ? kMonoTextBuffer : kColorTextBuffer;
    start = uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]);
    cursor = uint16_t(crtc_[0x0E] << 8 | crtc_[0x0F]);
    columns = crtc_[0x01];
    c.cellHeight = (crtc_[0x09] & 0x1F) + 1;
    c.blink = (modeSelect_ & 0x20) != 0;
    cursorStart = crtc_[0x0A];
    c.cursorEnd = crtc_[0x0B] & 0x1F;
    c.cursorShown = (cursorStart & 0x60) != 0x20;  // the 6845's blink field 01: no cursor
  }
  c.columns = columns >= 1 && columns <= 80 ? columns : 80;
  c.start = uint16_t((2u * start) & 0x7FFF);
  c.cursorStart = cursorStart & 0x1F;
  const int fromStart = int(uint16_t(cursor - start));
  c.cursorRow = fromStart / c.columns;
  c.cursorColumn = fromStart % c.columns;
  c.cursorShown = c.cursorShown && c.cursorRow < 25;
  return c;
}

Cell DisplayAdapter::CellAt(int row, int column) const {
  const uint32_t at = CellAddress(crt(), row * 80 + column);
  return {m_.Read8(at), m_.Read8(at + 1)};
}

std::array<uint8_t, 4000> DisplayAdapter::Cells() const {
  const Crt c = crt();
  std::array<uint8_t, 4000> cells{};
  for (size_t i = 0; i < cells.size(); i += 2) {
    const uint32_t at = CellAddress(c, int(i / 2));
    cells[i] = m_.Read8(at);
    cells[i + 1] = m_.Read8(at + 1);
  }
  return cells;
}

std::string DisplayAdapter::RowText(int row) const {
  const Crt crt = this->crt();
  std::string s;
  for (int c = 0; c < 80; ++c) s.push_back(char(m_.Read8(CellAddress(crt, row * 80 + c))));
  return s;
}

std::string DisplayAdapter::ScreenUtf8() const {
  const std::array<uint8_t, 4000> cells = Cells();
  std::string out;
  for (size_t i = 0; i < cells.size(); i += 2) {
    out += Cp437ToUtf8(cells[i]);
    if (i % 160 == 158) out += '\n';
  }
  return out;
}

}  // namespace pc
