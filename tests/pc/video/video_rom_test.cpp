// A real VGA option ROM (SeaBIOS's vgabios-isavga.bin, from Debian's seabios package) started
// as the BIOS starts it, serving INT 10h over the emulated VGA registers; and the ROMs refused.
#include "pc/bios/video_rom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "layouts/bios_data.h"
#include "layouts/ports.h"
#include "pc/video/vga_registers.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeaBios = "/usr/share/seabios/vgabios-isavga.bin";

class VideoRomTest : public VirtualPcTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kSeaBios)) GTEST_SKIP() << "seabios is not installed";
    VirtualPcTest::SetUp();
    if (machine().Vector(0x10).segment != pc::kVideoRomSegment) {
      std::string why;
      ASSERT_TRUE(pc::LoadVideoRom(machine(), kSeaBios, &why)) << why;
    }
  }
  platform::Registers Video(platform::Registers r) {
    platform::Interrupt(0x10, r);
    return r;
  }
  uint8_t Crtc(uint8_t index) {
    machine().Out(layout::port::kColorCrtcIndex, index);
    return machine().In(layout::port::kColorCrtcData);
  }
};

TEST_F(VideoRomTest, TheRomTakesInt10hAndSetsMode3) {
  EXPECT_EQ(machine().Vector(0x10).segment, pc::kVideoRomSegment);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kVideoMode), 3);
  EXPECT_EQ(platform::PeekWord(layout::bda::kSegment, layout::bda::kColumns), 80);
  EXPECT_EQ(platform::PeekWord(layout::bda::kSegment, layout::bda::kCrtcPort),
            layout::port::kColorCrtcIndex);
  EXPECT_EQ(machine().In(layout::port::kMiscRead) & 1, 1);  // colour I/O
  EXPECT_EQ(Crtc(0x09) & 0x1F, 15);                         // 16 scan lines a row
  EXPECT_EQ(Crtc(0x01), 79);                                // 80 columns shown
  auto q = Video({.ax = 0x0F00});
  EXPECT_EQ(q.ax, 0x5003);
  auto dcc = Video({.ax = 0x1A00});
  EXPECT_EQ(dcc.ax & 0xFF, 0x1A);
  EXPECT_EQ(dcc.bx & 0xFF, 0x08);  // VGA with a colour display
}

TEST_F(VideoRomTest, CursorAndTeletypeGoThroughTheRomIntoTheTextBufferAndTheCrtc) {
  Video({.ax = 0x0200, .dx = 0x0C28});  // row 12, column 40
  EXPECT_EQ(uint16_t(Crtc(0x0E) << 8 | Crtc(0x0F)), 12 * 80 + 40);
  for (char c : std::string("Hi\r\n")) Video({.ax = uint16_t(0x0E00 | uint8_t(c))});
  EXPECT_EQ(RowText(12).substr(40, 2), "Hi");
  EXPECT_EQ(uint16_t(Crtc(0x0E) << 8 | Crtc(0x0F)), 13 * 80);
  auto pos = Video({.ax = 0x0300});
  EXPECT_EQ(pos.dx, 0x0D00);
  Video({.ax = 0x0941, .bx = 0x001E, .cx = 3});
  EXPECT_EQ(CellAt(13, 2), (pc::Cell{'A', 0x1E}));
  auto read = Video({.ax = 0x0800});
  EXPECT_EQ(read.ax, 0x1E41);
}

TEST_F(VideoRomTest, TheRomIsReadOnlyToPrograms) {
  const uint32_t at = pc::Machine::Linear(pc::kVideoRomSegment, 0);
  machine().ProgramWrite8(at, 0x00);
  machine().ProgramWrite8(at + 0x1F60, 0x00);
  EXPECT_EQ(machine().Read8(at), 0x55);
  // A count that runs past the text buffer's 32 KiB reaches C0000h and changes nothing there.
  std::vector<uint8_t> before(0x8000);
  machine().ReadBlock(at, before.data(), before.size());
  Video({.ax = 0x0200, .dx = 0x1800});
  Video({.ax = 0x0958, .bx = 0x0007, .cx = 0x4000});
  std::vector<uint8_t> after(0x8000);
  machine().ReadBlock(at, after.data(), after.size());
  EXPECT_EQ(before, after);
}

class VideoRomRefusedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vgarom-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return folder_ / name;
  }
  fs::path folder_;
};

// A 512-byte ROM that adds up to 0 and whose entry is RETF: it never takes INT 10h.
std::vector<uint8_t> InertRom() {
  std::vector<uint8_t> rom(512, 0);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = 1;
  rom[3] = 0xCB;
  uint8_t sum = 0;
  for (uint8_t b : rom) sum = uint8_t(sum + b);
  rom[511] = uint8_t(0x100 - sum);
  return rom;
}

TEST_F(VideoRomRefusedTest, EachFaultIsNamed) {
  std::vector<uint8_t> noSignature = InertRom();
  noSignature[0] = 0x00;
  std::vector<uint8_t> badSum = InertRom();
  badSum[100] ^= 1;
  std::vector<uint8_t> tooLong = InertRom();
  tooLong[2] = 2;  // 1024 bytes claimed, 512 there
  struct Case {
    fs::path rom;
    pc::Adapter adapter;
    const char* reason;
  };
  const Case cases[] = {
      {folder_ / "NONE.BIN", pc::Adapter::kVga, "cannot be read"},
      {Write("SIG.BIN", noSignature), pc::Adapter::kVga, "not an option ROM"},
      {Write("SUM.BIN", badSum), pc::Adapter::kVga, "bad checksum"},
      {Write("LONG.BIN", tooLong), pc::Adapter::kVga, "length byte"},
      {Write("INERT.BIN", InertRom()), pc::Adapter::kVga, "did not take INT 10h"},
      {Write("CGA.BIN", InertRom()), pc::Adapter::kCga, "needs --adapter vga"},
  };
  for (const Case& c : cases) {
    pc::Machine machine({.adapter = c.adapter});
    std::string why;
    EXPECT_FALSE(pc::LoadVideoRom(machine, c.rom, &why)) << c.rom;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.rom << ": " << why;
  }
}

}  // namespace
