// The CPU's words and doublewords in memory: plain RAM takes them whole, and a device sees each
// of its own bytes, low byte first, when an access runs into its range, across a page or not.
#include <cstdint>
#include <ostream>
#include <vector>

#include "code_fixture.h"

namespace {

struct Access {
  uint32_t linear;
  bool write;
  bool operator==(const Access&) const = default;
  friend void PrintTo(const Access& a, std::ostream* out) {
    *out << std::hex << a.linear << (a.write ? " written" : " read");
  }
};

// Records what it sees; refuses writes (as ROM does) when told.
struct Watch : pc::MemoryDevice {
  std::vector<Access> seen;
  bool refuse = false;
  void OnRead(uint32_t linear, uint8_t) override { seen.push_back({linear, false}); }
  bool OnWrite(uint32_t linear, uint8_t) override {
    seen.push_back({linear, true});
    return !refuse;
  }
};

class MemoryMachineTest : public CodeTest {
 protected:
  // Stores EAX's low `bytes` bytes at `linear` with one MOV and loads them back into ECX.
  uint32_t StoreAndLoad(uint32_t linear, unsigned bytes, uint32_t value) {
    machine().set_seg(pc::Seg::kDs, uint16_t(linear >> 4));
    auto& x = cpu();
    x.R_EBX = linear & 0xF;
    x.R_EAX = value;
    x.R_ECX = 0;
    std::vector<uint8_t> code;
    if (bytes == 4) code.push_back(0x66);
    code.insert(code.end(), {0x89, 0x07});  // mov [bx], ax
    if (bytes == 4) code.push_back(0x66);
    code.insert(code.end(), {0x8B, 0x0F, 0xCF});  // mov cx, [bx]; iret
    Run(code);
    EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
    return bytes == 4 ? x.R_ECX : x.R_ECX & 0xFFFF;
  }
};

TEST_F(MemoryMachineTest, AWordOrDoublewordReachesRamAndEachByteADeviceWatches) {
  // Watched: the last byte of page 20h, the first two of page 21h, the first of page 23h.
  Watch watch;
  machine().bus().AttachMemory(0x20FFF, 0x21002, &watch);
  machine().bus().AttachMemory(0x23000, 0x23001, &watch);
  struct Case {
    const char* what;
    uint32_t linear;
    unsigned bytes;
    std::vector<uint32_t> watched;  // the bytes the device sees, in order
  };
  const Case cases[] = {
      {"word in plain RAM", 0x20100, 2, {}},
      {"doubleword in plain RAM", 0x20100, 4, {}},
      {"doubleword ending just before the device", 0x20FFB, 4, {}},
      {"doubleword whose last byte is the device's", 0x20FFC, 4, {0x20FFF}},
      {"doubleword across the page, three bytes the device's",
       0x20FFE,
       4,
       {0x20FFF, 0x21000, 0x21001}},
      {"word inside the device", 0x21000, 2, {0x21000, 0x21001}},
      {"word whose first byte is the device's last", 0x21001, 2, {0x21001}},
      {"word just past the device", 0x21002, 2, {}},
      {"doubleword from a plain page into a watched one", 0x22FFE, 4, {0x23000}},
      {"word at the end of a plain page", 0x22FFE, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watch.seen.clear();
    const uint32_t value = c.bytes == 4 ? 0x44332211 : 0x2211;
    EXPECT_EQ(StoreAndLoad(c.linear, c.bytes, value), value);
    for (unsigned i = 0; i < c.bytes; ++i) {
      EXPECT_EQ(machine().Read8(c.linear + i), uint8_t(value >> (8 * i)));
    }
    std::vector<Access> expected;
    for (uint32_t at : c.watched) expected.push_back({at, true});
    for (uint32_t at : c.watched) expected.push_back({at, false});
    EXPECT_EQ(watch.seen, expected);
  }
}

TEST_F(MemoryMachineTest, AWordHalfInRomChangesOnlyItsRamByte) {
  Watch rom;
  rom.refuse = true;
  machine().bus().AttachMemory(0x21000, 0x22000, &rom);
  machine().Write16(0x20FFF, 0xEEEE);
  machine().Write16(0x21FFF, 0xEEEE);
  EXPECT_EQ(StoreAndLoad(0x20FFF, 2, 0x2211), 0xEE11);  // RAM below, ROM above
  EXPECT_EQ(StoreAndLoad(0x21FFF, 2, 0x2211), 0x22EE);  // ROM below, RAM above
}

TEST_F(MemoryMachineTest, ALaterRangeTakesOverPartOfAPageAnEarlierOneCoversWhole) {
  Watch whole, part, again;
  machine().bus().AttachMemory(0x30000, 0x32000, &whole);
  machine().bus().AttachMemory(0x30800, 0x30802, &part);
  StoreAndLoad(0x307FF, 4, 0);  // 307FF to 30802
  EXPECT_EQ(whole.seen, (std::vector<Access>{
                            {0x307FF, true}, {0x30802, true}, {0x307FF, false}, {0x30802, false}}));
  EXPECT_EQ(part.seen, (std::vector<Access>{
                           {0x30800, true}, {0x30801, true}, {0x30800, false}, {0x30801, false}}));
  // A range over page 30h whole takes all of it, the shared bytes too; page 31h stays.
  machine().bus().AttachMemory(0x30000, 0x31000, &again);
  whole.seen.clear();
  part.seen.clear();
  StoreAndLoad(0x30800, 2, 0);
  StoreAndLoad(0x31000, 2, 0);
  EXPECT_TRUE(part.seen.empty());
  EXPECT_EQ(again.seen.size(), 4u);
  EXPECT_EQ(whole.seen.size(), 4u);
  EXPECT_EQ(whole.seen.front().linear, 0x31000u);
}

TEST_F(MemoryMachineTest, BytesPastTheEndOfMemoryReadHighAndKeepNothing) {
  constexpr uint32_t kLast = pc::kMemorySize - 1;
  machine().Write8(kLast, 0x5A);
  EXPECT_EQ(machine().ProgramRead(kLast, 2), 0xFF5Au);
  EXPECT_EQ(machine().ProgramRead(kLast - 1, 2), 0x5A00u);
  EXPECT_EQ(machine().ProgramRead(kLast, 4), 0xFFFFFF5Au);
  machine().ProgramWrite(kLast, 4, 0x11223344);
  EXPECT_EQ(machine().Read8(kLast), 0x44);
  EXPECT_EQ(machine().ProgramRead(kLast, 4), 0xFFFFFF44u);
}

}  // namespace
