// Which keys the line editor echoes as characters.
#include "keyboard.h"
#include "lib/utils/country.h"

namespace {

constexpr int16_t kUnitedStates = 1;
constexpr int16_t kNationalCharacter = 1024;

}  // namespace

BOOLEAN IsPrint(int16_t key) {
  if (currentCountryCode == kUnitedStates) return key >= 32 && key <= 126 ? TRUE : FALSE;
  if (key >= 32 && key <= 127) return TRUE;
  return (key & kNationalCharacter) != 0 ? TRUE : FALSE;
}
