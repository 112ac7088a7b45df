// SHIFTS.COM in dospc: SHLD, SHRD, and the shifts and rotates by CL or by an immediate byte, in
// every operand and addressing form, against what a 386 gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layouts/flags.h"
#include "pc/dospc/session.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  const char* name;
  uint32_t value;  // the destination dword after the case
  // Status flags after it, in the order OSZAPC: the letter when set, '-' when clear, '?' where
  // a 386 leaves the flag undefined.
  const char* flags;
};

// In the order SHIFTS.COM runs its cases.
constexpr Expected kExpected[] = {
    // SHLD and SHRD on 32-bit registers: EDX = B4C3D2E1h, EAX = 0F1E2D3Ch.
    {"shld r32, r32, cl=0", 0xB4C3D2E1, "OSZAPC"},
    {"shld r32, r32, cl=1", 0x6987A5C2, "O--?-C"},
    {"shld r32, r32, cl=31", 0x878F169E, "?S-?--"},
    {"shld r32, r32, cl=32", 0xB4C3D2E1, "OSZAPC"},
    {"shld r32, r32, cl=33", 0x6987A5C2, "O--?-C"},
    {"shld r32, r32, cl=63", 0x878F169E, "?S-?--"},
    {"shld r32, r32, 0", 0xB4C3D2E1, "OSZAPC"},
    {"shld r32, r32, 1", 0x6987A5C2, "O--?-C"},
    {"shld r32, r32, 31", 0x878F169E, "?S-?--"},
    {"shld r32, r32, 32", 0xB4C3D2E1, "OSZAPC"},
    {"shld r32, r32, 33", 0x6987A5C2, "O--?-C"},
    {"shld r32, r32, 63", 0x878F169E, "?S-?--"},
    {"shrd r32, r32, cl=0", 0xB4C3D2E1, "OSZAPC"},
    {"shrd r32, r32, cl=1", 0x5A61E970, "O--?-C"},
    {"shrd r32, r32, cl=31", 0x1E3C5A79, "?--?--"},
    {"shrd r32, r32, cl=32", 0xB4C3D2E1, "OSZAPC"},
    {"shrd r32, r32, cl=33", 0x5A61E970, "O--?-C"},
    {"shrd r32, r32, cl=63", 0x1E3C5A79, "?--?--"},
    {"shrd r32, r32, 0", 0xB4C3D2E1, "OSZAPC"},
    {"shrd r32, r32, 1", 0x5A61E970, "O--?-C"},
    {"shrd r32, r32, 31", 0x1E3C5A79, "?--?--"},
    {"shrd r32, r32, 32", 0xB4C3D2E1, "OSZAPC"},
    {"shrd r32, r32, 33", 0x5A61E970, "O--?-C"},
    {"shrd r32, r32, 63", 0x1E3C5A79, "?--?--"},
    // On 16-bit registers: DX = 9C35h, AX = 6A0Fh, under upper halves that must stay.
    {"shld r16, r16, cl=0", 0xCAFE9C35, "OSZAPC"},
    {"shld r16, r16, cl=1", 0xCAFE386A, "O--?PC"},
    {"shld r16, r16, cl=15", 0xCAFEB507, "?S-?--"},
    {"shld r16, r16, cl=16", 0xCAFE6A0F, "?--?PC"},
    {"shld r16, r16, cl=32", 0xCAFE9C35, "OSZAPC"},
    {"shld r16, r16, cl=33", 0xCAFE386A, "O--?PC"},
    {"shld r16, r16, cl=48", 0xCAFE6A0F, "?--?PC"},
    {"shld r16, r16, 0", 0xCAFE9C35, "OSZAPC"},
    {"shld r16, r16, 1", 0xCAFE386A, "O--?PC"},
    {"shld r16, r16, 15", 0xCAFEB507, "?S-?--"},
    {"shld r16, r16, 16", 0xCAFE6A0F, "?--?PC"},
    {"shld r16, r16, 32", 0xCAFE9C35, "OSZAPC"},
    {"shld r16, r16, 33", 0xCAFE386A, "O--?PC"},
    {"shld r16, r16, 48", 0xCAFE6A0F, "?--?PC"},
    {"shrd r16, r16, cl=0", 0xCAFE9C35, "OSZAPC"},
    {"shrd r16, r16, cl=1", 0xCAFECE1A, "-S-?-C"},
    {"shrd r16, r16, cl=15", 0xCAFED41F, "?S-?--"},
    {"shrd r16, r16, cl=16", 0xCAFE6A0F, "?--?PC"},
    {"shrd r16, r16, cl=32", 0xCAFE9C35, "OSZAPC"},
    {"shrd r16, r16, cl=33", 0xCAFECE1A, "-S-?-C"},
    {"shrd r16, r16, cl=48", 0xCAFE6A0F, "?--?PC"},
    {"shrd r16, r16, 0", 0xCAFE9C35, "OSZAPC"},
    {"shrd r16, r16, 1", 0xCAFECE1A, "-S-?-C"},
    {"shrd r16, r16, 15", 0xCAFED41F, "?S-?--"},
    {"shrd r16, r16, 16", 0xCAFE6A0F, "?--?PC"},
    {"shrd r16, r16, 32", 0xCAFE9C35, "OSZAPC"},
    {"shrd r16, r16, 33", 0xCAFECE1A, "-S-?-C"},
    {"shrd r16, r16, 48", 0xCAFE6A0F, "?--?PC"},
    // Results of zero, other registers, the same register twice, two in a row.
    {"shld r32, r32, cl=33 to zero", 0x00000000, "O-Z?PC"},
    {"shrd r16, r16, 1 to zero", 0xCAFE0000, "--Z?PC"},
    {"shld esi, ebp, 36", 0x4C3D2E10, "?--?-C"},
    {"shrd ebx, esi, cl=40", 0x3CB4C3D2, "?--?PC"},
    {"shrd bp, si, cl=40", 0xCAFE0F9C, "?--?P-"},
    {"shld edx, edx, cl=40", 0xC3D2E1B4, "?S-?P-"},
    {"shld 33 then shrd cl=33", 0x34C3D2E1, "---?P-"},
    // Memory operands (words under a neighbour 7E7Eh that must stay).
    {"shld [disp16], cl=33", 0x6987A5C2, "O--?-C"},
    {"shrd [bx+si+disp8], 63", 0x1E3C5A79, "?--?--"},
    {"shld word [bp], cl=33 (SS)", 0x7E7E386A, "O--?PC"},
    {"shrd word es:[bx+disp8], 33", 0x7E7E4E1A, "O--?-C"},
    {"shrd [si+disp16] wrapping, cl=36", 0xCB4C3D2E, "?S-?P-"},
    {"shld [esi*4+disp32], 1", 0x6987A5C2, "O--?-C"},
    {"shrd [ebx+esi*2], cl=31", 0x1E3C5A79, "?--?--"},
    {"shld [ebp+disp8], cl=63 (SS)", 0x878F169E, "?S-?--"},
    {"shrd [ebx+disp32] wrapping, 33", 0x5A61E970, "O--?-C"},
    {"shld word fs:[ebx], cl=48", 0x7E7E2D3C, "?--?PC"},
    {"shld [disp16], 0", 0xB4C3D2E1, "OSZAPC"},
    {"shrd word [esp] (SS), 1", 0x7E7E4E1A, "O--?-C"},
    // Shifts and rotates by CL and by an immediate byte.
    {"shl r32, cl=33", 0x6987A5C2, "O--?-C"},
    {"shr r32, 40", 0x00B4C3D2, "?--?PC"},
    {"sar r32, cl=63", 0xFFFFFFFF, "?S-?P-"},
    {"sar r8, 9", 0xCAFE9CFF, "?S-?PC"},
    {"sar r16, cl=20", 0xCAFEFFFF, "?S-?PC"},
    {"shl dh, cl=33", 0xCAFE3885, "O--?-C"},
    {"rol r16, 33", 0xCAFE386B, "O----C"},
    {"ror r8, cl=36", 0xCAFE9C58, "?SZAP-"},
    {"rcl r32, cl=33", 0x6987A5C3, "OSZAPC"},
    {"rcr r16, 40", 0xCAFE6A9C, "?-----"},
    {"rcl r8, cl=9", 0xCAFE9C85, "?SZAPC"},
    {"shl r32, cl=0", 0xB4C3D2E1, "OSZAPC"},
    {"shl word [disp16], 33", 0x7E7E386A, "O--?PC"},
    {"shr byte [disp16], cl=35", 0x7E7E9C1C, "?--?--"},
    {"sar es:[bx+disp8], cl=36", 0xFB4C3D2E, "?S-?P-"},
    {"rol [esi*4+disp32], 36", 0x4C3D2E1B, "?SZAPC"},
    // EDX:EAX = 9ABCDEF012345678h shifted as g++ does it.
    {"x << 1 high", 0x3579BDE0, "??????"},
    {"x << 1 low", 0x2468ACF0, "??????"},
    {"x << 31 high", 0x091A2B3C, "??????"},
    {"x << 31 low", 0x00000000, "??????"},
    {"x << 32 high", 0x12345678, "??????"},
    {"x << 32 low", 0x00000000, "??????"},
    {"x << 33 high", 0x2468ACF0, "??????"},
    {"x << 33 low", 0x00000000, "??????"},
    {"x << 63 high", 0x00000000, "??????"},
    {"x << 63 low", 0x00000000, "??????"},
    {"x >> 1 high", 0x4D5E6F78, "??????"},
    {"x >> 1 low", 0x091A2B3C, "??????"},
    {"x >> 31 high", 0x00000001, "??????"},
    {"x >> 31 low", 0x3579BDE0, "??????"},
    {"x >> 32 high", 0x00000000, "??????"},
    {"x >> 32 low", 0x9ABCDEF0, "??????"},
    {"x >> 33 high", 0x00000000, "??????"},
    {"x >> 33 low", 0x4D5E6F78, "??????"},
    {"x >> 63 high", 0x00000000, "??????"},
    {"x >> 63 low", 0x00000001, "??????"},
    {"x >> signed 1 high", 0xCD5E6F78, "??????"},
    {"x >> signed 1 low", 0x091A2B3C, "??????"},
    {"x >> signed 31 high", 0xFFFFFFFF, "??????"},
    {"x >> signed 31 low", 0x3579BDE0, "??????"},
    {"x >> signed 32 high", 0xFFFFFFFF, "??????"},
    {"x >> signed 32 low", 0x9ABCDEF0, "??????"},
    {"x >> signed 33 high", 0xFFFFFFFF, "??????"},
    {"x >> signed 33 low", 0xCD5E6F78, "??????"},
    {"x >> signed 63 high", 0xFFFFFFFF, "??????"},
    {"x >> signed 63 low", 0xFFFFFFFF, "??????"},
};

std::string FlagLetters(uint16_t flags) {
  static constexpr char kLetters[] = "OSZAPC";
  static constexpr uint16_t kBits[] = {layout::flags::kOverflow, layout::flags::kSign,
                                       layout::flags::kZero,     layout::flags::kAdjust,
                                       layout::flags::kParity,   layout::flags::kCarry};
  std::string s;
  for (int i = 0; i < 6; ++i) s += (flags & kBits[i]) ? kLetters[i] : '-';
  return s;
}

bool FlagsMatch(const std::string& got, const char* expected) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (expected[i] != '?' && expected[i] != got[i]) return false;
  }
  return true;
}

class ShiftsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(PC_TEST_PROGRAMS) / "SHIFTS.COM", folder_ / "SHIFTS.COM");
  }
  const test_files::ScratchFolder scratch_{"pcshift"};
  const fs::path folder_ = scratch_.path();
};

TEST_F(ShiftsProgramTest, EveryCaseGivesWhatA386Gives) {
  pc::RunOptions o;
  o.program = "C:\\SHIFTS.COM";
  o.keys = "";
  o.drives.push_back({.letter = 'C', .folders = {folder_}});
  pc::RunResult r = pc::Run(o);
  ASSERT_EQ(r.status, 0) << r.error;
  const std::string out = test_files::ReadFile(folder_ / "SHIFTS.OUT");
  ASSERT_EQ(out.size(), std::size(kExpected) * 6);
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected& e = kExpected[i];
    uint32_t value;
    uint16_t flags;
    std::memcpy(&value, &out[i * 6], 4);
    std::memcpy(&flags, &out[i * 6 + 4], 2);
    std::string letters = FlagLetters(flags);
    EXPECT_EQ(value, e.value) << e.name;
    EXPECT_TRUE(FlagsMatch(letters, e.flags))
        << e.name << ": flags " << letters << ", expected " << e.flags;
  }
}

}  // namespace
