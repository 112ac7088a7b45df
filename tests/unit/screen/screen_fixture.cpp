#include "screen_fixture.h"

#include <ostream>

#include "lib/screen/internal.h"
#include "pc/bios/video_bios.h"
#include "runtime/runtime.h"

namespace {

// Each case starts from the module's state at program start; a status text the last case left
// goes back to the heap first.
void ResetScreen() {
  if (StatusLine != nullptr) rt::Free(StatusLine);
  scn::state = {};
}

constexpr uint16_t kMultitaskerSegment = 0x6000;

pc::Adapter MachineAdapter(Adapter adapter) {
  switch (adapter) {
    case Adapter::kMonochrome:
      return pc::Adapter::kMda;
    case Adapter::kCga:
      return pc::Adapter::kCga;
    case Adapter::kEga:
      return pc::Adapter::kEga;
    case Adapter::kVga:
      return pc::Adapter::kVga;
    case Adapter::kEgaMonochrome:
      return pc::Adapter::kEgaMono;
    case Adapter::kVgaMonochrome:
      return pc::Adapter::kVgaMono;
  }
  return pc::Adapter::kVga;
}

bool IsColourBuffer(uint32_t linear) {
  return linear >= 0xB8000 && linear < 0xC0000;
}

}  // namespace

const char* AdapterName(Adapter adapter) {
  switch (adapter) {
    case Adapter::kMonochrome:
      return "Monochrome";
    case Adapter::kCga:
      return "Cga";
    case Adapter::kEga:
      return "Ega";
    case Adapter::kVga:
      return "Vga";
    case Adapter::kEgaMonochrome:
      return "EgaMonochromeDisplay";
    case Adapter::kVgaMonochrome:
      return "VgaMonochromeDisplay";
  }
  return "?";
}

void PrintTo(const CellValue& cell, std::ostream* os) {
  *os << "{" << int{cell.character} << ", " << std::hex << int{cell.attribute} << std::dec << "}";
}

const PathCase kAllPaths[4] = {
    {Path::kColourMemory, "ColourMemory"},
    {Path::kCgaRetrace, "CgaRetrace"},
    {Path::kMonochromeMemory, "MonochromeMemory"},
    {Path::kBios, "Bios"},
};

void PrintTo(const PathCase& path, std::ostream* os) {
  *os << path.name;
}

std::string PathCaseName(const testing::TestParamInfo<PathCase>& info) {
  return info.param.name;
}

VirtualPcOptions ScreenTest::Options() const {
  VirtualPcOptions options;
  options.dos = false;
  options.drives = "";
  return options;
}

void ScreenTest::SetUp() {
  VirtualPcTest::SetUp();
  machineReady_ = true;
  ResetScreen();
  earlierPortWrites_.clear();
}

void ScreenTest::TearDown() {
  ResetScreen();
  rt::FailAllocationsAfter(-1);
  VirtualPcTest::TearDown();
  machineReady_ = false;
}

void ScreenTest::Boot(Adapter adapter) {
  VirtualPcOptions options = Options();
  options.adapter = MachineAdapter(adapter);
  VirtualPcTest::Boot(options);
  machineReady_ = true;
  ResetScreen();
  earlierPortWrites_.clear();
}

void ScreenTest::Start(Adapter adapter) {
  Boot(adapter);
  ScnInit();
  ForgetCalls();
}

void ScreenTest::StartFor(Path path) {
  switch (path) {
    case Path::kColourMemory:
      Start(Adapter::kVga);
      break;
    case Path::kCgaRetrace:
      Start(Adapter::kCga);
      break;
    case Path::kMonochromeMemory:
      Start(Adapter::kMonochrome);
      break;
    case Path::kBios:
      Start(Adapter::kVga);
      ScnSetBios(TRUE);
      ForgetCalls();
      break;
  }
}

// At offset 0 a near jump (the signature) or four NOPs, then MOV AL, answer and IRET.
void ScreenTest::InstallMultitasker(uint8_t answer, bool signature) {
  const uint8_t code[] = {
      signature ? uint8_t{0xE9} : uint8_t{0x90},
      signature ? uint8_t{0x01} : uint8_t{0x90},
      signature ? uint8_t{0x00} : uint8_t{0x90},
      0x90,
      0xB0,
      answer,
      0xCF,
  };
  machine().WriteBlock(pc::Machine::Linear(kMultitaskerSegment, 0), code, sizeof code);
  machine().SetVector(0x7F, {kMultitaskerSegment, 0x0000});
}

uint16_t ScreenTest::DisplaySegment() const {
  return const_cast<ScreenTest*>(this)->machine().display().TextSegment();
}

CellValue ScreenTest::Cell(int row, int column) const {
  return CellIn(DisplaySegment(), row, column);
}

CellValue ScreenTest::CellIn(uint16_t segment, int row, int column) const {
  const pc::Machine& m = const_cast<ScreenTest*>(this)->machine();
  const uint32_t at = pc::Machine::Linear(segment, static_cast<uint16_t>(2 * (row * 80 + column)));
  return {m.Read8(at), m.Read8(at + 1)};
}

void ScreenTest::PutCell(int row, int column, CellValue cell) {
  const uint32_t at =
      pc::Machine::Linear(DisplaySegment(), static_cast<uint16_t>(2 * (row * 80 + column)));
  machine().Write8(at, cell.character);
  machine().Write8(at + 1, cell.attribute);
}

CellValue ScreenTest::PatternCell(int row, int column) {
  return {static_cast<uint8_t>(33 + (row * 7 + column) % 90),
          static_cast<uint8_t>((row % 8) << 4 | (column % 16))};
}

void ScreenTest::FillPattern() {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) PutCell(row, column, PatternCell(row, column));
  }
}

std::string ScreenTest::RowText(int row) const {
  std::string text;
  for (int column = 0; column < 80; ++column) {
    text += static_cast<char>(Cell(row, column).character);
  }
  return text;
}

std::vector<Call> ScreenTest::Calls() const {
  std::vector<Call> calls;
  for (const pc::InterruptRecord& r : const_cast<ScreenTest*>(this)->machine().interruptLog()) {
    if (r.native) calls.push_back({r.number, r.ax, r.bx, r.cx, r.dx});
  }
  return calls;
}

std::vector<Call> ScreenTest::VideoCalls(uint8_t function) const {
  std::vector<Call> calls;
  for (const Call& call : Calls()) {
    if (call.number == 0x10 && call.ah() == function) calls.push_back(call);
  }
  return calls;
}

void ScreenTest::ForgetCalls() {
  for (const pc::PortRecord& r : machine().portLog()) {
    if (r.write) earlierPortWrites_[r.port] = r.value;
  }
  machine().ClearLogs();
}

int ScreenTest::CursorRow() const {
  int row = 0;
  int column = 0;
  const_cast<ScreenTest*>(this)->machine().video().Cursor(0, &row, &column);
  return row;
}

int ScreenTest::CursorColumn() const {
  int row = 0;
  int column = 0;
  const_cast<ScreenTest*>(this)->machine().video().Cursor(0, &row, &column);
  return column;
}

uint64_t ScreenTest::SnowCount() const {
  return const_cast<ScreenTest*>(this)->machine().display().snowCount();
}

uint64_t ScreenTest::PortReads(uint16_t port) const {
  uint64_t reads = 0;
  for (const pc::PortRecord& r : const_cast<ScreenTest*>(this)->machine().portLog()) {
    if (!r.write && r.port == port) ++reads;
  }
  return reads;
}

uint64_t ScreenTest::ColourStores() const {
  uint64_t stores = 0;
  for (const pc::VideoAccess& a : const_cast<ScreenTest*>(this)->machine().display().accesses()) {
    if (a.write && IsColourBuffer(a.address)) ++stores;
  }
  return stores;
}

uint64_t ScreenTest::ColourStoresWithInterruptsOn() const {
  uint64_t stores = 0;
  for (const pc::VideoAccess& a : const_cast<ScreenTest*>(this)->machine().display().accesses()) {
    if (a.write && IsColourBuffer(a.address) && a.interruptsEnabled) ++stores;
  }
  return stores;
}

int ScreenTest::LastPortWrite(uint16_t port) const {
  int last = -1;
  if (auto it = earlierPortWrites_.find(port); it != earlierPortWrites_.end()) last = it->second;
  for (const pc::PortRecord& r : const_cast<ScreenTest*>(this)->machine().portLog()) {
    if (r.write && r.port == port) last = r.value;
  }
  return last;
}
