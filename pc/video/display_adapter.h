// The display adapter as one device on the bus: it watches the text buffers (B0000h to BFFFFh:
// the snow a CGA shows for every access outside a retrace, and a log of accesses for tests),
// answers its status port with a deterministic retrace, keeps its registers (the MDA's and
// CGA's 6845 and mode and colour select latches; the EGA's and VGA's register set) and shows
// what they say: the screen view that the front-ends and tests read.
//
// The bytes of the text buffers are the machine's memory. The view is the CRT controller's:
// the buffer window (the graphics controller's memory map on an EGA or VGA), the start
// address, the cursor's address and shape, the cell height and the blink bit (mode select on
// the MDA and CGA, the attribute controller's mode control on an EGA or VGA). A BIOS, ours or
// a real ROM, programs them; so may a program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layouts/ports.h"
#include "pc/bus/bus.h"
#include "pc/bus/memory_map.h"
#include "pc/video/adapter_model.h"

namespace pc {

class Machine;
class VgaRegisters;

// One access to a text buffer by a program.
struct VideoAccess {
  uint32_t address = 0;
  uint8_t value = 0;
  bool write = false;
  bool interruptsEnabled = false;
  bool inRetrace = false;
};

struct Cell {
  uint8_t character = 0;
  uint8_t attribute = 0;
  bool operator==(const Cell&) const = default;
};

class DisplayAdapter final : public PortDevice, public MemoryDevice {
 public:
  DisplayAdapter(Machine& machine, Adapter model, size_t logLimit);
  ~DisplayAdapter() override;
  // Registers the adapter's ports and the text buffers on `bus`.
  void Attach(Bus& bus);

  Adapter model() const { return model_; }
  // The register set of an EGA or VGA (what a video BIOS programs); null on the MDA and CGA.
  VgaRegisters* registers() { return vga_.get(); }

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void OnRead(uint32_t linear, uint8_t value) override;
  bool OnWrite(uint32_t linear, uint8_t value) override;

  // The status port's answer, one more read: bits 0 and 3 change every four reads, so that
  // wait loops end and runs repeat.
  uint8_t ReadStatus();
  bool inRetrace() const { return inRetrace_; }
  uint64_t snowCount() const { return snow_; }
  // The 6845's registers as last written (MDA, CGA; an EGA's or VGA's are in registers()).
  uint8_t crtc(uint8_t index) const { return crtc_[index % kCrtcCount]; }
  uint8_t modeSelect() const { return modeSelect_; }
  uint8_t colorSelect() const { return colorSelect_; }

  void EnableLogging(bool on) { logging_ = on; }
  const std::vector<VideoAccess>& accesses() const { return accesses_; }
  void ClearLog();  // and the snow count

  // ---- The screen view.
  struct Crt {
    uint32_t window = 0;       // linear address of the buffer window the display reads
    uint16_t start = 0;        // byte offset of the first cell shown in the window
    int columns = 80;          // cells a row, 1 to 80
    int cellHeight = 8;        // scan lines, 1 to 32
    bool blink = true;         // attribute bit 7 blinks; else it brightens the background
    bool cursorShown = false;  // enabled and on the 25 rows of `columns` shown
    int cursorRow = 0, cursorColumn = 0;
    int cursorStart = 0, cursorEnd = 0;  // scan lines
  };
  Crt crt() const;
  // Where the `index`-th cell shown lies (the window wraps at 32 KiB).
  static uint32_t CellAddress(const Crt& crt, int index) {
    return crt.window + ((crt.start + 2u * uint32_t(index)) & 0x7FFF);
  }
  // 25 rows of 80 cells from the start address (a row of a 40-column mode is half of one).
  uint16_t TextSegment() const { return uint16_t(crt().window >> 4); }
  uint16_t PageOffset() const { return crt().start; }
  Cell CellAt(int row, int column) const;
  std::array<uint8_t, 4000> Cells() const;
  std::string RowText(int row) const;  // 80 characters as CP437 bytes
  std::string ScreenUtf8() const;      // 25 lines of 80 characters, each ending in '\n'

 private:
  static constexpr int kCrtcCount = 18;
  bool Monochrome() const;
  void Note(uint32_t linear, uint8_t value, bool write);
  Machine& m_;
  Adapter model_;
  size_t logLimit_;
  std::unique_ptr<VgaRegisters> vga_;
  uint32_t statusReads_ = 0;
  bool inRetrace_ = false;
  uint64_t snow_ = 0;
  bool logging_ = false;
  std::vector<VideoAccess> accesses_;
  uint8_t crtcIndex_ = 0;
  std::array<uint8_t, kCrtcCount> crtc_{};
  uint8_t modeSelect_ = 0;
  uint8_t colorSelect_ = 0;
};

}  // namespace pc
