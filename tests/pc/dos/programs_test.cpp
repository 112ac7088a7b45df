// Programs: .COM and .EXE loading, the prefix and environment, EXEC and exit codes, staying
// resident, memory blocks; the assembled test programs run through pc::Run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dos_test.h"
#include "layouts/dos.h"
#include "pc/dospc/session.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms = PC_TEST_PROGRAMS;

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override { test_files::CopyPrograms(kPrograms, folder_); }
  pc::RunResult RunProgram(const std::string& program, std::vector<std::string> args = {},
                           std::vector<std::string> tsrs = {}) {
    pc::RunOptions o;
    o.program = program;
    o.args = std::move(args);
    o.tsrs = std::move(tsrs);
    o.keys = "";
    o.drives.push_back({.letter = 'C', .folders = {folder_}});
    return pc::Run(o);
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const test_files::ScratchFolder scratch_{"pcprog"};
  const fs::path folder_ = scratch_.path();
};

TEST_F(ProgramsTest, ComExitStatus) {
  auto r = RunProgram("C:\\EXIT42.COM");
  EXPECT_EQ(r.status, 42);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.log.back(), "exit: 42");
}

TEST_F(ProgramsTest, CommandTailAndProgramPathInTheEnvironment) {
  auto r = RunProgram("c:\\tail.com", {"one", "\"two three\""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.machine->display().RowText(0).substr(0, 35),
            " one \"two three\"|C:\\TAIL.COM       ");
}

// AL and AH at the start tell whether the drives of the first two arguments are there, for a
// program started from outside and for one the command processor starts through EXEC.
TEST_F(ProgramsTest, AlAndAhSayWhetherTheArgumentsDrivesAreThere) {
  struct Case {
    std::vector<std::string> args;
    int status;  // 1: AL was FFh, + 2: AH was
  };
  const Case cases[] = {{{}, 0},
                        {{"C:A.TXT", "Z:B"}, 0},
                        {{"Q:A.TXT"}, 1},
                        {{"A.TXT", "Q:B"}, 2},
                        {{"q:a", "R:*.*"}, 3},
                        {{"C:A", "B", "Q:THIRD"}, 0}};
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    EXPECT_EQ(RunProgram("C:\\FCBDRIVE.COM", c.args).status, c.status);
    std::vector<std::string> shell = {"/C", "C:\\FCBDRIVE.COM"};
    shell.insert(shell.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunProgram("Z:\\COMMAND.COM", shell).status, c.status);
  }
}

TEST_F(ProgramsTest, ExeWithARelocationStartsAfterThePrefix) {
  EXPECT_EQ(RunProgram("C:\\RELOC.EXE").status, 42);
}

TEST_F(ProgramsTest, ExeWithoutRelocationsAndItsOwnStackSegment) {
  EXPECT_EQ(RunProgram("C:\\NORELOC.EXE").status, 42);
}

TEST_F(ProgramsTest, ExecPassesTheChildsExitCode) {
  EXPECT_EQ(RunProgram("C:\\EXEC.COM").status, 43);
}

TEST_F(ProgramsTest, ResidentProgramStaysForTheNext) {
  auto r = RunProgram("C:\\CALL60.COM", {}, {"C:\\TSR.COM"});
  EXPECT_EQ(r.status, 0x34);
  // Without it INT 60h is the BIOS's empty stub and AL stays 0.
  EXPECT_EQ(RunProgram("C:\\CALL60.COM").status, 0);
}

TEST_F(ProgramsTest, FaultsAndLimitsEndTheRunWithAMessage) {
  auto fault = RunProgram("C:\\DIV0.COM");
  EXPECT_EQ(fault.status, 126);
  EXPECT_NE(fault.error.find("divide error"), std::string::npos);
  pc::RunOptions o;
  o.program = "C:\\LOOP.COM";
  o.keys = "";
  o.maxInstructions = 5000;
  o.drives.push_back({.letter = 'C', .folders = {folder_}});
  auto loop = pc::Run(o);
  EXPECT_EQ(loop.status, 126);
  EXPECT_NE(loop.error.find("instruction limit"), std::string::npos);
}

TEST_F(ProgramsTest, MalformedProgramsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  namespace exe = layout::exe;
  // A 64-byte MZ file of one page: zero but for the signature, the page counts and `fields`.
  auto exeFile = [](std::initializer_list<std::pair<uint16_t, uint16_t>> fields) {
    std::vector<uint8_t> bytes(64, 0);
    auto put = [&](uint16_t at, uint16_t value) {
      bytes[at] = uint8_t(value);
      bytes[at + 1] = uint8_t(value >> 8);
    };
    bytes[exe::kSignature] = exe::kSignatureBytes[0];
    bytes[exe::kSignature + 1] = exe::kSignatureBytes[1];
    put(exe::kLastPageBytes, 64);
    put(exe::kPages, 1);
    for (auto [at, value] : fields) put(at, value);
    return bytes;
  };
  std::vector<uint8_t> shortHeader = {'M', 'Z', 1, 0};
  // Header paragraphs far past the file.
  std::vector<uint8_t> badHeaderSize = exeFile({{exe::kHeaderParagraphs, 200}});
  // One relocation in a table right after the 28 bytes, in a 32-byte header; its offset F0h is
  // outside the 32-byte image.
  std::vector<uint8_t> badRelocation = exeFile({{exe::kRelocations, 1},
                                                {exe::kHeaderParagraphs, 2},
                                                {exe::kRelocationTable, exe::kSize},
                                                {exe::kSize, 0xF0}});
  const Case cases[] = {
      {"SHORT.EXE", shortHeader, "too short"},
      {"HEADER.EXE", badHeaderSize, "header size"},
      {"RELOC2.EXE", badRelocation, "relocation"},
  };
  for (const auto& c : cases) {
    WriteBytes(c.name, c.bytes);
    auto r = RunProgram(std::string("C:\\") + c.name);
    EXPECT_EQ(r.status, 126) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
  auto missing = RunProgram("C:\\NONE.COM");
  EXPECT_EQ(missing.status, 126);
  EXPECT_NE(missing.error.find("not found"), std::string::npos);
  auto unmapped = RunProgram("D:\\EXIT42.COM");
  EXPECT_EQ(unmapped.status, 126);
  EXPECT_NE(unmapped.error.find("not mapped"), std::string::npos);
}

// SHORTSTK.COM calls DOS on a stack of N bytes and fails when the call wrote below it. MS-DOS
// writes 24 bytes: the interrupt frame and the nine registers it saves under it.
TEST_F(ProgramsTest, DosSavesTheCallersRegistersOnTheCallersStack) {
  struct Case {
    const char* bytes;
    bool dosStackUse;
    int status;
  };
  const Case cases[] = {
      {"16", true, 1},  {"23", true, 1},  {"24", true, 0},  {"25", true, 0},
      {"06", false, 0}, {"16", false, 0}, {"05", false, 1},
  };
  for (const auto& c : cases) {
    pc::RunOptions o;
    o.program = "C:\\SHORTSTK.COM";
    o.args = {c.bytes};
    o.keys = "";
    o.dosStackUse = c.dosStackUse;
    o.drives.push_back({.letter = 'C', .folders = {folder_}});
    auto r = pc::Run(o);
    EXPECT_EQ(r.status, c.status) << c.bytes << " bytes, DOS stack use " << c.dosStackUse;
    EXPECT_EQ(r.error, "");
  }
}

// Native code as a process: prefix, environment, memory, EXEC.
class NativeProcessTest : public VirtualPcTest {};

TEST_F(NativeProcessTest, PrefixAndEnvironment) {
  uint16_t psp = platform::PspSegment();
  EXPECT_EQ(platform::PeekWord(psp, layout::psp::kInt20), 0x20CD);
  uint16_t env = platform::PeekWord(psp, layout::psp::kEnvironment);
  std::string strings;
  for (uint16_t i = 0; i < 64; ++i) strings += char(platform::PeekByte(env, i));
  EXPECT_EQ(strings.substr(0, 24), std::string("COMSPEC=Z:\\COMMAND.COM\0P", 24));
  auto get = Dos21({.ax = 0x6200});
  EXPECT_EQ(get.regs.bx, psp);
}

TEST_F(NativeProcessTest, MemoryBlocks) {
  auto a = Dos21({.ax = 0x4800, .bx = 0x100});
  ASSERT_FALSE(a.carry);
  auto huge = Dos21({.ax = 0x4800, .bx = 0xFFFF});
  EXPECT_TRUE(huge.carry);
  EXPECT_EQ(huge.regs.ax, 8);
  uint16_t largest = huge.regs.bx;
  EXPECT_GT(largest, 0x1000);
  EXPECT_FALSE(Dos21({.ax = 0x4A00, .bx = 0x80, .es = a.regs.ax}).carry);   // shrink
  EXPECT_FALSE(Dos21({.ax = 0x4A00, .bx = 0x100, .es = a.regs.ax}).carry);  // and grow back
  EXPECT_FALSE(Dos21({.ax = 0x4900, .es = a.regs.ax}).carry);
  EXPECT_EQ(Dos21({.ax = 0x4900, .es = 0x1234}).regs.ax, 9);  // not a block
  // The freed block and its header joined the free space behind it.
  EXPECT_EQ(Dos21({.ax = 0x4800, .bx = 0xFFFF}).regs.bx, largest + 0x101);
}

TEST_F(NativeProcessTest, BrokenMemoryChainIsError7AndEveryWalkEnds) {
  auto a = Dos21({.ax = 0x4800, .bx = 0x10});
  ASSERT_FALSE(a.carry);
  uint32_t mcb = pc::Machine::Linear(uint16_t(a.regs.ax - 1), 0);
  struct Case {
    const char* what;
    uint8_t kind;
    uint16_t size;
  };
  const Case cases[] = {
      {"no signature", 'X', 0x10},
      {"a size that wraps round to itself", layout::mcb::kMiddle, 0xFFFF},
      {"a last block past the top of memory", layout::mcb::kLast, uint16_t(0xA000 - a.regs.ax + 1)},
      {"a block running into the video buffer", layout::mcb::kMiddle, uint16_t(0xA000 - a.regs.ax)},
  };
  for (const auto& c : cases) {
    uint8_t kind = machine().Read8(mcb + layout::mcb::kKind);
    uint16_t size = machine().Read16(mcb + layout::mcb::kParagraphs);
    machine().Write8(mcb + layout::mcb::kKind, c.kind);
    machine().Write16(mcb + layout::mcb::kParagraphs, c.size);
    EXPECT_EQ(Dos21({.ax = 0x4800, .bx = 1}).regs.ax, 7) << c.what;
    EXPECT_EQ(Dos21({.ax = 0x4900, .es = a.regs.ax}).regs.ax, 7) << c.what;
    EXPECT_EQ(Dos21({.ax = 0x4A00, .bx = 1, .es = a.regs.ax}).regs.ax, 7) << c.what;
    machine().Write8(mcb + layout::mcb::kKind, kind);
    machine().Write16(mcb + layout::mcb::kParagraphs, size);
  }
  EXPECT_FALSE(Dos21({.ax = 0x4900, .es = a.regs.ax}).carry);  // sound again
}

TEST_F(NativeProcessTest, ExecOfAComWithExitCode) {
  for (const auto& e : fs::directory_iterator(kPrograms)) {
    if (e.path().extension() == ".COM") fs::copy_file(e.path(), Folder('C') / e.path().filename());
  }
  uint16_t code = 0;
  EXPECT_FALSE(Exec("C:\\EXIT42.COM", "", &code));
  EXPECT_EQ(code, 42);
  EXPECT_FALSE(Exec("C:\\TSR.COM", "", &code));
  EXPECT_EQ(code, 0x0307);  // type 3: stayed resident
  EXPECT_TRUE(Exec("C:\\NOTHERE.COM", "", &code));
}

TEST_F(NativeProcessTest, DosWritesTheNineRegistersBelowTheInterruptFrame) {
  pc::Machine& m = machine();
  m.set_bp(0xB0B0);
  const uint16_t top = m.sp();
  for (uint16_t i = 1; i <= 24; ++i) m.Write8(pc::Machine::Linear(m.ss(), uint16_t(top - i)), 0);
  platform::Registers r{.ax = 0x3000,
                        .bx = 0xB1B1,
                        .cx = 0xC1C1,
                        .dx = 0xD1D1,
                        .si = 0x5151,
                        .di = 0xD2D2,
                        .ds = 0x1234,
                        .es = 0x4321};
  platform::Interrupt(0x21, r);
  EXPECT_EQ(r.ax, 0x0005);  // the function's result reaches the caller as before
  // Lowest first: AX, BX, CX, DX, SI, DI, BP, DS, ES, then the frame's IP.
  const uint16_t expected[] = {0x3000, 0xB1B1, 0xC1C1, 0xD1D1, 0x5151,
                               0xD2D2, 0xB0B0, 0x1234, 0x4321};
  const uint16_t bottom = uint16_t(top - 24);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(m.Read16(pc::Machine::Linear(m.ss(), uint16_t(bottom + 2 * i))), expected[i])
        << "word " << i;
  }
  EXPECT_EQ(m.sp(), top);
}

TEST_F(NativeProcessTest, EndOfTheNativeProcessIsReported) {
  platform::Registers r{};
  r.ax = 0x4C05;
  try {
    platform::Interrupt(0x21, r);
    FAIL() << "no end reported";
  } catch (const platform::host::ProgramEnded& e) {
    EXPECT_EQ(e.status, 5);
  }
}

TEST_F(NativeProcessTest, CtrlBreakReachesInt23OnTheNextConsoleCall) {
  static int breaks = 0;
  breaks = 0;
  auto entry = platform::CtrlBreakEntry([]() -> int16_t {
    ++breaks;
    return 1;
  });
  Dos21({.ax = 0x2523, .dx = entry.offset, .ds = entry.segment});
  QueueScript("<Ctrl-Break>x");
  Dos21({.ax = 0x0700});  // reads a key: the 0000h word of Ctrl-Break
  EXPECT_EQ(breaks, 0);
  Dos21({.ax = 0x0200, .dx = 'A'});  // the next console call raises INT 23h
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(RowText(0).substr(0, 2), "^C");  // DOS echoes the break
}

}  // namespace
