// Country information and code pages through DOS, and the shared country globals.
#include "country.h"

#include "dos_calls.h"

utils::State utils::state;

namespace {

// Codes up to 254 travel in AL; from 255 on AL = FFh tells DOS (3.3 and later) to take the code
// from BX, as 255 itself must be asked.
constexpr int16_t kLargestAlCountryCode = 254;
constexpr uint8_t kCountryInBx = 0xFF;

void LoadCountry(platform::Registers& regs, int16_t code) {
  if (code <= kLargestAlCountryCode) {
    regs.ax = static_cast<uint16_t>(0x3800 | code);
  } else {
    regs.ax = 0x3800 | kCountryInBx;
    regs.bx = static_cast<uint16_t>(code);
  }
}

// Size of the record that function 65h writes for `info`, 0 for a record this library refuses.
constexpr uint16_t ExtendedInfoSize(int16_t info) {
  switch (info) {
    case 1:  // general country information
      return 32;
    case 2:  // upper-case table
    case 4:  // file-name upper-case table
    case 6:  // collating sequence
      return 5;
    default:
      return 0;
  }
}

}  // namespace

void SetCountryData(int16_t* countryCode, BOOLEAN* ok) {
  *ok = FALSE;
  // 0 names no country to set; no country has a negative code.
  if (*countryCode <= 0) return;
  platform::Registers regs{};
  LoadCountry(regs, *countryCode);
  regs.dx = 0xFFFF;
  *ok = utils_dos::Call(regs) ? TRUE : FALSE;
}

void GetCountryData(int16_t* countryCode, _COUNTRY_BUFFER* countryData, BOOLEAN* ok) {
  *ok = FALSE;
  if (*countryCode < 0) return;
  platform::NearBuffer buffer(countryData, sizeof *countryData, true);
  platform::Registers regs{};
  LoadCountry(regs, *countryCode);
  regs.ds = buffer.segment();
  regs.dx = buffer.offset();
  *ok = utils_dos::Call(regs) ? TRUE : FALSE;
}

void SetCodePage(int16_t codePage, BOOLEAN* ok) {
  platform::Registers regs{};
  regs.ax = 0x6602;
  regs.bx = static_cast<uint16_t>(codePage);
  // Some DOS versions read DX as the system code page; hand them the same page, never garbage.
  regs.dx = static_cast<uint16_t>(codePage);
  *ok = utils_dos::Call(regs) ? TRUE : FALSE;
}

void GetCodePage(int16_t* activePage, int16_t* systemPage, BOOLEAN* ok) {
  platform::Registers regs{};
  regs.ax = 0x6601;
  *ok = utils_dos::Call(regs) ? TRUE : FALSE;
  *activePage = static_cast<int16_t>(regs.bx);
  *systemPage = static_cast<int16_t>(regs.dx);
}

void GetExtendedCountryInfo(int16_t codePage, int16_t countryCode, int16_t info, void* infoBuf,
                            BOOLEAN* ok) {
  *ok = FALSE;
  uint16_t size = ExtendedInfoSize(info);
  if (size == 0) return;
  platform::NearBuffer buffer(infoBuf, size, true);
  platform::Registers regs{};
  regs.ax = static_cast<uint16_t>(0x6500 | info);
  regs.bx = static_cast<uint16_t>(codePage);
  regs.cx = size;
  regs.dx = static_cast<uint16_t>(countryCode);
  regs.es = buffer.segment();
  regs.di = buffer.offset();
  *ok = utils_dos::Call(regs) ? TRUE : FALSE;
}
