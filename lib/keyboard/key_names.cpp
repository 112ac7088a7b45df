// Printable names of key codes: the names shown to the user and under which macros are stored.
#include "keyboard.h"
#include "macro_state.h"
#include "runtime/text.h"

namespace {

struct KeyName {
  int16_t code;
  const char* name;
};

// Sorted by code. The runs follow the BIOS scan codes of the keys they name.
constexpr KeyName kKeyNames[] = {
    {1, "Ctrl A"},      {2, "Ctrl B"},      {3, "Ctrl C"},        {4, "Ctrl D"},
    {5, "Ctrl E"},      {6, "Ctrl F"},      {7, "Ctrl G"},        {8, "Ctrl H"},
    {9, "Ctrl I"},      {10, "Ctrl J"},     {11, "Ctrl K"},       {12, "Ctrl L"},
    {13, "Ctrl M"},     {14, "Ctrl N"},     {15, "Ctrl O"},       {16, "Ctrl P"},
    {17, "Ctrl Q"},     {18, "Ctrl R"},     {19, "Ctrl S"},       {20, "Ctrl T"},
    {21, "Ctrl U"},     {22, "Ctrl V"},     {23, "Ctrl W"},       {24, "Ctrl X"},
    {25, "Ctrl Y"},     {26, "Ctrl Z"},     {27, "Esc"},          {28, "Ctrl \\"},
    {29, "Ctrl ]"},     {30, "Ctrl 6"},     {31, "Ctrl -"},       {32, "Space Bar"},
    {127, "Del"},       {143, "Shift Tab"}, {144, "Alt Q"},       {145, "Alt W"},
    {146, "Alt E"},     {147, "Alt R"},     {148, "Alt T"},       {149, "Alt Y"},
    {150, "Alt U"},     {151, "Alt I"},     {152, "Alt O"},       {153, "Alt P"},
    {158, "Alt A"},     {159, "Alt S"},     {160, "Alt D"},       {161, "Alt F"},
    {162, "Alt G"},     {163, "Alt H"},     {164, "Alt J"},       {165, "Alt K"},
    {166, "Alt L"},     {172, "Alt Z"},     {173, "Alt X"},       {174, "Alt C"},
    {175, "Alt V"},     {176, "Alt B"},     {177, "Alt N"},       {178, "Alt M"},
    {183, "Alt *"},     {187, "F1"},        {188, "F2"},          {189, "F3"},
    {190, "F4"},        {191, "F5"},        {192, "F6"},          {193, "F7"},
    {194, "F8"},        {195, "F9"},        {196, "F10"},         {199, "Home"},
    {200, "\x18"},      {201, "PgUp"},      {202, "Alt -"},       {203, "\x1b"},
    {204, "Keypad 5"},  {205, "\x1a"},      {206, "Alt +"},       {207, "End"},
    {208, "\x19"},      {209, "PgDn"},      {210, "Ins"},         {211, "Del"},
    {212, "Shift F1"},  {213, "Shift F2"},  {214, "Shift F3"},    {215, "Shift F4"},
    {216, "Shift F5"},  {217, "Shift F6"},  {218, "Shift F7"},    {219, "Shift F8"},
    {220, "Shift F9"},  {221, "Shift F10"}, {222, "Ctrl F1"},     {223, "Ctrl F2"},
    {224, "Ctrl F3"},   {225, "Ctrl F4"},   {226, "Ctrl F5"},     {227, "Ctrl F6"},
    {228, "Ctrl F7"},   {229, "Ctrl F8"},   {230, "Ctrl F9"},     {231, "Ctrl F10"},
    {232, "Alt F1"},    {233, "Alt F2"},    {234, "Alt F3"},      {235, "Alt F4"},
    {236, "Alt F5"},    {237, "Alt F6"},    {238, "Alt F7"},      {239, "Alt F8"},
    {240, "Alt F9"},    {241, "Alt F10"},   {242, "Ctrl PrtSc"},  {243, "Ctrl <-"},
    {244, "Ctrl ->"},   {245, "Ctrl End"},  {246, "Ctrl PgDn"},   {247, "Ctrl Home"},
    {248, "Alt 1"},     {249, "Alt 2"},     {250, "Alt 3"},       {251, "Alt 4"},
    {252, "Alt 5"},     {253, "Alt 6"},     {254, "Alt 7"},       {255, "Alt 8"},
    {256, "Alt 9"},     {257, "Alt 0"},     {258, "Alt -"},       {259, "Alt ="},
    {260, "Ctrl PgUp"}, {261, "F11"},       {262, "F12"},         {269, "Grey Enter"},
    {270, "Ctrl -"},    {272, "Ctrl +"},    {277, "Ctrl /"},      {278, "Ctrl *"},
    {292, "Alt /"},     {294, "Alt Enter"}, {327, "Grey Home"},   {328, "Grey \x18"},
    {329, "Grey PgUp"}, {331, "Grey \x1b"}, {333, "Grey \x1a"},   {335, "Grey End"},
    {336, "Grey \x19"}, {337, "Grey PgDn"}, {338, "Grey Insert"}, {339, "Grey Delete"},
    {353, "Grey *"},    {358, "Grey /"},    {375, "Grey -"},      {377, "Grey +"},
};

constexpr bool SortedByCode() {
  for (size_t i = 1; i < sizeof kKeyNames / sizeof kKeyNames[0]; ++i) {
    if (kKeyNames[i - 1].code >= kKeyNames[i].code) return false;
  }
  return true;
}
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 156, "156 codes have a name");
static_assert(SortedByCode(), "the search below needs the table sorted by code");

const char* FindName(int16_t key) {
  size_t low = 0;
  size_t high = sizeof kKeyNames / sizeof kKeyNames[0];
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (kKeyNames[middle].code == key) return kKeyNames[middle].name;
    if (kKeyNames[middle].code < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

void Mark(uint16_t key) {
  const uint16_t bit = key & 511;
  kbd::MacroKeys[bit >> 3] = static_cast<uint8_t>(kbd::MacroKeys[bit >> 3] | 1 << (bit & 7));
}

}  // namespace

namespace kbd {

// The keys of the table by their names; every other key is named by its low byte alone, so a name
// of at most one character is also that of every key with that low byte (or, for a letter, that
// of its other case).
void MarkKeysNamed(const unsigned char* name) {
  for (const KeyName& key : kKeyNames) {
    if (SameName(reinterpret_cast<const unsigned char*>(key.name), name)) {
      Mark(static_cast<uint16_t>(key.code));
    }
  }
  if (name[0] != 0 && name[1] != 0) return;
  const uint8_t lows[] = {name[0], static_cast<uint8_t>(name[0] ^ 0x20)};
  for (const uint8_t low : lows) {
    const bool letter = (low | 0x20) >= 'a' && (low | 0x20) <= 'z';
    if (low != name[0] && !letter) continue;
    Mark(low);
    Mark(static_cast<uint16_t>(low | 0x100));
  }
}

}  // namespace kbd

void KbdMapKey(int16_t Key, unsigned char* KeyString) {
  const char* name = FindName(Key);
  if (name != nullptr) {
    strcpy(reinterpret_cast<char*>(KeyString), name);
    return;
  }
  KeyString[0] = static_cast<unsigned char>(Key & 0xFF);
  KeyString[1] = 0;
}
