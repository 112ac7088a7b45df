// LSTLOAD.COM: string lists read through StrLstGet, for counting the emulated instructions it
// takes.
//
//   LSTLOAD <entries> <rounds> <work>
//
// Makes a list of <entries> short strings, then <rounds> times does <work>: "walk" gets every
// entry in order, "scroll" gets a window of 20 entries and moves it down by one until it reaches
// the end, "none" nothing.
#include "lib/tui.h"
#include "runtime/text.h"
#include "tests/bench/support/load_arguments.h"

namespace {

using load::Number;

constexpr int16_t kWindow = 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int16_t entries = Number(argv[1]);
  const int16_t rounds = Number(argv[2]);
  const char* work = argv[3];
  STRINGLIST list = StrLstMake();
  unsigned char name[] = "ENTRY";
  for (int16_t i = 0; i < entries; ++i) {
    if (StrLstGet(StrLstAdd(list, name), i) == nullptr) return 3;
  }
  const bool walk = strcmp(work, "walk") == 0;
  const bool scroll = strcmp(work, "scroll") == 0;
  for (int16_t round = 0; round < rounds; ++round) {
    if (walk) {
      for (int16_t i = 0; i < entries; ++i) StrLstGet(list, i);
    } else if (scroll) {
      for (int16_t top = 0; top + kWindow <= entries; ++top) {
        for (int16_t i = top; i < top + kWindow; ++i) StrLstGet(list, i);
      }
    }
  }
  StrLstFree(list);
  return 0;
}
