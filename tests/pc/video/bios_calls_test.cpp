// Hand-assembled programs that make INT 10h calls and keep the registers each call returns, run
// over dospc's own video BIOS and over SeaBIOS's VGA ROM: both must give the same answers, and
// the answers a PC BIOS gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "call_program.h"
#include "layouts/bios_data.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeaBios = "/usr/share/seabios/vgabios-isavga.bin";

using call_program::After;
using call_program::kUntouched;
using call_program::Program;

// A VGA machine without DOS, with dospc's BIOS or the ROM, that runs a Program.
class Pc {
 public:
  explicit Pc(bool rom, pc::Adapter adapter = pc::Adapter::kVga)
      : machine_(std::make_unique<pc::Machine>(pc::MachineConfig{.adapter = adapter})) {
    if (!rom) return;
    std::string why;
    EXPECT_TRUE(pc::LoadVideoRom(*machine_, kSeaBios, &why)) << why;
  }
  pc::Machine& machine() { return *machine_; }
  void Run(const Program& program) {
    call_program::Run(*machine_, program);
    EXPECT_FALSE(machine_->stopped()) << machine_->stopMessage();
  }
  After Result(int call) const { return call_program::Result(*machine_, call); }
  uint8_t Character(int page, int row, int column) const {
    return machine_->Read8(
        pc::Machine::Linear(0xB800, uint16_t(page * 0x1000 + 2 * (row * 80 + column))));
  }
  uint8_t At(pc::FarPtr p, int offset) const {
    return machine_->Read8(pc::Machine::Linear(p.segment, uint16_t(p.offset + offset)));
  }

 private:
  std::unique_ptr<pc::Machine> machine_;
};

struct Bios {
  const char* name;
  bool rom;
};

class BiosCallsTest : public ::testing::TestWithParam<Bios> {
 protected:
  void SetUp() override {
    if (GetParam().rom && !fs::exists(kSeaBios)) GTEST_SKIP() << "seabios is not installed";
  }
};

TEST_P(BiosCallsTest, TeletypeWritesOnTheActivePageWhateverBhSays) {
  Pc pc(GetParam().rom);
  Program p;
  p.Call(0x0003);
  p.Call(0x0200, 0x0000, 0, 0x0203);  // page 0: row 2, column 3
  p.Call(0x0200, 0x0100, 0, 0x0505);  // page 1: row 5, column 5
  p.Call(0x0E58, 0x0100);             // 'X', BH = 1: on page 0
  const int page0 = p.Call(0x0300, 0x0000);
  const int page1 = p.Call(0x0300, 0x0100);
  p.Call(0x0502);          // page 2 shown
  p.Call(0x0E59, 0x0000);  // 'Y', BH = 0: on page 2
  p.Call(0x0E5A, 0x0700);  // 'Z', BH = 7
  const int page2 = p.Call(0x0300, 0x0200);
  pc.Run(p);
  EXPECT_EQ(pc.Character(0, 2, 3), 'X');
  EXPECT_EQ(pc.Character(1, 5, 5), ' ');
  EXPECT_EQ(pc.Result(page0).dx, 0x0204);
  EXPECT_EQ(pc.Result(page1).dx, 0x0505);
  EXPECT_EQ(pc.Character(2, 0, 0), 'Y');
  EXPECT_EQ(pc.Character(2, 0, 1), 'Z');
  EXPECT_EQ(pc.Character(0, 0, 0), ' ');
  EXPECT_EQ(pc.Character(7, 0, 0), ' ');
  EXPECT_EQ(pc.Result(page2).dx, 0x0002);
}

TEST_P(BiosCallsTest, AModeSetWithBit7KeepsTheScreenAndTheQuerySaysSo) {
  struct Case {
    uint16_t ax;
    uint8_t reported;  // AL of 0Fh after it
    bool kept;
  };
  const Case cases[] = {
      {0x0083, 0x83, true},
      {0x0003, 0x03, false},
      {0x0081, 0x81, true},
      {0x0001, 0x01, false},
  };
  for (const Case& c : cases) {
    Pc pc(GetParam().rom);
    Program p;
    p.Call(0x0003);
    p.Call(0x0951, 0x0007, 1);  // 'Q' at 0,0
    p.Call(c.ax);
    const int query = p.Call(0x0F00);
    const int cell = p.Call(0x0800);  // the character at the cursor, 0,0 after the mode set
    p.Call(0x0003);
    const int later = p.Call(0x0F00);
    pc.Run(p);
    SCOPED_TRACE(testing::Message() << "mode set " << std::hex << c.ax);
    EXPECT_EQ(pc.Result(query).al(), c.reported);
    EXPECT_EQ(pc.Result(query).ax >> 8, (c.ax & 0x7F) == 1 ? 40 : 80);
    EXPECT_EQ(pc.Result(query).bx >> 8, 0);
    EXPECT_EQ(pc.Result(cell).al(), c.kept ? 'Q' : ' ');
    EXPECT_EQ(pc.Result(later).al(), 0x03);  // a mode set without bit 7 clears the bit again
  }
}

TEST_P(BiosCallsTest, FontInformationForTheTextModes) {
  struct Case {
    uint8_t bh;
    int height;  // of the glyphs at ES:BP; 0 for a list of 9-dot replacements
    int from;    // first character of the table
  };
  const Case cases[] = {
      {0, 8, 128}, {1, 16, 0}, {2, 14, 0}, {3, 8, 0}, {4, 8, 128}, {5, 0, 0}, {6, 16, 0}, {7, 0, 0},
  };
  for (uint16_t mode : std::initializer_list<uint16_t>{0x0003, 0x0001}) {
    Pc pc(GetParam().rom);
    Program p;
    p.Call(mode);
    std::vector<int> calls;
    for (const Case& c : cases) calls.push_back(p.Call(0x1130, uint16_t(c.bh << 8)));
    const int bad = p.Call(0x1130, 0x0800, 0x1234, 0x5678);
    pc.Run(p);
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const After r = pc.Result(calls[i]);
      SCOPED_TRACE(testing::Message() << "BH=" << int(c.bh));
      EXPECT_EQ(r.cx, 16);  // the bytes a character of the font in use
      EXPECT_EQ(r.dl(), 24);
      EXPECT_NE(r.bp, kUntouched);
      const pc::FarPtr font{r.es, r.bp};
      if (c.height == 0) {
        // (character, glyph) pairs up to a 0 byte, within the ROM's 32 KiB.
        int at = 0;
        while (pc.At(font, at) != 0 && at < 0x8000) at += 1 + (c.bh == 5 ? 14 : 16);
        EXPECT_LT(at, 0x8000);
        continue;
      }
      auto glyph = [&](int character) {
        uint32_t bits = 0;
        for (int y = 0; y < c.height; ++y) {
          bits |= pc.At(font, (character - c.from) * c.height + y);
        }
        return bits;
      };
      if (c.from == 0) {
        EXPECT_NE(glyph('A'), 0u);
        EXPECT_EQ(glyph(' '), 0u);
        EXPECT_NE(glyph(0xDB), 0u);  // the full block
      } else {
        EXPECT_NE(glyph(0xDB), 0u);
        EXPECT_EQ(glyph(0xFF), 0u);
      }
    }
    EXPECT_EQ(pc::FarPtr({pc.Result(calls[0]).es, pc.Result(calls[0]).bp}),
              pc.machine().Vector(0x1F));
    EXPECT_EQ(pc::FarPtr({pc.Result(calls[1]).es, pc.Result(calls[1]).bp}),
              pc.machine().Vector(0x43));
    EXPECT_EQ(pc.Result(calls[1]).bp, pc.Result(calls[6]).bp);  // 43h: the font of the mode
    EXPECT_EQ(pc.Result(calls[4]).bp, pc.Result(calls[3]).bp + 128 * 8);
    // An unknown font: nothing changes.
    const After r = pc.Result(bad);
    EXPECT_EQ(r.cx, 0x1234);
    EXPECT_EQ(r.dx, 0x5678);
    EXPECT_EQ(r.bp, kUntouched);
    EXPECT_EQ(r.es, kUntouched);
  }
}

// dospc's BIOS on the adapters the ROM does not serve: the EGA has no 16-line font; the CGA's
// and MDA's BIOS know neither 1130h nor bit 7 of the mode number.
TEST(OwnBiosCallsTest, FontsAndKeptScreensOnTheOtherAdapters) {
  struct Case {
    pc::Adapter adapter;
    uint16_t mode;
    int height;        // CX of 1130h BH=2; 0 when 1130h is not answered
    bool sixteen;      // BH=6 answered
    uint8_t reported;  // AL of 0Fh after the mode set with bit 7
  };
  const Case cases[] = {
      {pc::Adapter::kEga, 0x0003, 14, false, 0x83},
      {pc::Adapter::kEgaMono, 0x0007, 14, false, 0x87},
      {pc::Adapter::kVgaMono, 0x0007, 16, true, 0x87},
      {pc::Adapter::kCga, 0x0003, 0, false, 0x03},
      {pc::Adapter::kMda, 0x0007, 0, false, 0x07},
  };
  for (const Case& c : cases) {
    Pc pc(false, c.adapter);
    Program p;
    const int fourteen = p.Call(0x1130, 0x0200);
    const int sixteen = p.Call(0x1130, 0x0600);
    p.Call(uint16_t(c.mode | 0x80));
    const int query = p.Call(0x0F00);
    pc.Run(p);
    SCOPED_TRACE(testing::Message() << "adapter " << int(c.adapter));
    EXPECT_EQ(pc.Result(fourteen).cx, c.height);
    EXPECT_EQ(pc.Result(fourteen).bp != kUntouched, c.height != 0);
    EXPECT_EQ(pc.Result(sixteen).bp != kUntouched, c.sixteen);
    EXPECT_EQ(pc.Result(query).al(), c.reported);
  }
}

INSTANTIATE_TEST_SUITE_P(Bioses, BiosCallsTest,
                         ::testing::Values(Bios{"Dospc", false}, Bios{"SeaBios", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
