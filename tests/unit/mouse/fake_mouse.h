// A mouse driver of the test's own on INT 33h, and a feed that hands the program a script of
// keys and mouse actions, one item at each wait for input, as dospc's key script does.
//
// The script is key-script text with dospc's mouse tokens at row R, column C: <click R C> (the
// press at one wait, the release at the next), <press L R C>, <release L R C>, <move R C>,
// <wheel N R C>; and the tests' own: <pixel-click X Y>, a click at a position the driver
// reports as it stands (off the screen too), <later N>, N timer ticks passing, and <&> between
// two items, which hands both over at one wait (a click inside <&> is both at once), as when
// the user clicks while the program is busy. Only the left button.
//
// The driver checks what the library must keep to: nothing on the screen changes while the
// pointer shows.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/keys/key_script.h"
#include "pc/machine.h"

class FakeMouse : public pc::KeyFeed {
 public:
  // Serves INT 33h on `machine` and takes its keyboard feed, handing keys to the feed it
  // replaced once the script is done.
  void Attach(pc::Machine& machine);
  void Script(std::string_view script);
  bool OnWait(pc::Machine& machine, bool blocking) override;

  // How the driver answers.
  uint16_t resetAnswer = 0xFFFF;  // AX of function 00h: FFFFh a driver, 0 none
  bool wheel = true;              // function 11h answers 574Dh

  // What the program did.
  std::vector<uint8_t> functions;  // every function called
  int showLevel = -1;              // the driver's show counter: the pointer shows at 0
  std::vector<bool> shownAtWait;   // whether it showed at each wait that delivered an item
  int changedWhileShown = 0;       // times the screen changed between a show and the hide
  int Calls(uint8_t function) const;
  size_t ItemsLeft() const { return items_.size(); }

  KeyFeed* inner = nullptr;

 private:
  struct Item {
    bool mouse = false;
    pc::KeyGroup keys;
    enum class Kind { kPress, kRelease, kClick, kMove, kWheel, kLater, kJoin } kind = Kind::kMove;
    int16_t x = 0, y = 0;
    int8_t steps = 0;
    bool withNext = false;
  };
  void Service(pc::Machine& machine);
  void Apply(const Item& item);

  pc::Machine* machine_ = nullptr;
  std::deque<Item> items_;
  int16_t x_ = 320, y_ = 96;
  bool held_ = false;
  int wheelSteps_ = 0;
  std::array<uint8_t, 4000> shownCells_{};
};
