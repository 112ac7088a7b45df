// Country information (38h), extended country information (65h) and code pages (66h), with
// the conventions of the United States, the United Kingdom, Germany, France, the Netherlands,
// Portugal and Finland (the last two with codes of three digits, asked with AL = FFh and the
// code in BX), and the code page 437 tables.
#include <algorithm>
#include <array>
#include <cstring>

#include "pc/dos/dos.h"

namespace pc {

namespace {

// Answers the DOS country and code page calls from a fixed list of conventions and an upper-case
// table built at compile time. InstallCountryTables copies the case, collating and lead-byte
// tables into the DOS data segment, keeps their far addresses and adds the case-map trap; it must
// run before a program asks, because Country and ExtendedCountry hand those addresses out. Both
// find the country in the list and share one routine that lays out the 34-byte block. The current
// country and code page are kept between calls and serve as defaults.
struct CountryData {
  uint16_t code;
  uint16_t dateFormat;  // 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
  const char* currency;
  char thousands;
  char decimal;
  char dateSeparator;
  char timeSeparator;
  uint8_t currencyFormat;  // bit 0: symbol follows, bit 1: a blank between
  uint8_t currencyPlaces;
  uint8_t timeFormat;  // bit 0: 24-hour clock
  char dataSeparator;
};

constexpr CountryData kCountries[] = {
    {1, 0, "$", ',', '.', '-', ':', 0, 2, 0, ','},
    {44, 1, "\x9C", ',', '.', '/', ':', 0, 2, 1, ','},
    {49, 1, "DM", '.', ',', '.', ':', 3, 2, 1, ';'},
    {33, 1, "F", ' ', ',', '/', ':', 3, 2, 1, ';'},
    {31, 1, "f", '.', ',', '-', ':', 2, 2, 1, ';'},
    {351, 1, "Esc.", '.', ',', '-', ':', 3, 2, 1, ';'},
    {358, 1, "mk", ' ', ',', '.', '.', 3, 2, 1, ';'},
};

// Null means the country is not in the table; both callers turn that into the file-not-found error
// rather than fall back on a default.
const CountryData* Find(uint16_t code) {
  for (const auto& c : kCountries) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

// Upper case of code page 437 characters 80h..FFh, as the US country file gives it.
constexpr std::array<uint8_t, 128> UpperTable() {
  std::array<uint8_t, 128> t{};
  // Starting from the identity lets a character without an entry below keep its code: E1h stays
  // E1h, while 81h, in slot 1, becomes 9Ah.
  for (int i = 0; i < 128; ++i) t[i] = uint8_t(0x80 + i);
  auto set = [&](int from, int to) { t[from - 0x80] = uint8_t(to); };
  set(0x81, 0x9A);
  set(0x82, 0x90);
  set(0x83, 'A');
  set(0x84, 0x8E);
  set(0x85, 'A');
  set(0x86, 0x8F);
  set(0x87, 0x80);
  set(0x88, 'E');
  set(0x89, 'E');
  set(0x8A, 'E');
  set(0x8B, 'I');
  set(0x8C, 'I');
  set(0x8D, 'I');
  set(0x91, 0x92);
  set(0x93, 'O');
  set(0x94, 0x99);
  set(0x95, 'O');
  set(0x96, 'U');
  set(0x97, 'U');
  set(0x98, 'Y');
  set(0xA0, 'A');
  set(0xA1, 'I');
  set(0xA2, 'O');
  set(0xA3, 'U');
  set(0xA4, 0xA5);
  return t;
}

constexpr std::array<uint8_t, 128> kUpper = UpperTable();

uint8_t Upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  if (c >= 0x80) return kUpper[c - 0x80];
  return c;
}

// DOS data segment layout of the tables.
constexpr uint16_t kUpperAt = 0x0010;
// Each table starts with a 16-bit length, so the one at 0010h takes 130 bytes and ends at 0091h. A
// table that moves or grows must stay clear of the next.
constexpr uint16_t kFileUpperAt = 0x00A0;
constexpr uint16_t kCollateAt = 0x0130;
constexpr uint16_t kDbcsAt = 0x0240;

bool KnownCodePage(uint16_t cp) {
  return cp == 437 || cp == 850;
}

}  // namespace

void Dos::InstallCountryTables() {
  auto base = [](uint16_t off) { return Machine::Linear(kDosDataSegment, off); };
  m_.Write16(base(kUpperAt), 128);
  m_.WriteBlock(base(kUpperAt + 2), kUpper.data(), 128);
  m_.Write16(base(kFileUpperAt), 128);
  m_.WriteBlock(base(kFileUpperAt + 2), kUpper.data(), 128);
  m_.Write16(base(kCollateAt), 256);
  // A character's weight is its upper-case form, so 'a' and 'A' both get 41h and sort as equal.
  for (int c = 0; c < 256; ++c) m_.Write8(base(uint16_t(kCollateAt + 2 + c)), Upper(uint8_t(c)));
  // A length of zero and then a zero pair: there are no lead-byte ranges, so no character takes
  // two bytes.
  m_.Write16(base(kDbcsAt), 0);
  m_.Write16(base(kDbcsAt + 2), 0);
  upperTable_ = {kDosDataSegment, kUpperAt};
  fileUpperTable_ = {kDosDataSegment, kFileUpperAt};
  collateTable_ = {kDosDataSegment, kCollateAt};
  dbcsTable_ = {kDosDataSegment, kDbcsAt};
  // The case-map routine of the country block: far-called with AL, returns AL in upper case.
  caseMap_ = m_.AddTrap(
      [](Machine& m) {
        // Codes below 80h pass through: 'a' comes back as it went in, where functions 20h to 22h
        // make it 'A'.
        if (m.al() >= 0x80) m.set_al(Upper(m.al()));
      },
      Machine::TrapReturn::kRetf);
}

namespace {

void CountryBlock(uint8_t* block, const CountryData& c, FarPtr caseMap) {
  // The zeroes end the strings filled in below. "Esc." takes all of bytes 2 to 5, so strncpy adds
  // no terminator and byte 6 has to be zero already.
  std::memset(block, 0, 34);
  block[0] = uint8_t(c.dateFormat);
  std::strncpy(reinterpret_cast<char*>(block + 2), c.currency, 4);
  block[7] = uint8_t(c.thousands);
  block[9] = uint8_t(c.decimal);
  block[11] = uint8_t(c.dateSeparator);
  block[13] = uint8_t(c.timeSeparator);
  block[15] = c.currencyFormat;
  block[16] = c.currencyPlaces;
  block[17] = c.timeFormat;
  block[18] = uint8_t(caseMap.offset);
  block[19] = uint8_t(caseMap.offset >> 8);
  block[20] = uint8_t(caseMap.segment);
  block[21] = uint8_t(caseMap.segment >> 8);
  block[22] = uint8_t(c.dataSeparator);
}

}  // namespace

void Dos::Country() {
  Machine& m = m_;
  // FFh in AL is the escape to BX, which a code such as 351 needs because it does not fit a byte.
  // Code 0 asks for the current country.
  uint16_t code = m.al() == 0xFF ? m.bx() : m.al();
  if (code == 0) code = country_;
  const CountryData* c = Find(code);
  if (!c) {
    m.Fail(dos_error::kFileNotFound);
    return;
  }
  // DX = FFFFh selects the country instead of reading it, so this must return before DX is used as
  // a buffer address.
  if (m.dx() == 0xFFFF) {
    country_ = c->code;
    m.Succeed();
    return;
  }
  uint8_t block[34];
  CountryBlock(block, *c, caseMap_);
  m.WriteBlock(Machine::Linear(m.ds(), m.dx()), block, sizeof block);
  m.set_bx(c->code);
  m.set_ax(c->code);
  m.Succeed();
}

void Dos::ExtendedCountry() {
  Machine& m = m_;
  uint8_t info = m.al();
  // Character capitalisation needs no country.
  if (info == 0x20) {
    m.set_dl(Upper(m.dl()));
    return m.Succeed();
  }
  if (info == 0x21 || info == 0x22) {
    uint32_t at = Machine::Linear(m.ds(), m.dx());
    // 21h converts CX characters, 22h runs up to a zero byte; with CX = 0 or an empty string
    // nothing is written.
    for (uint32_t i = 0; info == 0x21 ? i < m.cx() : m.Read8(at + i) != 0; ++i) {
      m.Write8(at + i, Upper(m.Read8(at + i)));
    }
    return m.Succeed();
  }
  // FFFFh stands for the current country or code page. Both are checked before the switch, so an
  // unknown country fails even for the tables, which do not depend on it.
  uint16_t code = m.dx() == 0xFFFF ? country_ : m.dx();
  uint16_t cp = m.bx() == 0xFFFF ? codePage_ : m.bx();
  const CountryData* c = Find(code);
  if (!c || !KnownCodePage(cp)) return m.Fail(dos_error::kFileNotFound);
  uint32_t at = Machine::Linear(m.es(), m.di());
  uint16_t size = m.cx();
  if (size < 5) return m.Fail(dos_error::kInvalidFunction);
  uint8_t record[41] = {};
  uint16_t length = 0;
  auto putFar = [&](FarPtr p) {
    record[1] = uint8_t(p.offset);
    record[2] = uint8_t(p.offset >> 8);
    record[3] = uint8_t(p.segment);
    record[4] = uint8_t(p.segment >> 8);
    length = 5;
  };
  record[0] = info;
  switch (info) {
    case 0x01: {
      // Counts what follows this length field: 2 bytes of country, 2 of code page and the block of
      // 34. With the 3 bytes before them the record is 41.
      record[1] = 38;
      record[3] = uint8_t(c->code);
      record[4] = uint8_t(c->code >> 8);
      record[5] = uint8_t(cp);
      record[6] = uint8_t(cp >> 8);
      CountryBlock(record + 7, *c, caseMap_);
      length = 41;
      break;
    }
    case 0x02:
      putFar(upperTable_);
      break;
    case 0x04:
      putFar(fileUpperTable_);
      break;
    case 0x06:
      putFar(collateTable_);
      break;
    case 0x07:
      putFar(dbcsTable_);
      break;
    default:
      return m.Fail(dos_error::kInvalidFunction);
  }
  // A short buffer gets the start of the record and CX reports how much: 01h with CX = 10 writes
  // 10 of the 41 bytes.
  uint16_t n = std::min(size, length);
  m.WriteBlock(at, record, n);
  m.set_cx(n);
  m.Succeed();
}

void Dos::CodePage() {
  Machine& m = m_;
  if (m.al() == 0x01) {
    m.set_bx(codePage_);
    m.set_dx(437);
    return m.Succeed();
  }
  if (m.al() == 0x02) {
    if (!KnownCodePage(m.bx())) return m.Fail(dos_error::kFileNotFound);
    codePage_ = m.bx();
    return m.Succeed();
  }
  m.Fail(dos_error::kInvalidFunction);
}

}  // namespace pc
