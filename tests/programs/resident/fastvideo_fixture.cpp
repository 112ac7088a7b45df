#include "fastvideo_fixture.h"

namespace resident_test {

pc::Cell FastvideoTest::Painted(int page, int row, int column) {
  const int cell = row * 80 + column;
  return {static_cast<uint8_t>('A' + (cell + page) % 26),
          static_cast<uint8_t>(((page + 1) << 4) | (1 + cell % 15))};
}

void FastvideoTest::SetUp() {
  ResidentPcTest::SetUp();
  symbols_ = ReadLinkMap(FASTVIDE_MAP);
  ASSERT_TRUE(symbols_.count("fv_entry")) << "no link map at " << FASTVIDE_MAP;

  // The whole 32 KiB: the four pages, the gaps between them, and what lies beyond.
  for (int page = 0; page < 8; ++page) {
    for (int cell = 0; cell < 2048; ++cell) {
      const pc::Cell c = Painted(page, cell / 80, cell % 80);
      const uint32_t at = 0xB8000u + static_cast<uint32_t>(page * 4096 + cell * 2);
      machine().Write8(at, c.character);
      machine().Write8(at + 1, c.attribute);
    }
  }
  pc::Regs r;
  r.ax = 0x0200;
  r.dx = 0x050A;  // the BIOS cursor fastvideo starts from: row 5, column 10
  machine().CallInterrupt(0x10, r);

  bios_ = machine().Vector(0x10);
  previous_ = machine().AddTrap(
      [this](pc::Machine& m) {
        HandlerCall call{
            m.ax(), m.bx(), m.cx(),    m.dx(),
            m.ss(), m.sp(), m.flags(), m.Read16(pc::Machine::Linear(m.ss(), uint16_t(m.sp() + 4)))};
        calls_.push_back(call);
        if (whileInPrevious && whileInPrevious(m, call)) {
          const uint16_t ip = m.Pop16();
          const uint16_t cs = m.Pop16();
          m.Pop16();  // the caller's flags: this handler returns its own, as RETF 2 does
          m.Jump(cs, ip);
          return;
        }
        m.Jump(bios_.segment, bios_.offset);
      },
      pc::Machine::TrapReturn::kNone);
  machine().SetVector(0x10, previous_);

  firstRun = InstallFastvideo();
  installCalls_ = calls_;
  calls_.clear();
  machine().ClearLogs();
}

ProgramEnd FastvideoTest::InstallFastvideo() {
  ProgramEnd end = RunDosProgram("FASTVIDE.COM");
  if (psp_ == 0) psp_ = end.psp;
  return end;
}

std::vector<HandlerCall> FastvideoTest::CallsOf(uint8_t function) const {
  std::vector<HandlerCall> found;
  for (const HandlerCall& c : calls_) {
    if (c.ah() == function) found.push_back(c);
  }
  return found;
}

pc::Cell FastvideoTest::Cell(int page, int row, int column) const {
  auto& m = const_cast<FastvideoTest*>(this)->machine();
  const uint32_t at = CellAddress(page, row, column);
  return {m.Read8(at), m.Read8(at + 1)};
}

uint16_t FastvideoTest::Word(const std::string& name, int index) const {
  return WordAt(psp_, name, index);
}

uint16_t FastvideoTest::WordAt(uint16_t segment, const std::string& name, int index) const {
  auto& m = const_cast<FastvideoTest*>(this)->machine();
  return m.Read16(pc::Machine::Linear(segment, static_cast<uint16_t>(Symbol(name) + 2 * index)));
}

uint8_t FastvideoTest::Byte(const std::string& name) const {
  auto& m = const_cast<FastvideoTest*>(this)->machine();
  return m.Read8(pc::Machine::Linear(psp_, Symbol(name)));
}

}  // namespace resident_test
