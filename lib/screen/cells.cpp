// Cell primitives: one character and attribute written or read through the BIOS, monochrome
// video memory, colour video memory, or colour video memory in step with the CGA retrace.
#include "internal.h"
#include "platform/seam.h"

namespace {

constexpr uint8_t kLastControl = 13;  // carriage return; ScnOutC takes everything up to it

bool InRetrace() {
  return (platform::InPort(layout::port::kColorStatus) & layout::port::kRetrace) != 0;
}

// Waits out a retrace already under way, so the access cannot fall at its end, then waits with
// interrupts off for the next one to begin. The caller touches one byte and enables interrupts.
void WaitForRetraceStart() {
  while (InRetrace()) {
  }
  platform::DisableInterrupts();
  while (!InRetrace()) {
  }
}

void SnowFreeWrite(uint16_t offset, uint8_t value) {
  WaitForRetraceStart();
  platform::PokeByte(scn::kColorSegment, offset, value);
  platform::EnableInterrupts();
}

// `count` glyphs of `text` from `offset` on, in the current attribute.
template <int kPath>
void StoreCells(uint16_t offset, const char* text, uint16_t count) {
  if constexpr (kPath == 0) {
    platform::PokeCells(scn::kMonoSegment, offset, text, count, AttributeMask);
  } else if constexpr (kPath == 1) {
    platform::PokeCells(scn::kColorSegment, offset, text, count, AttributeMask);
  } else {
    for (uint16_t i = 0; i < count; ++i, offset = static_cast<uint16_t>(offset + 2)) {
      SnowFreeWrite(offset, static_cast<uint8_t>(text[i]));
      SnowFreeWrite(static_cast<uint16_t>(offset + 1), AttributeMask);
    }
  }
}

// Up to column 79 each glyph gets a cell of its own; from there on they all land in the last, so
// of those only the last one shows and only it is stored.
template <int kPath>
void StoreRun(const char* text, uint16_t run) {
  const uint16_t room = static_cast<uint16_t>(scn::kColumns - 1 - CurrentColumn);
  const uint16_t offset = scn::CellOffset(CurrentRow, CurrentColumn);
  if (run <= room) {
    StoreCells<kPath>(offset, text, run);
    CurrentColumn = static_cast<int16_t>(CurrentColumn + run);
    if (run == room) CurrentColumn = scn::kColumns - 1;
  } else {
    StoreCells<kPath>(offset, text, room);
    StoreCells<kPath>(static_cast<uint16_t>(offset + 2 * room), text + run - 1, 1);
    CurrentColumn = scn::kColumns - 1;
  }
}

void BiosSetCursor(int16_t row, int16_t column) {
  scn::Video(0x0200, 0x0000, 0x0000, scn::Word(scn::LowByte(row), scn::LowByte(column)));
}

}  // namespace

void __ScnOutC(uint8_t C, uint8_t AttrMask) {
  if (UseBios) {
    BiosSetCursor(CurrentRow, CurrentColumn);
    scn::Video(scn::Word(0x09, C), scn::Word(0x00, AttrMask), 0x0001);
    return;
  }
  const uint16_t offset = scn::CellOffset(CurrentRow, CurrentColumn);
  if (BwCard) {
    platform::PokeByte(scn::kMonoSegment, offset, C);
    platform::PokeByte(scn::kMonoSegment, static_cast<uint16_t>(offset + 1), AttrMask);
  } else if (NonSnowColored) {
    platform::PokeByte(scn::kColorSegment, offset, C);
    platform::PokeByte(scn::kColorSegment, static_cast<uint16_t>(offset + 1), AttrMask);
  } else {
    SnowFreeWrite(offset, C);
    SnowFreeWrite(static_cast<uint16_t>(offset + 1), AttrMask);
  }
}

namespace scn {

const char* StoreGlyphs(const char* text) {
  uint16_t run = 0;
  while (static_cast<uint8_t>(text[run]) > kLastControl) ++run;
  StoreGlyphCount(text, run);
  return text + run;
}

void StoreGlyphCount(const char* text, uint16_t count) {
  if (BwCard) {
    StoreRun<0>(text, count);
  } else if (NonSnowColored) {
    StoreRun<1>(text, count);
  } else {
    StoreRun<2>(text, count);
  }
}

}  // namespace scn

void __ScnInC(int16_t Row, int16_t Column, uint8_t* Character, uint8_t* AttrMask) {
  if (UseBios) {
    BiosSetCursor(Row, Column);
    const uint16_t ax = static_cast<uint16_t>(scn::VideoAnswer(0x0800));
    *Character = static_cast<uint8_t>(ax);
    *AttrMask = static_cast<uint8_t>(ax >> 8);
    return;
  }
  const uint16_t offset = scn::CellOffset(Row, Column);
  // Direct reads come from the buffer that direct writes go to. An EGA or VGA driving a
  // monochrome display shows the colour mode that ScnInit sets from B800h, so reading B000h
  // there would bring back cells nobody wrote.
  if (BwCard) {
    *Character = platform::PeekByte(scn::kMonoSegment, offset);
    *AttrMask = platform::PeekByte(scn::kMonoSegment, static_cast<uint16_t>(offset + 1));
  } else {
    *Character = colorin(offset);
    *AttrMask = colorin(static_cast<uint16_t>(offset + 1));
  }
}

// The cells are reached as bytes: callers keep them in records of their own of the same layout.
void ScnGetCells(int16_t row, int16_t column, uint16_t count, ScreenCell* to) {
  auto* bytes = reinterpret_cast<uint8_t*>(to);
  if (!UseBios && (BwCard || NonSnowColored)) {
    platform::CopyFromFar(bytes, BwCard ? scn::kMonoSegment : scn::kColorSegment,
                          scn::CellOffset(row, column), static_cast<uint16_t>(2 * count));
    return;
  }
  for (uint16_t i = 0; i < count; ++i, bytes += 2) {
    __ScnInC(row, static_cast<int16_t>(column + i), bytes, bytes + 1);
  }
}

void ScnPutCells(int16_t row, int16_t column, uint16_t count, const ScreenCell* from) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(from);
  if (!UseBios && (BwCard || NonSnowColored)) {
    platform::CopyToFar(BwCard ? scn::kMonoSegment : scn::kColorSegment,
                        scn::CellOffset(row, column), bytes, static_cast<uint16_t>(2 * count));
    return;
  }
  const int16_t savedRow = CurrentRow;
  const int16_t savedColumn = CurrentColumn;
  CurrentRow = row;
  for (uint16_t i = 0; i < count; ++i, bytes += 2) {
    CurrentColumn = static_cast<int16_t>(column + i);
    __ScnOutC(bytes[0], bytes[1]);
  }
  CurrentRow = savedRow;
  CurrentColumn = savedColumn;
}

uint8_t colorin(uint16_t offset) {
  if (NonSnowColored) return platform::PeekByte(scn::kColorSegment, offset);
  WaitForRetraceStart();
  const uint8_t value = platform::PeekByte(scn::kColorSegment, offset);
  platform::EnableInterrupts();
  return value;
}

void colorout(uint16_t offset, uint16_t byteToWrite) {
  const uint8_t value = static_cast<uint8_t>(byteToWrite & 0xFF);
  if (NonSnowColored) {
    platform::PokeByte(scn::kColorSegment, offset, value);
  } else {
    SnowFreeWrite(offset, value);
  }
}
