// Country information, code pages and extended country information through DOS.
#include <cstring>
#include <string>

#include "utils_fixture.h"

namespace {

class CountryTest : public UtilsTest {
 protected:
  static _COUNTRY_BUFFER Get(int16_t code, BOOLEAN* ok) {
    _COUNTRY_BUFFER info;
    memset(&info, 0xEE, sizeof info);
    GetCountryData(&code, &info, ok);
    return info;
  }
  static BOOLEAN Set(int16_t code) {
    BOOLEAN ok = 7;
    SetCountryData(&code, &ok);
    return ok;
  }
  struct CodePages {
    BOOLEAN ok;
    int16_t active, system;
  };
  static CodePages Pages() {
    CodePages pages{7, -2, -2};
    GetCodePage(&pages.active, &pages.system, &pages.ok);
    return pages;
  }
};

struct Country {
  int16_t code;
  uint16_t date;
  const char* currency;
  const char* thousands;
  const char* decimal;
  const char* time;
  bool clock24;
};

// Date order, currency, separators and clock as DOS has them for each country.
constexpr Country kCountries[] = {
    {1, 0, "$", ",", ".", ":", false},      // United States
    {44, 1, "\x9C", ",", ".", ":", true},   // United Kingdom: the pound sign of code page 437
    {49, 1, "DM", ".", ",", ":", true},     // Germany
    {33, 1, "F", " ", ",", ":", true},      // France
    {31, 1, "f", ".", ",", ":", true},      // the Netherlands
    {351, 1, "Esc.", ".", ",", ":", true},  // Portugal: three digits, so AL = FFh and BX
    {358, 1, "mk", " ", ",", ".", true},    // Finland
};

TEST_F(CountryTest, GlobalsStartAtZeroAndNoOperationWritesThem) {
  BOOLEAN ok;
  Get(0, &ok);
  Get(49, &ok);
  Set(44);
  Pages();
  SetCodePage(850, &ok);
  uint8_t record[32];
  GetExtendedCountryInfo(-1, -1, 1, record, &ok);
  EXPECT_EQ(currentCountryCode, 0);
  EXPECT_EQ(currentCodePage, 0);
  _COUNTRY_BUFFER zero{};
  EXPECT_EQ(memcmp(&currentCountryInfo, &zero, sizeof zero), 0);
}

TEST_F(CountryTest, EachCountrysConventions) {
  for (const Country& c : kCountries) {
    BOOLEAN ok = 7;
    _COUNTRY_BUFFER info = Get(c.code, &ok);
    ASSERT_EQ(ok, TRUE) << c.code;
    EXPECT_EQ(info.countryDate, c.date) << c.code;
    EXPECT_STREQ(info.countryCurrency, c.currency) << c.code;
    EXPECT_STREQ(info.countryThousands, c.thousands) << c.code;
    EXPECT_STREQ(info.countryDecimal, c.decimal) << c.code;
    EXPECT_EQ(info.countryTimeFormat & 1, c.clock24 ? 1 : 0) << c.code;
    EXPECT_EQ(info.countryCurrencyPlaces, 2) << c.code;
    EXPECT_EQ(strlen(info.countryDateSeparator), 1u) << c.code;
    EXPECT_STREQ(info.countryTimeSeparator, c.time) << c.code;
    EXPECT_EQ(strlen(info.countryDataSeparator), 1u) << c.code;
    EXPECT_NE(info.countryChar2upper.segment | info.countryChar2upper.offset, 0) << c.code;
  }
}

TEST_F(CountryTest, CodeZeroIsTheCurrentCountry) {
  BOOLEAN ok = 7;
  _COUNTRY_BUFFER current = Get(0, &ok);
  EXPECT_EQ(ok, TRUE);
  _COUNTRY_BUFFER us = Get(1, &ok);
  EXPECT_EQ(memcmp(&current, &us, 24), 0);  // DOS starts in the United States

  ASSERT_EQ(Set(49), TRUE);
  current = Get(0, &ok);
  EXPECT_EQ(ok, TRUE);
  EXPECT_EQ(current.countryDate, 1);
  EXPECT_STREQ(current.countryDecimal, ",");
}

TEST_F(CountryTest, TheCallGoesToDosAsDescribed) {
  ForgetLogs();
  Set(44);
  BOOLEAN ok;
  Get(0, &ok);
  auto calls = Interrupts(0x21);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, 0x382C);
  EXPECT_EQ(calls[0].dx, 0xFFFF);
  EXPECT_EQ(calls[1].ax, 0x3800);
  EXPECT_NE(calls[1].dx, 0xFFFF);
}

TEST_F(CountryTest, AnUnknownCountryIsReportedAndChangesNothing) {
  ASSERT_EQ(Set(31), TRUE);
  BOOLEAN ok = 7;
  _COUNTRY_BUFFER info = Get(123, &ok);
  EXPECT_EQ(ok, FALSE);
  (void)info;
  EXPECT_EQ(Set(123), FALSE);
  _COUNTRY_BUFFER current = Get(0, &ok);
  EXPECT_EQ(ok, TRUE);
  EXPECT_STREQ(current.countryCurrency, "f");  // still the Netherlands
}

// Up to 254 the code is AL; from 255 on AL = FFh and the code is BX, as DOS 3.3 and later take it.
TEST_F(CountryTest, CodesFrom255OnGoToDosInBx) {
  struct Case {
    int16_t code;
    uint16_t ax;
    uint16_t bx;  // 0: BX carries nothing
    BOOLEAN known;
  };
  const Case cases[] = {
      {254, 0x38FE, 0, FALSE},       {255, 0x38FF, 255, FALSE}, {256, 0x38FF, 256, FALSE},
      {351, 0x38FF, 351, TRUE},      {358, 0x38FF, 358, TRUE},  {999, 0x38FF, 999, FALSE},
      {32767, 0x38FF, 32767, FALSE},
  };
  for (const Case& c : cases) {
    ForgetLogs();
    BOOLEAN ok = 7;
    Get(c.code, &ok);
    EXPECT_EQ(ok, c.known) << c.code;
    EXPECT_EQ(Set(c.code), c.known) << c.code;
    auto calls = Interrupts(0x21);
    ASSERT_EQ(calls.size(), 2u) << c.code;
    for (const auto& call : calls) {
      EXPECT_EQ(call.ax, c.ax) << c.code;
      if (c.bx != 0) {
        EXPECT_EQ(call.bx, c.bx) << c.code;
      }
    }
    EXPECT_EQ(calls[1].dx, 0xFFFF) << c.code;
  }
  BOOLEAN ok;
  EXPECT_STREQ(Get(0, &ok).countryCurrency, "mk");  // Finland, the last one set
}

TEST_F(CountryTest, NegativeCodesAndSettingZeroAreRefusedWithoutACall) {
  ASSERT_EQ(Set(49), TRUE);
  for (int16_t code : {int16_t{-1}, int16_t{-255}, int16_t{-32768}}) {
    ForgetLogs();
    BOOLEAN ok = 7;
    _COUNTRY_BUFFER info = Get(code, &ok);
    EXPECT_EQ(ok, FALSE) << code;
    EXPECT_EQ(info.countryDate, 0xEEEE) << code;  // the buffer is not written
    EXPECT_EQ(Set(code), FALSE) << code;
    EXPECT_TRUE(Interrupts(0x21).empty()) << code;
  }
  ForgetLogs();
  EXPECT_EQ(Set(0), FALSE);  // no country to set
  EXPECT_TRUE(Interrupts(0x21).empty());
  BOOLEAN ok;
  EXPECT_STREQ(Get(0, &ok).countryCurrency, "DM");
}

TEST_F(CountryTest, TheCodePageReadAndSet) {
  CodePages pages = Pages();
  ASSERT_EQ(pages.ok, TRUE);
  EXPECT_EQ(pages.active, 437);
  EXPECT_EQ(pages.system, 437);

  BOOLEAN ok = 7;
  ForgetLogs();
  SetCodePage(850, &ok);
  EXPECT_EQ(ok, TRUE);
  auto calls = Interrupts(0x21);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ax, 0x6602);
  EXPECT_EQ(calls[0].bx, 850);

  pages = Pages();
  EXPECT_EQ(pages.ok, TRUE);
  EXPECT_EQ(pages.active, 850);
  EXPECT_EQ(pages.system, 437);  // the page DOS started with

  SetCodePage(437, &ok);
  EXPECT_EQ(ok, TRUE);
  EXPECT_EQ(Pages().active, 437);
}

TEST_F(CountryTest, AnUnknownCodePageIsReportedAndChangesNothing) {
  BOOLEAN ok = 7;
  SetCodePage(12345, &ok);
  EXPECT_EQ(ok, FALSE);
  SetCodePage(-1, &ok);
  EXPECT_EQ(ok, FALSE);
  EXPECT_EQ(Pages().active, 437);
}

TEST_F(CountryTest, ADosWithoutCodePagesOrExtendedInfoReportsFalse) {
  // An INT 21h handler in front of DOS that answers 65h and 66h as a DOS without them does
  // (invalid function) and passes everything else on.
  platform::Registers regs{};
  regs.ax = 0x4800;
  regs.bx = 2;
  DosResult block = CallDos(regs);
  ASSERT_TRUE(block.ok);
  uint16_t segment = block.regs.ax;
  uint16_t oldOffset = machine().Read16(0x21 * 4);
  uint16_t oldSegment = machine().Read16(0x21 * 4 + 2);
  const uint8_t handler[] = {
      0x80,
      0xFC,
      0x65,  // cmp ah, 65h
      0x74,
      0x0A,  // je refuse
      0x80,
      0xFC,
      0x66,  // cmp ah, 66h
      0x74,
      0x05,  // je refuse
      0xEA,
      uint8_t(oldOffset),
      uint8_t(oldOffset >> 8),
      uint8_t(oldSegment),
      uint8_t(oldSegment >> 8),  // jmp far to DOS
      0xB8,
      0x01,
      0x00,  // refuse: mov ax, 1
      0xF9,  // stc
      0xCA,
      0x02,
      0x00,  // retf 2
  };
  machine().WriteBlock(pc::Machine::Linear(segment, 0), handler, sizeof handler);
  machine().Write16(0x21 * 4, 0);
  machine().Write16(0x21 * 4 + 2, segment);

  CodePages pages = Pages();
  EXPECT_EQ(pages.ok, FALSE);
  BOOLEAN ok = 7;
  SetCodePage(850, &ok);
  EXPECT_EQ(ok, FALSE);
  uint8_t record[32];
  ok = 7;
  GetExtendedCountryInfo(-1, -1, 2, record, &ok);
  EXPECT_EQ(ok, FALSE);
  ok = 7;
  Get(0, &ok);
  EXPECT_EQ(ok, TRUE);  // function 38h still reaches DOS

  machine().Write16(0x21 * 4, oldOffset);
  machine().Write16(0x21 * 4 + 2, oldSegment);
  EXPECT_EQ(Pages().ok, TRUE);
}

TEST_F(CountryTest, ExtendedInfoPassesTheBufferSizeOfEachRecord) {
  struct Case {
    int16_t info;
    uint16_t size;
  };
  for (Case c : {Case{1, 32}, Case{2, 5}, Case{4, 5}, Case{6, 5}}) {
    uint8_t record[64];
    memset(record, 0xEE, sizeof record);
    BOOLEAN ok = 7;
    ForgetLogs();
    GetExtendedCountryInfo(-1, -1, c.info, record, &ok);
    EXPECT_EQ(ok, TRUE) << c.info;
    auto calls = Interrupts(0x21);
    ASSERT_EQ(calls.size(), 1u) << c.info;
    EXPECT_EQ(calls[0].ax, 0x6500 | c.info);
    EXPECT_EQ(calls[0].bx, 0xFFFF);
    EXPECT_EQ(calls[0].dx, 0xFFFF);
    EXPECT_EQ(calls[0].cx, c.size) << c.info;
    EXPECT_EQ(record[0], c.info);
    for (size_t i = c.size; i < sizeof record; ++i) {
      ASSERT_EQ(record[i], 0xEE) << "info " << c.info << " wrote byte " << i;
    }
  }
}

TEST_F(CountryTest, ExtendedInfoTwoPointsAtTheUpperCaseTable) {
  uint8_t record[5];
  BOOLEAN ok = 7;
  GetExtendedCountryInfo(-1, -1, 2, record, &ok);
  ASSERT_EQ(ok, TRUE);
  uint16_t offset = static_cast<uint16_t>(record[1] | record[2] << 8);
  uint16_t segment = static_cast<uint16_t>(record[3] | record[4] << 8);
  ASSERT_NE(segment | offset, 0);
  // The table: a length word of 128, then the upper-case forms of 80h to FFh.
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(segment, offset)), 128);
  EXPECT_EQ(machine().Read8(pc::Machine::Linear(segment, offset + 2 + (0x81 - 0x80))), 0x9A);
}

TEST_F(CountryTest, ExtendedGeneralInfoFollowsTheCurrentCountry) {
  ASSERT_EQ(Set(33), TRUE);
  uint8_t record[32];
  BOOLEAN ok = 7;
  GetExtendedCountryInfo(-1, -1, 1, record, &ok);
  ASSERT_EQ(ok, TRUE);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[3] | record[4] << 8, 33);
  EXPECT_EQ(record[5] | record[6] << 8, 437);
  BOOLEAN got;
  _COUNTRY_BUFFER france = Get(33, &got);
  EXPECT_EQ(memcmp(record + 7, &france, 32 - 7), 0);

  GetExtendedCountryInfo(-1, 49, 1, record, &ok);
  ASSERT_EQ(ok, TRUE);
  EXPECT_EQ(record[3] | record[4] << 8, 49);
  GetExtendedCountryInfo(-1, 123, 1, record, &ok);
  EXPECT_EQ(ok, FALSE);
}

TEST_F(CountryTest, ExtendedInfoOutsideTheTableIsRefusedWithoutACall) {
  for (int16_t info : {int16_t{0}, int16_t{3}, int16_t{5}, int16_t{7}, int16_t{0x20}, int16_t{0x23},
                       int16_t{0xA0}, int16_t{-1}, int16_t{0x101}}) {
    uint8_t record[64];
    memset(record, 0xEE, sizeof record);
    BOOLEAN ok = 7;
    ForgetLogs();
    GetExtendedCountryInfo(-1, -1, info, record, &ok);
    EXPECT_EQ(ok, FALSE) << info;
    EXPECT_TRUE(Interrupts(0x21).empty()) << info;
    for (uint8_t b : record) ASSERT_EQ(b, 0xEE) << info;
  }
}

}  // namespace
