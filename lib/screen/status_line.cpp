// The status line on the bottom row: messages newest first, joined by ".  ".
#include "internal.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace {

constexpr char kSeparator[] = ".  ";
constexpr size_t kSeparatorLength = 3;
constexpr uint8_t kFill = 0xCD;

bool SeparatorAt(const char* text, size_t at) {
  return memcmp(text + at, kSeparator, kSeparatorLength) == 0;
}

// Finds `message` as a whole message of `text`: starting at the text's start or after a
// separator, and ending at the text's end or before one. A text that only matches part of a
// message is not a message, so the search goes on past it.
bool FindWholeMessage(const char* text, size_t textLength, const char* message,
                      size_t messageLength, size_t* at) {
  if (messageLength > textLength) return false;
  for (size_t start = 0; start + messageLength <= textLength; ++start) {
    if (memcmp(text + start, message, messageLength) != 0) continue;
    const size_t end = start + messageLength;
    const bool startsMessage =
        start == 0 || (start >= kSeparatorLength && SeparatorAt(text, start - kSeparatorLength));
    const bool endsMessage =
        end == textLength || (end + kSeparatorLength <= textLength && SeparatorAt(text, end));
    if (startsMessage && endsMessage) {
      *at = start;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace scn {

void _ScnShowStatusLine() {
  if (ScnHeight() >= ScnMaxHeight()) return;
  const int16_t height = CurrentHeight;
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  ScnSetHeight(kRows);
  ScnPosition(kRows, 0);
  if (StatusLine != nullptr) {
    const int32_t fill = kColumns - static_cast<int32_t>(strlen(StatusLine)) - 6;
    for (int32_t i = 0; i < fill; ++i) ScnOutC(kFill);
    ScnOutC(kBlank);
    ScnOutS(StatusLine);
    ScnOutC(kBlank);
    for (int i = 0; i < 4; ++i) ScnOutC(kFill);
  } else {
    ScnClrEol();
  }
  ScnSetHeight(height);
  ScnPosition(row, column);
}

}  // namespace scn

void ScnShowStatus(const char* Message) {
  const size_t messageLength = strlen(Message);
  if (StatusLine == nullptr) {
    char* text = static_cast<char*>(rt::Allocate(messageLength + 1));
    if (text != nullptr) {
      memcpy(text, Message, messageLength);
      StatusLine = text;
    }
  } else {
    const size_t oldLength = strlen(StatusLine);
    char* text = static_cast<char*>(rt::Allocate(messageLength + kSeparatorLength + oldLength + 1));
    if (text != nullptr) {
      memcpy(text, Message, messageLength);
      memcpy(text + messageLength, kSeparator, kSeparatorLength);
      memcpy(text + messageLength + kSeparatorLength, StatusLine, oldLength);
      rt::Free(StatusLine);
      StatusLine = text;
    }
  }
  scn::_ScnShowStatusLine();
}

void ScnRemoveStatusLine(const char* Message) {
  if (StatusLine == nullptr) return;
  char* text = StatusLine;
  const size_t length = strlen(text);
  const size_t messageLength = strlen(Message);
  size_t at = 0;
  if (!FindWholeMessage(text, length, Message, messageLength, &at)) return;

  // Take the message out together with its separator: the one after it, or for the oldest
  // message the one before it.
  size_t removeFrom = at;
  size_t removeLength = messageLength;
  if (at + messageLength < length) {
    removeLength += kSeparatorLength;
  } else if (at > 0) {
    removeFrom -= kSeparatorLength;
    removeLength += kSeparatorLength;
  }
  const size_t remaining = length - removeLength;
  memmove(text + removeFrom, text + removeFrom + removeLength,
          length - removeFrom - removeLength + 1);

  if (remaining == 0) {
    rt::Free(text);
    StatusLine = nullptr;
    scn::_ScnShowStatusLine();
    return;
  }
  char* shorter = static_cast<char*>(rt::Allocate(remaining + 1));
  if (shorter == nullptr) return;  // the shortened text stays in the old block
  memcpy(shorter, text, remaining);
  rt::Free(text);
  StatusLine = shorter;
  scn::_ScnShowStatusLine();
}
