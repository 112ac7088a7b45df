// What the terminal's terminfo entry says: the strings dospc sends (alternate screen, keypad
// transmit, cursor) and the sequences its keys send. Kept apart from the front-end because the
// terminfo header defines macros that clash with ordinary names.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pc {

struct TerminalCapabilities {
  bool found = false;  // the terminal has a terminfo entry
  std::string enterAlternate, leaveAlternate;
  std::string keypadOn, keypadOff;
  std::string hideCursor, showCursor;
  std::string resetAttributes;
  // Key capability names ("kcuu1", "kf5", "kUP5", ...) with the bytes the key sends.
  std::vector<std::pair<std::string, std::string>> keys;
};

// The capabilities of the terminal on `fd` by $TERM; xterm's strings where an entry or a
// string is missing.
TerminalCapabilities LoadCapabilities(int fd);

}  // namespace pc
