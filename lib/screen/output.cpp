// The teletype-like writer on top of the cell primitives: control characters, the column that
// sticks at 79, and the upward scroll of the working area.
#include "internal.h"
#include "runtime/text.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr int16_t kLastTabStop = 72;

void Glyph(uint8_t c) {
  __ScnOutC(Visible ? c : scn::kBlank, AttributeMask);
  ++CurrentColumn;
  if (CurrentColumn >= scn::kColumns) {
    // Rows never wrap: further glyphs overwrite the last cell until the caller moves on.
    CurrentColumn = scn::kColumns - 1;
    return;
  }
  scn::CursorFollowUp();
}

}  // namespace

void _ScnOutC(uint8_t C) {
  if (CurrentColumn < scn::kColumns) __ScnOutC(Visible ? C : scn::kBlank, AttributeMask);
}

void ScnOutRawC(uint8_t C) {
  Glyph(C);
}

void ScnOutC(uint8_t C) {
  switch (C) {
    case kBackspace:
      if (CurrentColumn > 0) {
        --CurrentColumn;
        _ScnOutC(scn::kBlank);
      }
      scn::CursorFollowUp();
      break;
    case kTab:
      if (CurrentColumn < kLastTabStop) {
        do {
          ScnOutC(scn::kBlank);
        } while (CurrentColumn % 8 != 0);
      } else {
        _ScnOutC(scn::kBlank);
      }
      break;
    case kLineFeed:
      if (CurrentRow + 1 >= CurrentHeight) {
        ScnScrlUp();
      } else {
        ++CurrentRow;
      }
      scn::CursorFollowUp();
      break;
    case kCarriageReturn:
      CurrentColumn = 0;
      scn::CursorFollowUp();
      break;
    default:
      Glyph(C);
      break;
  }
}

// A run of glyphs on a direct path with the cursor hidden needs no follow-up per glyph: the cell
// primitives store the whole run in one loop (scn::StoreGlyphs). Everything else, and the
// characters up to 13 (the controls and the few glyphs among them), goes glyph by glyph. Nothing
// that ScnOutC does changes the path, so it is chosen once.
void ScnOutS(const char* String) {
  const char* p = String;
  if (UseBios || CursorIsOn || !Visible) {
    for (; *p != '\0'; ++p) ScnOutC(static_cast<uint8_t>(*p));
    return;
  }
  while (*p != '\0') {
    if (static_cast<uint8_t>(*p) > kCarriageReturn) {
      p = scn::StoreGlyphs(p);
    } else {
      ScnOutC(static_cast<uint8_t>(*p++));
    }
  }
}

void ScnOutRawS(const unsigned char* Text, uint16_t Count) {
  if (UseBios || CursorIsOn || !Visible) {
    for (uint16_t i = 0; i < Count; ++i) Glyph(Text[i]);
    return;
  }
  scn::StoreGlyphCount(reinterpret_cast<const char*>(Text), Count);
}

void ScnOutCBios(uint8_t C) {
  const BOOLEAN wasUsingBios = UseBios;
  UseBios = TRUE;
  ScnPosition(CurrentRow, CurrentColumn);
  ScnOutC(C);
  UseBios = wasUsingBios;
}

void ScnRun::Repeat(uint8_t c, int16_t times) {
  if (c <= kLastControl) {
    for (int16_t i = 0; i < times; ++i) Put(c);
    return;
  }
  while (times > 0) {
    if (length == kRoom) Flush();
    const int16_t room = static_cast<int16_t>(kRoom - length);
    const int16_t part = times < room ? times : room;
    memset(text + length, c, static_cast<size_t>(part));
    length = static_cast<uint8_t>(length + part);
    times = static_cast<int16_t>(times - part);
  }
}

// The loops keep the length in a local: a store through a char pointer could change a member, so
// the compiler would read and write it back on every character.
// The loops keep the length in a local: a store through a char pointer could change a member, so
// the compiler would read and write it back on every character.
int16_t ScnRun::Text(const unsigned char* from, int16_t count) {
  int16_t taken = 0;
  while (taken < count) {
    const int16_t left = static_cast<int16_t>(count - taken);
    const int16_t room = static_cast<int16_t>(kRoom - length);
    int16_t n = left < room ? left : room;
    const unsigned char* p = from + taken;
    char* out = text + length;
    for (; n > 0 && *p > kLastControl; --n) *out++ = static_cast<char>(*p++);
    const auto copied = static_cast<int16_t>(out - (text + length));
    length = static_cast<uint8_t>(length + copied);
    taken = static_cast<int16_t>(taken + copied);
    if (taken == count) break;
    if (n > 0) {
      if (*p == 0) break;
      Spill(*p);
      ++taken;
    } else {
      Flush();
    }
  }
  return taken;
}

void ScnRun::Flush() {
  if (length == 0) return;
  if (controls) {
    text[length] = '\0';
    ScnOutS(text);
  } else {
    ScnOutRawS(reinterpret_cast<const unsigned char*>(text), length);
  }
  length = 0;
  controls = false;
}

void ScnRun::Spill(uint8_t c) {
  if (c == 0) {
    Flush();
    ScnOutC(0);
    return;
  }
  if (length == kRoom) Flush();
  if (c <= kLastControl) controls = true;
  text[length++] = static_cast<char>(c);
}
