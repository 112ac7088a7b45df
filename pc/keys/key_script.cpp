#include "pc/keys/key_script.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/code_page/code_page_437.h"

namespace pc {

namespace {

struct Named {
  const char* name;
  uint16_t key;
};

constexpr Named kNamed[] = {
    {"enter", 0x1C0D},     {"esc", 0x011B},        {"tab", 0x0F09},
    {"backspace", 0x0E08}, {"space", 0x3920},      {"grey-enter", 0xE00D},
    {"grey-/", 0xE02F},    {"grey-*", 0x372A},     {"grey--", 0x4A2D},
    {"grey-+", 0x4E2B},    {"kp-enter", 0xE00D},   {"kp/", 0xE02F},
    {"kp*", 0x372A},       {"kp-", 0x4A2D},        {"kp+", 0x4E2B},
    {"shift-tab", 0x0F00}, {"ctrl-enter", 0x1C0A}, {"ctrl-backspace", 0x0E7F},
    {"alt--", 0x8200},     {"alt-=", 0x8300},      {"ctrl-@", 0x0300},
};

// The cursor block: the keypad key, the grey key (E0h low), and their Ctrl and Alt forms (Alt
// has one form, the grey key's).
struct CursorKey {
  const char* name;
  uint8_t scan, ctrl, alt;
};

constexpr CursorKey kCursor[] = {
    {"up", 0x48, 0x8D, 0x98},    {"down", 0x50, 0x91, 0xA0}, {"left", 0x4B, 0x73, 0x9B},
    {"right", 0x4D, 0x74, 0x9D}, {"home", 0x47, 0x77, 0x97}, {"end", 0x4F, 0x75, 0x9F},
    {"pgup", 0x49, 0x84, 0x99},  {"pgdn", 0x51, 0x76, 0xA1}, {"ins", 0x52, 0x92, 0xA2},
    {"del", 0x53, 0x93, 0xA3},
};

// The keypad with NumLock off gives the cursor keys (and 4C00h for 5), with it on the digits.
constexpr struct {
  uint8_t scan;
  char digit;
} kKeypad[] = {
    {0x52, '0'}, {0x4F, '1'}, {0x50, '2'}, {0x51, '3'}, {0x4B, '4'}, {0x4C, '5'},
    {0x4D, '6'}, {0x47, '7'}, {0x48, '8'}, {0x49, '9'}, {0x53, '.'},
};

std::optional<uint16_t> CursorNamed(const std::string& n) {
  for (const auto& k : kCursor) {
    std::string name = k.name;
    if (n == name) return uint16_t(k.scan << 8);
    if (n == "grey-" + name) return uint16_t(k.scan << 8 | 0xE0);
    if (n == "ctrl-" + name) return uint16_t(k.ctrl << 8);
    if (n == "ctrl-grey-" + name) return uint16_t(k.ctrl << 8 | 0xE0);
    if (n == "alt-" + name) return uint16_t(k.alt << 8);
  }
  return std::nullopt;
}

// Scan codes of the US layout for ASCII 20h..7Eh.
constexpr std::array<uint8_t, 95> kScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,  // space ! " # $ % & ' ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,  // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                    // : ; < = > ? @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                // [ \ ] ^ _ `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
    0x1A, 0x2B, 0x1B, 0x29,                                            // { | } ~
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// F1..F12 with an optional shift, ctrl or alt.
std::optional<uint16_t> FunctionKey(const std::string& n) {
  static constexpr std::pair<const char*, std::array<uint8_t, 12>> kSets[] = {
      {"f", {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86}},
      {"shift-f", {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88}},
      {"ctrl-f", {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A}},
      {"alt-f", {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C}},
  };
  for (const auto& [prefix, codes] : kSets) {
    std::string p = prefix;
    if (n.size() <= p.size() || n.compare(0, p.size(), p) != 0) continue;
    std::string digits = n.substr(p.size());
    if (digits.empty() || digits.size() > 2 || !std::isdigit(static_cast<unsigned char>(digits[0])))
      continue;
    if (digits.size() == 2 && !std::isdigit(static_cast<unsigned char>(digits[1]))) continue;
    int k = std::stoi(digits);
    if (k >= 1 && k <= 12) return uint16_t(codes[k - 1] << 8);
  }
  return std::nullopt;
}

// A number of a mouse token: digits with an optional minus, within [low, high].
std::optional<int> TokenNumber(std::string_view word, int low, int high) {
  size_t i = word.size() > 1 && word[0] == '-' ? 1 : 0;
  if (word.size() == i || word.size() - i > 5) return std::nullopt;
  int value = 0;
  for (size_t k = i; k < word.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(word[k]))) return std::nullopt;
    value = value * 10 + (word[k] - '0');
  }
  if (i == 1) value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Rows and columns beyond the screen are the driver's to clamp; these bound the script.
constexpr int kMaxCell = 999;
constexpr int kMaxWheel = 127;

// The reports of a mouse token ("click 3 4" and the like), or nullopt when `name` is none. A
// token that is one but is malformed gives an empty list and says why.
std::optional<std::vector<MouseReport>> MouseToken(std::string_view name, std::string* why) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += char(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return std::nullopt;
  struct Form {
    const char* word;
    const char* usage;
    bool button;
    bool steps;
  };
  static constexpr Form kForms[] = {
      {"click", "<click ROW COLUMN>", false, false},
      {"press", "<press L|R|M ROW COLUMN>", true, false},
      {"release", "<release L|R|M ROW COLUMN>", true, false},
      {"move", "<move ROW COLUMN>", false, false},
      {"wheel", "<wheel STEPS ROW COLUMN>", false, true},
  };
  const Form* form = nullptr;
  for (const auto& f : kForms) {
    if (words[0] == f.word) form = &f;
  }
  if (!form) return std::nullopt;
  std::vector<MouseReport> none;
  auto bad = [&](const std::string& what) {
    *why = "bad mouse token <" + std::string(name) + "> in key script: " + what + " (" +
           form->usage + ")";
    return none;
  };
  const size_t expected = 3 + (form->button || form->steps ? 1 : 0);
  if (words.size() != expected) {
    return bad("takes " + std::to_string(expected - 1) + " values, not " +
               std::to_string(words.size() - 1));
  }
  MouseReport r;
  size_t at = 1;
  if (form->button) {
    const std::string& b = words[at++];
    if (b == "l") {
      r.button = MouseButton::kLeft;
    } else if (b == "r") {
      r.button = MouseButton::kRight;
    } else if (b == "m") {
      r.button = MouseButton::kMiddle;
    } else {
      return bad("the button is L, R or M, not " + b);
    }
  }
  if (form->steps) {
    auto steps = TokenNumber(words[at++], -kMaxWheel, kMaxWheel);
    if (!steps || *steps == 0) {
      return bad("the steps are a number from -127 to 127 other than 0, not " + words[at - 1]);
    }
    r.wheel = *steps;
  }
  auto row = TokenNumber(words[at], 0, kMaxCell);
  if (!row) return bad("the row is a number from 0 to 999, not " + words[at]);
  auto column = TokenNumber(words[at + 1], 0, kMaxCell);
  if (!column) return bad("the column is a number from 0 to 999, not " + words[at + 1]);
  r.row = *row;
  r.column = *column;
  std::vector<MouseReport> reports;
  if (words[0] == "click") {
    r.kind = MouseReport::Kind::kPress;
    reports.push_back(r);
    r.kind = MouseReport::Kind::kRelease;
    reports.push_back(r);
  } else {
    r.kind = words[0] == "press"     ? MouseReport::Kind::kPress
             : words[0] == "release" ? MouseReport::Kind::kRelease
             : words[0] == "move"    ? MouseReport::Kind::kMove
                                     : MouseReport::Kind::kWheel;
    reports.push_back(r);
  }
  return reports;
}

}  // namespace

std::optional<KeypadKey> KeypadKeyNamed(std::string_view name) {
  std::string n = Lower(name);
  if (n.size() != 3 || n.compare(0, 2, "kp") != 0) return std::nullopt;
  if (n[2] == '.') return KeypadKey::kPoint;
  if (n[2] >= '0' && n[2] <= '9') return KeypadKey(n[2] - '0');
  return std::nullopt;
}

uint16_t KeypadWord(KeypadKey key, bool numLock) {
  const auto& k = kKeypad[size_t(key)];
  return uint16_t(k.scan << 8 | (numLock ? uint8_t(k.digit) : 0));
}

std::string KeyScriptHelp() {
  std::string names;
  auto add = [&](const std::string& name) {
    if (!names.empty()) names += ' ';
    names += "<" + name + ">";
  };
  for (const auto& k : kNamed) add(k.name);
  for (const auto& k : kCursor) {
    std::string name = k.name;
    for (const char* prefix : {"", "grey-", "ctrl-", "ctrl-grey-", "alt-"}) add(prefix + name);
  }
  for (const char* f :
       {"F1..F12", "Shift-F1..F12", "Ctrl-F1..F12", "Alt-F1..F12", "Ctrl-A..Z", "Alt-A..Z",
        "Alt-0..9", "KP0..KP9", "KP.", "NumLock", "Ctrl-Break", "swap X"}) {
    add(f);
  }
  // Wrap the list at 78 columns.
  std::string wrapped = "  ";
  size_t column = 2;
  for (size_t start = 0; start < names.size();) {
    size_t end = names.find(' ', start);
    if (end == std::string::npos) end = names.size();
    std::string word = names.substr(start, end - start);
    if (column + word.size() + 1 > 78) {
      wrapped += "\n  ";
      column = 2;
    } else if (column > 2) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
    start = end + 1;
  }
  std::string text =
      "Key script (--keys, --keys-file): one group of keys arrives each time the program\n"
      "waits for a key with the buffer empty. A character stands for its key; << is a <;\n"
      "<Name> is a named key (case does not matter); <ahead>...</ahead> types its keys at\n"
      "once; <swap X> inserts the next diskette of drive X's set; <Ctrl-Break> breaks;\n"
      "<NumLock> toggles NumLock; <KP0>..<KP9> and <KP.> are keypad keys as NumLock\n"
      "stands. Line ends are ignored (write <Enter>). UTF-8 characters of code page 437\n"
      "arrive as typed with Alt and the keypad. The mouse, at row R and column C from 0\n"
      "(cells off the screen go to its edge): <click R C> presses and releases the left\n"
      "button (at two waits, or at once inside <ahead>); <press B R C> and\n"
      "<release B R C> with B one of L, R, M; <move R C>; <wheel N R C> turns the wheel N\n"
      "steps, negative up. Names:\n";
  return text + wrapped + "\n";
}

std::optional<uint16_t> CharacterKey(uint8_t ascii) {
  if (ascii < 0x20 || ascii > 0x7E) return std::nullopt;
  return uint16_t((kScan[ascii - 0x20] << 8) | ascii);
}

std::optional<uint16_t> NamedKey(std::string_view name) {
  std::string n = Lower(name);
  for (const auto& k : kNamed) {
    if (n == k.name) return k.key;
  }
  if (auto c = CursorNamed(n)) return c;
  if (auto f = FunctionKey(n)) return f;
  if (n.size() == 6 && n.compare(0, 5, "ctrl-") == 0 &&
      std::isalpha(static_cast<unsigned char>(n[5]))) {
    uint8_t letter = uint8_t(n[5]);
    return uint16_t((kScan[letter - 0x20] << 8) | (letter - 'a' + 1));
  }
  if (n.size() == 5 && n.compare(0, 4, "alt-") == 0) {
    uint8_t c = uint8_t(n[4]);
    if (std::isalpha(c)) return uint16_t(kScan[c - 0x20] << 8);
    if (c >= '1' && c <= '9') return uint16_t((0x78 + (c - '1')) << 8);
    if (c == '0') return 0x8100;
  }
  return std::nullopt;
}

std::optional<std::vector<KeyGroup>> ParseKeyScript(std::string_view script, std::string* error) {
  std::vector<KeyGroup> groups;
  bool ahead = false;
  auto add = [&](KeyStroke s) {
    if (ahead) {
      groups.back().push_back(s);
    } else {
      groups.push_back({s});
    }
  };
  auto fail = [&](std::string why) -> std::optional<std::vector<KeyGroup>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  size_t i = 0;
  while (i < script.size()) {
    unsigned char c = static_cast<unsigned char>(script[i]);
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '<') {
      if (i + 1 < script.size() && script[i + 1] == '<') {
        add({KeyStroke::Kind::kKey, *CharacterKey('<'), 0});
        i += 2;
        continue;
      }
      size_t close = script.find('>', i + 2);
      if (close == std::string_view::npos) return fail("unterminated <name> in key script");
      // A name ending in '>' (none does) would need more; "<Alt-->" and "<Grey->" style names
      // are found by taking the first '>' after at least one character.
      std::string_view name = script.substr(i + 1, close - i - 1);
      i = close + 1;
      std::string n = Lower(name);
      if (n == "ahead") {
        if (ahead) return fail("nested <ahead> in key script");
        ahead = true;
        groups.push_back({});
        continue;
      }
      if (n == "/ahead") {
        if (!ahead) return fail("</ahead> without <ahead> in key script");
        ahead = false;
        continue;
      }
      if (n == "ctrl-break") {
        add({KeyStroke::Kind::kCtrlBreak, 0, 0});
        continue;
      }
      if (n == "numlock") {
        add({KeyStroke::Kind::kNumLock, 0, 0});
        continue;
      }
      if (auto pad = KeypadKeyNamed(n)) {
        add({KeyStroke::Kind::kKeypad, uint16_t(*pad), 0});
        continue;
      }
      if (n.size() == 6 && n.compare(0, 5, "swap ") == 0 &&
          std::isalpha(static_cast<unsigned char>(n[5]))) {
        add({KeyStroke::Kind::kSwap, 0, char(std::toupper(static_cast<unsigned char>(n[5])))});
        continue;
      }
      std::string why;
      if (auto reports = MouseToken(name, &why)) {
        if (reports->empty()) return fail(why);
        // Outside <ahead> the press and the release of a click arrive at two waits, so that a
        // program that looks at the buttons sees them down.
        for (const auto& report : *reports) {
          KeyStroke stroke{KeyStroke::Kind::kMouse, 0, 0};
          stroke.mouse = report;
          add(stroke);
        }
        continue;
      }
      auto key = NamedKey(name);
      if (!key) return fail("unknown key <" + std::string(name) + "> in key script");
      add({KeyStroke::Kind::kKey, *key, 0});
      continue;
    }
    if (c < 0x80) {
      auto key = CharacterKey(c);
      if (!key) return fail("control character in key script");
      add({KeyStroke::Kind::kKey, *key, 0});
      ++i;
      continue;
    }
    // UTF-8: a national character arrives as if typed with Alt and the keypad (scan code 0).
    uint32_t cp = 0;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= script.size() + 0 || i + extra >= script.size() + 1) {
      return fail("bad UTF-8 in key script");
    }
    cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= script.size()) return fail("bad UTF-8 in key script");
      cp = (cp << 6) | (static_cast<unsigned char>(script[i + k]) & 0x3F);
    }
    i += size_t(extra) + 1;
    int code = UnicodeToCp437(cp);
    if (code < 0) return fail("character not in code page 437 in key script");
    add({KeyStroke::Kind::kKey, uint16_t(code), 0});
  }
  if (ahead) return fail("<ahead> without </ahead> in key script");
  return groups;
}

}  // namespace pc
