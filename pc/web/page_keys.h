// The keys of a web page: a browser's key event (the physical key's `code`, the `key` it gives
// on the user's layout, the modifiers) as the keystroke a PC keyboard's BIOS stores for it. A key
// without a BIOS code of its own gives none, never a wrong one.
#pragma once

#include <optional>
#include <string_view>

#include "pc/keys/key_script.h"

namespace pc {

struct PageKey {
  std::string_view code;  // KeyboardEvent.code: "KeyA", "Numpad7", "ArrowUp", "F5", ...
  std::string_view key;   // KeyboardEvent.key: "a", "A", "%", "Enter", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The stroke of a key event: a key typed, a keypad key (as NumLock stands), NumLock toggled or
// Ctrl-Break; nullopt for a key the map does not know, a modifier alone included.
std::optional<KeyStroke> StrokeForPageKey(const PageKey& key);

}  // namespace pc
