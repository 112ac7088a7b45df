// Which keys the line editor echoes, under the United States rule and the national one.
#include <gtest/gtest.h>

#include "lib/keyboard/keyboard.h"
#include "lib/utils/country.h"

namespace {

class IsPrintTest : public ::testing::Test {
 protected:
  void TearDown() override { currentCountryCode = 0; }
};

struct PrintCase {
  int16_t key;
  bool unitedStates;
  bool national;
};

constexpr PrintCase kCases[] = {
    {0, false, false},   {8, false, false},   {13, false, false},   {27, false, false},
    {31, false, false},  {32, true, true},    {65, true, true},     {126, true, true},
    {127, false, true},  {128, false, false}, {187, false, false},  {255, false, false},
    {269, false, false}, {383, false, false}, {1023, false, false}, {1024, false, true},
    {1152, false, true}, {1154, false, true}, {1279, false, true},
};

TEST_F(IsPrintTest, UnitedStatesRuleIsAsciiOnly) {
  currentCountryCode = 1;
  for (const PrintCase& c : kCases) EXPECT_EQ(IsPrint(c.key) == TRUE, c.unitedStates) << c.key;
}

TEST_F(IsPrintTest, OtherCountriesTakeDeleteAndNationalCharacters) {
  for (int16_t country : std::initializer_list<int16_t>{0, 2, 31, 49, 358}) {
    currentCountryCode = country;
    for (const PrintCase& c : kCases) {
      EXPECT_EQ(IsPrint(c.key) == TRUE, c.national) << "key " << c.key << " country " << country;
    }
  }
}

}  // namespace
