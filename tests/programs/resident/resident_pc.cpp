#include "resident_pc.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "layouts/dos.h"
#include "pc/dos/dos.h"
#include "platform/host/host.h"

namespace resident_test {

std::map<std::string, uint16_t> ReadLinkMap(const std::string& path) {
  std::map<std::string, uint16_t> symbols;
  std::ifstream in(path);
  // "   0x000006e0     fv_stack" for symbols of input sections, and
  // "   0x000008e0     fv_static_end = ." for the ones the script assigns.
  const std::regex line(R"(^\s+0x([0-9a-fA-F]+)\s+([A-Za-z_][A-Za-z0-9_]*)(\s*=.*)?$)");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) {
      symbols[m[2]] = static_cast<uint16_t>(std::stoul(m[1], nullptr, 16));
    }
  }
  return symbols;
}

ProgramEnd ResidentPcTest::RunDosProgram(const std::string& name, const std::string& tail) {
  std::filesystem::copy_file(std::filesystem::path(TORVANE_DOS_DIR) / name, Folder('C') / name,
                             std::filesystem::copy_options::overwrite_existing);
  return RunProgramOnC(name, tail);
}

ProgramEnd ResidentPcTest::RunProgramOnC(const std::string& name, const std::string& tail) {
  const pc::CpuState native = machine().SaveCpu();
  const size_t outBefore = dos().standardOutput().size();
  const size_t errBefore = dos().standardError().size();
  ProgramEnd end;
  std::string error;
  if (!dos().StartProgram("C:\\" + name, tail, &error)) {
    ADD_FAILURE() << name << ": " << error;
    return end;
  }
  end.psp = dos().currentPsp();
  machine().Run();
  end.stop = machine().stopReason();
  end.status = machine().exitStatus();
  end.output = dos().standardOutput().substr(outBefore) + dos().standardError().substr(errBefore);
  machine().ClearStop();
  machine().RestoreCpu(native);
  return end;
}

MemoryBlock ResidentPcTest::BlockOf(uint16_t segment) const {
  const uint32_t mcb = pc::Machine::Linear(static_cast<uint16_t>(segment - 1), 0);
  pc::Machine& m = const_cast<ResidentPcTest*>(this)->machine();
  return {m.Read8(mcb + layout::mcb::kKind), m.Read16(mcb + layout::mcb::kOwner),
          m.Read16(mcb + layout::mcb::kParagraphs)};
}

uint16_t ResidentPcTest::callerStackSegment() const {
  return platform::host::AttachedProcess().dataSegment;
}

pc::CpuState ResidentPcTest::Issue(uint8_t number, pc::CpuState in) {
  const pc::CpuState saved = machine().SaveCpu();
  in.cs = saved.cs;
  in.eip = saved.eip;
  in.ss = callerStackSegment();
  in.esp = kCallerStackTop;
  machine().RestoreCpu(in);
  machine().CallInterruptWithCpu(number);
  pc::CpuState out = machine().SaveCpu();
  machine().RestoreCpu(saved);
  return out;
}

void ResidentPcTest::ExpectCallerStateBack(const pc::CpuState& expected,
                                           const pc::CpuState& out) const {
  EXPECT_EQ(out.eax, expected.eax);
  EXPECT_EQ(out.ebx, expected.ebx);
  EXPECT_EQ(out.ecx, expected.ecx);
  EXPECT_EQ(out.edx, expected.edx);
  EXPECT_EQ(out.esi, expected.esi);
  EXPECT_EQ(out.edi, expected.edi);
  EXPECT_EQ(out.ebp, expected.ebp);
  EXPECT_EQ(out.eflags & 0xFFFF, expected.eflags);
  EXPECT_EQ(out.ds, expected.ds);
  EXPECT_EQ(out.es, expected.es);
  EXPECT_EQ(out.fs, expected.fs);
  EXPECT_EQ(out.gs, expected.gs);
  EXPECT_EQ(out.ss, callerStackSegment());
  EXPECT_EQ(out.esp, kCallerStackTop);
}

std::vector<uint8_t> ResidentPcTest::Memory() const {
  std::vector<uint8_t> bytes(0x100000);
  const_cast<ResidentPcTest*>(this)->machine().ReadBlock(0, bytes.data(), bytes.size());
  return bytes;
}

pc::CpuState Marked(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t flags) {
  pc::CpuState s;
  s.eax = 0xA1A10000u | ax;
  s.ebx = 0xB2B20000u | bx;
  s.ecx = 0xC3C30000u | cx;
  s.edx = 0xD4D40000u | dx;
  s.esi = 0x5E5E1234u;
  s.edi = 0xD1D15678u;
  s.ebp = 0xB9B99ABCu;
  s.eflags = flags | 0x0002u;
  s.ds = 0x1357;
  s.es = 0x2468;
  s.fs = 0x369C;
  s.gs = 0x48AD;
  return s;
}

}  // namespace resident_test
