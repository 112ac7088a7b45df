// The teletype-like writer on top of the cell primitives: control characters, the column that
// sticks at 79, and the upward scroll of the working area.
#include "internal.h"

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

void ScnOutCBios(uint8_t C) {
  const BOOLEAN wasUsingBios = UseBios;
  UseBios = TRUE;
  ScnPosition(CurrentRow, CurrentColumn);
  ScnOutC(C);
  UseBios = wasUsingBios;
}
