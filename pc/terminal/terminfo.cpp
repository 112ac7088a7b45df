/*
 * Reads a terminal's terminfo entry through curses and fills one struct with the control strings
 * to send and the byte sequences its keys produce. If setup fails it returns early with fixed
 * strings and an empty key list; otherwise each string comes from the entry, with a fixed one
 * where the entry has none.
 */
#include "pc/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace pc {

namespace {

constexpr const char* kKeyNames[] = {
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",  "kich1", "kdch1", "kpp",  "knp",  "kcbt",
    "kent",  "ka1",   "ka3",   "kb2",   "kc1",   "kc3",   "kf1",   "kf2",   "kf3",  "kf4",  "kf5",
    "kf6",   "kf7",   "kf8",   "kf9",   "kf10",  "kf11",  "kf12",  "kf13",  "kf14", "kf15", "kf16",
    "kf17",  "kf18",  "kf19",  "kf20",  "kf21",  "kf22",  "kf23",  "kf24",  "kf25", "kf26", "kf27",
    "kf28",  "kf29",  "kf30",  "kf31",  "kf32",  "kf33",  "kf34",  "kf35",  "kf36", "kUP5", "kDN5",
    "kLFT5", "kRIT5", "kHOM5", "kEND5", "kPRV5", "kNXT5", "kIC5",  "kDC5",  "kUP3", "kDN3", "kLFT3",
    "kRIT3", "kHOM3", "kEND3", "kPRV3", "kNXT3", "kIC3",  "kDC3",
};

std::string Get(const char* name, const char* fallback) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a string the entry lacks and -1 for a name that is not a string
  // capability; neither may reach std::string's constructor.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return fallback;
  return s;
}

}  // namespace

TerminalCapabilities LoadCapabilities(int fd) {
  TerminalCapabilities caps;
  int error = 0;
  // With a null error pointer setupterm would print a message and exit the program instead of
  // returning.
  caps.found = setupterm(nullptr, fd, &error) == OK;
  if (!caps.found) {
    caps.enterAlternate = "\x1b[?1049h";
    caps.leaveAlternate = "\x1b[?1049l";
    caps.keypadOn = "\x1b[?1h\x1b=";
    caps.keypadOff = "\x1b[?1l\x1b>";
    caps.hideCursor = "\x1b[?25l";
    caps.showCursor = "\x1b[?12l\x1b[?25h";
    caps.resetAttributes = "\x1b[0m";
    return caps;
  }
  caps.enterAlternate = Get("smcup", "\x1b[?1049h");
  caps.leaveAlternate = Get("rmcup", "\x1b[?1049l");
  caps.keypadOn = Get("smkx", "\x1b[?1h\x1b=");
  caps.keypadOff = Get("rmkx", "\x1b[?1l\x1b>");
  caps.hideCursor = Get("civis", "\x1b[?25l");
  caps.showCursor = Get("cnorm", "\x1b[?25h");
  caps.resetAttributes = Get("sgr0", "\x1b[0m");
  for (const char* name : kKeyNames) {
    std::string bytes = Get(name, "");
    // Keys the entry does not define are left out, so no listed key has an empty sequence.
    if (!bytes.empty()) caps.keys.emplace_back(name, bytes);
  }
  // Get has copied the strings, so the entry can be freed here.
  del_curterm(cur_term);
  return caps;
}

}  // namespace pc
