// The attribute byte for later output: highlight, visibility, underline, blink, reverse video,
// colours by the library's colour numbers, and the BIOS palette.
#include "internal.h"

namespace {

constexpr int8_t kNone = -1;

// Attribute codes by colour number 0 to 16; kNone leaves the field as it was.
constexpr int8_t kForegroundCode[17] = {kNone, 0x0,   0x1,   0x2,   0x3,   0x4,   0x5, 0x6, 0x7,
                                        kNone, kNone, kNone, kNone, kNone, kNone, 0xE, 0xF};
constexpr int8_t kBackgroundCode[17] = {kNone, 0x0,   0x1,   0x2,   0x3,   0x4,   0x5, 0x6,  0x7,
                                        kNone, kNone, kNone, kNone, kNone, kNone, 0x6, kNone};

int8_t Lookup(const int8_t (&table)[17], int16_t colour) {
  return (colour >= 0 && colour <= 16) ? table[colour] : kNone;
}

}  // namespace

namespace scn {

void _ScnRevColors(uint8_t* AttrMask) {
  const uint8_t byte = *AttrMask;
  *AttrMask = static_cast<uint8_t>((byte & 0x88) | (byte & 0x07) << 4 | (byte & 0x70) >> 4);
}

}  // namespace scn

BOOLEAN ScnAttrProp() {
  return TRUE;
}

void ScnHiLite() {
  scn::HiLite = TRUE;
  AttributeMask |= 0x08;
}

void ScnLoLite() {
  scn::HiLite = FALSE;
  AttributeMask &= 0xF7;
}

void ScnVisible() {
  Visible = TRUE;
}
void ScnInvisible() {
  Visible = FALSE;
}

// Underline exists only on the monochrome adapter, where colour bits 01h mean underline.
void ScnUnderLine() {
  if (!BwCard) return;
  scn::Underlined = TRUE;
  AttributeMask = static_cast<uint8_t>((AttributeMask & 0x88) | 0x01);
}

void ScnNoUnderLine() {
  if (!BwCard) return;
  scn::Underlined = FALSE;
  AttributeMask = static_cast<uint8_t>((AttributeMask & 0x88) | (scn::RevVideo ? 0x70 : 0x07));
}

void ScnBlink() {
  if (!scn::BlinkEnabled) return;
  scn::Blinking = TRUE;
  AttributeMask |= 0x80;
}

void ScnNoBlink() {
  scn::Blinking = FALSE;
  AttributeMask &= 0x7F;
}

void ScnRevOn() {
  if (scn::RevVideo) return;
  scn::RevVideo = TRUE;
  scn::_ScnRevColors(&AttributeMask);
}

void ScnRevOff() {
  if (!scn::RevVideo) return;
  scn::RevVideo = FALSE;
  scn::_ScnRevColors(&AttributeMask);
}

void ScnForeground(int16_t ForegroundColor) {
  if (BWMonitor) return;
  const int8_t code = Lookup(kForegroundCode, ForegroundColor);
  if (code != kNone) AttributeMask = static_cast<uint8_t>((AttributeMask & 0xF0) | code);
  if (scn::HiLite) ScnHiLite();
}

void ScnBackground(int16_t BackgroundColor) {
  if (BWMonitor) return;
  const int8_t code = Lookup(kBackgroundCode, BackgroundColor);
  if (code != kNone) AttributeMask = static_cast<uint8_t>((AttributeMask & 0x8F) | code << 4);
}

void ScnBiosPalette(uint8_t ColorID, uint8_t ColorValue) {
  scn::Video(0x0B00, scn::Word(ColorID, ColorValue));
}
