// Double-line box frames, drawn plain or with the inside blanked.
#include "internal.h"

namespace {

constexpr uint8_t kTopLeft = 0xC9;
constexpr uint8_t kTopRight = 0xBB;
constexpr uint8_t kBottomLeft = 0xC8;
constexpr uint8_t kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD;
constexpr uint8_t kVertical = 0xBA;

void HorizontalEdge(int16_t row, int16_t leftColumn, int16_t rightColumn) {
  ScnPosition(row, static_cast<int16_t>(leftColumn + 1));
  ScnRun run;
  run.Repeat(kHorizontal, static_cast<int16_t>(rightColumn - leftColumn - 1));
  run.Flush();
}

void CharacterAt(int16_t row, int16_t column, uint8_t c) {
  ScnPosition(row, column);
  ScnOutC(c);
}

}  // namespace

namespace scn {

// The order of drawing is part of the behaviour: a cleared inside reaches the right edge cell,
// which is drawn again afterwards.
void _ScnDrawBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn,
                 BOOLEAN Clear) {
  HorizontalEdge(UpRow, LeftColumn, RightColumn);
  HorizontalEdge(DownRow, LeftColumn, RightColumn);
  CharacterAt(UpRow, LeftColumn, kTopLeft);
  for (int16_t row = static_cast<int16_t>(UpRow + 1); row < DownRow; ++row) {
    CharacterAt(row, LeftColumn, kVertical);
    if (Clear) ScnClrThru(RightColumn);
  }
  CharacterAt(DownRow, LeftColumn, kBottomLeft);
  CharacterAt(UpRow, RightColumn, kTopRight);
  for (int16_t row = static_cast<int16_t>(UpRow + 1); row < DownRow; ++row) {
    CharacterAt(row, RightColumn, kVertical);
  }
  CharacterAt(DownRow, RightColumn, kBottomRight);
}

}  // namespace scn

void ScnDrawBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn) {
  scn::_ScnDrawBox(UpRow, LeftColumn, DownRow, RightColumn, FALSE);
}

void ScnClrBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn) {
  scn::_ScnDrawBox(UpRow, LeftColumn, DownRow, RightColumn, TRUE);
}
