// Key words of a US keyboard, as the BIOS puts them in its buffer: the ones dospc's key script
// types, so that a scenario types the same keys in DOSBox and in dospc.
#include <cctype>
#include <stdexcept>
#include <string>

#include "dosbox.h"
#include "pc/keys/key_script.h"

namespace dosbox {

Key NamedKey(std::string_view name) {
  const auto key = pc::NamedKey(name);
  if (!key) throw std::invalid_argument(std::string("no key is named ").append(name));
  return *key;
}

Key FunctionKey(int n) {
  std::string name = "F";
  name += std::to_string(n);
  return NamedKey(name);
}

Key AltKey(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) {
    throw std::invalid_argument("AltKey takes a letter");
  }
  return NamedKey(std::string("Alt-") + letter);
}

std::vector<Key> Keys(std::string_view text) {
  std::vector<Key> keys;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n') {
      keys.push_back(kEnter);
    } else if (c == '\t') {
      keys.push_back(kTab);
    } else if (c == '\b') {
      keys.push_back(kBackspace);
    } else if (c == 0x1b) {
      keys.push_back(kEscape);
    } else if (const auto key = pc::CharacterKey(c)) {
      keys.push_back(*key);
    } else {
      throw std::invalid_argument("no key types character " + std::to_string(c));
    }
  }
  return keys;
}

}  // namespace dosbox
