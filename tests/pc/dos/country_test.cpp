// Country data (38h), extended country information (65h) and code pages (66h).
#include <gtest/gtest.h>

#include "dos_test.h"

namespace {

class CountryTest : public VirtualPcTest {
 protected:
  // The 34-byte block of a country, or the error.
  bool Get(uint8_t code, uint8_t* block, uint16_t* error, uint16_t* reported = nullptr) {
    platform::NearBuffer b(block, 34, true);
    auto r = Dos21({.ax = uint16_t(0x3800 | code), .dx = b.offset(), .ds = b.segment()});
    if (r.carry) {
      *error = r.regs.ax;
      return false;
    }
    if (reported) *reported = r.regs.bx;
    return true;
  }
};

TEST_F(CountryTest, CountryBlocks) {
  struct Case {
    uint8_t code;
    uint8_t date;
    const char* currency;
    char thousands, decimal, dateSeparator;
    uint8_t clock24;
  };
  const Case cases[] = {
      {1, 0, "$", ',', '.', '-', 0},   {44, 1, "\x9C", ',', '.', '/', 1},
      {49, 1, "DM", '.', ',', '.', 1}, {33, 1, "F", ' ', ',', '/', 1},
      {31, 1, "f", '.', ',', '-', 1},
  };
  for (const auto& c : cases) {
    uint8_t block[34] = {};
    uint16_t error = 0;
    uint16_t reported = 0;
    ASSERT_TRUE(Get(c.code, block, &error, &reported)) << int(c.code);
    EXPECT_EQ(reported, c.code);
    EXPECT_EQ(block[0], c.date) << int(c.code);
    EXPECT_STREQ(reinterpret_cast<char*>(block + 2), c.currency) << int(c.code);
    EXPECT_EQ(block[7], c.thousands) << int(c.code);
    EXPECT_EQ(block[9], c.decimal) << int(c.code);
    EXPECT_EQ(block[11], c.dateSeparator) << int(c.code);
    EXPECT_EQ(block[13], ':') << int(c.code);
    EXPECT_EQ(block[17] & 1, c.clock24) << int(c.code);
    EXPECT_EQ(block[16], 2) << int(c.code);
  }
  uint8_t block[34];
  uint16_t error = 0;
  EXPECT_FALSE(Get(99, block, &error));
  EXPECT_EQ(error, 2);
}

TEST_F(CountryTest, SettingTheCountryChangesTheCurrentOne) {
  uint8_t block[34] = {};
  uint16_t error = 0;
  uint16_t reported = 0;
  ASSERT_TRUE(Get(0, block, &error, &reported));
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(Dos21({.ax = 0x381F, .dx = 0xFFFF}).carry);  // 31, the Netherlands
  ASSERT_TRUE(Get(0, block, &error, &reported));
  EXPECT_EQ(reported, 31);
  EXPECT_EQ(Dos21({.ax = 0x3863, .dx = 0xFFFF}).regs.ax, 2);
}

// AL = FFh takes the code from BX: three-digit codes, and 255 and lower ones written that way.
TEST_F(CountryTest, ThreeDigitCodesComeInBx) {
  struct Case {
    uint16_t bx;
    bool known;
    const char* currency;
  };
  const Case cases[] = {
      {358, true, "mk"}, {351, true, "Esc."}, {49, true, "DM"}, {255, false, ""}, {999, false, ""},
  };
  for (const Case& c : cases) {
    uint8_t block[34] = {};
    DosResult get;
    {
      platform::NearBuffer b(block, sizeof block, true);
      get = Dos21({.ax = 0x38FF, .bx = c.bx, .dx = b.offset(), .ds = b.segment()});
    }
    EXPECT_EQ(get.carry, !c.known) << c.bx;
    auto set = Dos21({.ax = 0x38FF, .bx = c.bx, .dx = 0xFFFF});
    EXPECT_EQ(set.carry, !c.known) << c.bx;
    if (!c.known) {
      EXPECT_EQ(get.regs.ax, 2) << c.bx;
      continue;
    }
    EXPECT_EQ(get.regs.bx, c.bx);
    EXPECT_STREQ(reinterpret_cast<char*>(block + 2), c.currency) << c.bx;
    uint16_t error = 0;
    uint16_t reported = 0;
    ASSERT_TRUE(Get(0, block, &error, &reported));
    EXPECT_EQ(reported, c.bx);  // the current country now
  }
}

TEST_F(CountryTest, CaseMapRoutineUppercasesNationalCharacters) {
  uint8_t block[34] = {};
  uint16_t error = 0;
  ASSERT_TRUE(Get(0, block, &error));
  pc::FarPtr routine{uint16_t(block[20] | (block[21] << 8)),
                     uint16_t(block[18] | (block[19] << 8))};
  // Far-call it from a little emulated program: mov al,81h; call far; iret.
  const uint8_t code[] = {0xB0,
                          0x81,
                          0x9A,
                          uint8_t(routine.offset),
                          uint8_t(routine.offset >> 8),
                          uint8_t(routine.segment),
                          uint8_t(routine.segment >> 8),
                          0xCF};
  machine().WriteBlock(pc::Machine::Linear(0x9000, 0), code, sizeof code);
  machine().SetVector(0x60, {0x9000, 0});
  platform::Registers r{};
  platform::Interrupt(0x60, r);
  EXPECT_EQ(r.ax & 0xFF, 0x9A);  // u with diaeresis becomes U with diaeresis
}

TEST_F(CountryTest, ExtendedInformationRecords) {
  uint8_t record[41] = {};
  {
    platform::NearBuffer b(record, sizeof record, true);
    auto r = Dos21(
        {.ax = 0x6501, .bx = 0xFFFF, .cx = 41, .dx = 0xFFFF, .di = b.offset(), .es = b.segment()});
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(r.regs.cx, 41);
  }
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[3] | (record[4] << 8), 1);    // country
  EXPECT_EQ(record[5] | (record[6] << 8), 437);  // code page
  EXPECT_EQ(record[7 + 2], '$');
  {
    platform::NearBuffer b(record, sizeof record, true);
    auto r = Dos21(
        {.ax = 0x6501, .bx = 0xFFFF, .cx = 32, .dx = 0xFFFF, .di = b.offset(), .es = b.segment()});
    EXPECT_EQ(r.regs.cx, 32);  // cut to the buffer
  }
  for (uint8_t info : std::initializer_list<uint8_t>{2, 4, 6}) {
    uint8_t small[5] = {};
    platform::NearBuffer b(small, 5, true);
    auto r = Dos21({.ax = uint16_t(0x6500 | info),
                    .bx = 0xFFFF,
                    .cx = 5,
                    .dx = 0xFFFF,
                    .di = b.offset(),
                    .es = b.segment()});
    ASSERT_FALSE(r.carry);
    platform::CopyFromFar(small, b.segment(), b.offset(), 5);
    EXPECT_EQ(small[0], info);
    uint16_t off = uint16_t(small[1] | (small[2] << 8));
    uint16_t seg = uint16_t(small[3] | (small[4] << 8));
    uint16_t size = platform::PeekWord(seg, off);
    EXPECT_EQ(size, info == 6 ? 256 : 128);
    if (info == 2) {
      EXPECT_EQ(platform::PeekByte(seg, uint16_t(off + 2 + 0x01)), 0x9A);
    }
  }
  uint8_t small[5] = {};
  platform::NearBuffer b(small, 5, true);
  EXPECT_EQ(
      Dos21({.ax = 0x6502, .bx = 0xFFFF, .cx = 5, .dx = 77, .di = b.offset(), .es = b.segment()})
          .regs.ax,
      2);
}

TEST_F(CountryTest, CodePageQueryReflectsASet) {
  auto r = Dos21({.ax = 0x6601});
  ASSERT_FALSE(r.carry);
  EXPECT_EQ(r.regs.bx, 437);
  EXPECT_EQ(r.regs.dx, 437);
  EXPECT_FALSE(Dos21({.ax = 0x6602, .bx = 850}).carry);
  EXPECT_EQ(Dos21({.ax = 0x6601}).regs.bx, 850);
  EXPECT_EQ(Dos21({.ax = 0x6601}).regs.dx, 437);
  EXPECT_TRUE(Dos21({.ax = 0x6602, .bx = 1234}).carry);
  EXPECT_EQ(Dos21({.ax = 0x6601}).regs.bx, 850);
}

}  // namespace
