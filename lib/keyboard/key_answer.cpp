// The key letter of an answer text, which the sheets and the menus both select by.
#include "keyboard.h"

namespace {

constexpr unsigned char kBlank = ' ';

bool IsUpper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Calls `look` with the first character of each word, and the one after it (NUL at the text's
// end), until it answers true; the character it answered on, or 0.
template <typename Look>
unsigned char FirstWord(const unsigned char* text, Look look) {
  for (const unsigned char* at = text; *at != 0; ++at) {
    const bool startsWord = *at != kBlank && (at == text || at[-1] == kBlank);
    if (startsWord && look(at[0], at[1])) return at[0];
  }
  return 0;
}

}  // namespace

int16_t CmdKeyAnswer(unsigned char* AnswerString) {
  if (AnswerString == nullptr) return -1;
  unsigned char key = FirstWord(AnswerString, [](unsigned char first, unsigned char second) {
    return (IsUpper(first) && IsUpper(second)) || IsDigit(first);
  });
  if (key == 0) {
    key =
        FirstWord(AnswerString, [](unsigned char first, unsigned char) { return IsUpper(first); });
  }
  if (key == 0) key = FirstWord(AnswerString, [](unsigned char, unsigned char) { return true; });
  return key == 0 ? -1 : key;
}
