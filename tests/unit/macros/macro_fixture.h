// A fresh virtual PC per case with the screen started (working height 24, so the status line is
// drawn on row 24) and the macro module, the command key and the command style at their start
// values. Keys come from a feed that notes the bottom row and the tones so far each time the
// program waits for one.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macro_state.h"
#include "pc/timer/timer_speaker.h"
#include "screen_fixture.h"

using keycode::kF2;
using keycode::kF3;

void ResetMacroModule();

class MacroTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Boots `adapter` afresh with the screen started at height 24 and the macros reset.
  void StartOn(Adapter adapter);

  // Keys in the key script's notation: "ab<f2><alt-=><alt-->".
  void Type(std::string_view script);
  std::vector<int16_t> Read(size_t count);
  size_t KeysLeft() const { return feed_.keys.size(); }

  // What the bottom row and the tone count were at each wait for a key, in order.
  const std::vector<std::string>& RowsAtWaits() const { return feed_.rows; }
  const std::vector<size_t>& TonesAtWaits() const { return feed_.tones; }
  const std::vector<pc::Tone>& Tones() { return machine().timer().tones(); }

  // Row 24 as the status line draws `text` at working height 24, or blank without a text.
  static std::string StatusRow(std::string_view text);
  std::string StatusText() const;

  // The name of key `key`, as KbdMapKey writes it.
  static std::string NameOf(int16_t key);
  // A macro of `keys` under the name of key `key`, or under `name`.
  void Define(int16_t key, std::vector<int16_t> keys, int16_t style = 1);
  void Define(const std::string& name, std::vector<int16_t> keys, int16_t style = 1);
  // Every macro name, from KbdGetNames.
  std::vector<std::string> Names();
  // The keys of the macro of that name; empty when there is none.
  std::vector<int16_t> KeysOf(const std::string& name);
  bool Exists(const std::string& name);

  static unsigned char* Text(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

 private:
  struct Feed : pc::KeyFeed {
    std::deque<uint16_t> keys;
    std::vector<std::string> rows;
    std::vector<size_t> tones;
    bool OnWait(pc::Machine& machine, bool blocking) override;
  };
  Feed feed_;
};
