// INT7FSTU.EXE: its file byte by byte, and the real program run in dospc.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "resident_pc.h"
#include "test_files.h"

namespace resident_test {
namespace {

constexpr std::array<uint8_t, 32> kHeader = {
    'M',  'Z',  0x50, 0x00,  // 80 bytes in the one page
    0x01, 0x00, 0x00, 0x00,  // one page, no relocations
    0x02, 0x00, 0x00, 0x00,  // header of 2 paragraphs, no extra paragraphs needed
    0xFF, 0xFF, 0xF0, 0xFF,  // all memory wanted, SS = image - 10h: the prefix
    0x00, 0x01, 0x00, 0x00,  // SP = 100h: the prefix's last 128 bytes, no checksum
    0x00, 0x00, 0x00, 0x00,  // CS:IP = image:0000
    0x1C, 0x00, 0x00, 0x00,  // relocation table offset, overlay 0
    0x00, 0x00, 0x00, 0x00,
};

constexpr std::array<uint8_t, 48> kImage = {
    0xE9, 0x00, 0x00,                    // jmp to the next instruction: the signature
    0x31, 0xC0,                          // xor ax, ax
    0x8E, 0xD8,                          // mov ds, ax
    0xFA,                                // cli
    0xC7, 0x06, 0xFC, 0x01, 0x1E, 0x00,  // mov word [01FCh], 001Eh
    0x8C, 0x0E, 0xFE, 0x01,              // mov [01FEh], cs
    0xFB,                                // sti
    0xB8, 0x00, 0x31,                    // mov ax, 3100h
    0xBA, 0x13, 0x00,                    // mov dx, 0013h
    0xCD, 0x21,                          // int 21h
    0x90, 0x90, 0x90,                    // up to the routine
    0xCF,                                // 1Eh: iret
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1Fh: zeros
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
static_assert(kImage.size() == 48, "the stub's load image is 48 bytes");

std::vector<uint8_t> ReadProgram(const char* name) {
  const std::string bytes = test_files::ReadFile(std::filesystem::path(TORVANE_DOS_DIR) / name);
  return {bytes.begin(), bytes.end()};
}

TEST(Int7fStubFile, IsTheHeaderAndThe48ByteImage) {
  const std::vector<uint8_t> file = ReadProgram("INT7FSTU.EXE");
  std::vector<uint8_t> expected(kHeader.begin(), kHeader.end());
  expected.insert(expected.end(), kImage.begin(), kImage.end());
  ASSERT_EQ(file.size(), 80u);
  for (size_t i = 0; i < file.size(); ++i) {
    EXPECT_EQ(file[i], expected[i]) << "byte " << i << " (image offset " << int(i) - 32 << ")";
  }
}

class Int7fStubTest : public ResidentPcTest {
 protected:
  uint16_t VectorSegment() { return machine().Read16(0x01FE); }
  uint16_t VectorOffset() { return machine().Read16(0x01FC); }
};

TEST_F(Int7fStubTest, PointsTheVectorAtItsRoutineAndKeeps19Paragraphs) {
  const ProgramEnd end = RunDosProgram("INT7FSTU.EXE");
  EXPECT_EQ(end.stop, pc::Stop::kExit);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.output, "");
  const uint16_t image = static_cast<uint16_t>(end.psp + layout::psp::kParagraphs);
  EXPECT_EQ(VectorOffset(), 0x001E);
  EXPECT_EQ(VectorSegment(), image);
  EXPECT_EQ(machine().Read8(pc::Machine::Linear(image, 0)), 0xE9);
  EXPECT_EQ(machine().Read8(pc::Machine::Linear(image, 0x1E)), 0xCF);
  // The whole image stays as loaded: the stack is in the prefix.
  for (uint16_t i = 0; i < kImage.size(); ++i) {
    EXPECT_EQ(machine().Read8(pc::Machine::Linear(image, i)), kImage[i]) << "offset " << i;
  }
  const MemoryBlock block = BlockOf(end.psp);
  EXPECT_EQ(block.owner, end.psp);
  EXPECT_EQ(block.paragraphs, 19);
}

// The stub as first laid out, with its stack in the image's last 16 bytes: the registers DOS
// saves below the interrupt frame of INT 21h 31h reach down to 18h, and the saved DX (13h) lands
// on the IRET at 1Eh.
TEST_F(Int7fStubTest, AStackInsideTheImageLosesTheRoutineToDos) {
  std::array<uint8_t, 32> header = kHeader;
  header[layout::exe::kSs] = 0x00;  // SS = image + 0
  header[layout::exe::kSs + 1] = 0x00;
  header[layout::exe::kSp] = 0x30;  // SP = 30h
  header[layout::exe::kSp + 1] = 0x00;
  std::string file(header.begin(), header.end());
  file.append(kImage.begin(), kImage.end());
  WriteFile('C', "OLD7F.EXE", file);
  const ProgramEnd end = RunProgramOnC("OLD7F.EXE");
  EXPECT_EQ(end.status, 0);
  const uint16_t image = static_cast<uint16_t>(end.psp + layout::psp::kParagraphs);
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(image, 0x1E)), 0x0013);
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(image, 0x18)), 0x3100);  // the saved AX
}

TEST_F(Int7fStubTest, SecondRunInstallsASecondCopy) {
  const ProgramEnd first = RunDosProgram("INT7FSTU.EXE");
  const ProgramEnd second = RunDosProgram("INT7FSTU.EXE");
  EXPECT_EQ(second.status, 0);
  ASSERT_NE(first.psp, second.psp);
  EXPECT_EQ(VectorSegment(), second.psp + layout::psp::kParagraphs);
  EXPECT_EQ(VectorOffset(), 0x001E);
  EXPECT_EQ(BlockOf(first.psp).paragraphs, 19);
  EXPECT_EQ(BlockOf(second.psp).paragraphs, 19);
  EXPECT_EQ(BlockOf(first.psp).owner, first.psp);
  EXPECT_EQ(machine().Read8(pc::Machine::Linear(first.psp + layout::psp::kParagraphs, 0x1E)), 0xCF);
}

struct Int7fCase {
  const char* name;
  uint16_t ax, bx, cx, dx;
  uint16_t flags;
};

const Int7fCase kInt7fCases[] = {
    {"RequestPort1", 0x0000, 0xFFFC, 0, 0, 0x0202},
    {"RequestPort2", 0x0000, 0xFFFD, 0, 0, 0x0ED7},
    {"ReleasePort", 0x0100, 0xFFFC, 0, 0, 0x0001},
    {"ReleaseTimeSlice", 0x0200, 0, 0, 0, layout::flags::kDirection | layout::flags::kInterrupt},
    {"AnythingElse", 0xFFFF, 0x1234, 0x5678, 0x9ABC, 0x08C5},
    {"AllClear", 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
};

class Int7fStubCalls : public Int7fStubTest, public ::testing::WithParamInterface<Int7fCase> {};

TEST_P(Int7fStubCalls, ReturnEveryRegisterAndFlagUnchanged) {
  RunDosProgram("INT7FSTU.EXE");
  const Int7fCase& c = GetParam();
  const pc::CpuState in = Marked(c.ax, c.bx, c.cx, c.dx, c.flags);
  const pc::CpuState out = Issue(0x7F, in);
  ExpectCallerStateBack(in, out);
}

INSTANTIATE_TEST_SUITE_P(Cases, Int7fStubCalls, ::testing::ValuesIn(kInt7fCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace resident_test
