// KBDLOAD.COM: a fixed number of keys read through KbdGetC, for counting the emulated
// instructions it takes.
//
//   KBDLOAD <macros> <keys> [replay]
//
// Defines <macros> macros under names no key has (so every typed key is named and compared with
// all of them), then reads <keys> keys typed at the keyboard, or, with "replay", handed out by a
// replay of a 200-key macro (at most 199 of them, so the replay does not end).
#include "lib/tui.h"
#include "runtime/text.h"
#include "tests/bench/support/load_arguments.h"

namespace {

using load::Number;

int16_t replayed[200];

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int16_t macros = Number(argv[1]);
  const int16_t keys = Number(argv[2]);
  const bool replay = argc > 3 && strcmp(argv[3], "replay") == 0;
  KbdInit();
  int16_t key = 'x';
  for (int16_t i = 0; i < macros; ++i) {
    unsigned char name[] = {'M', static_cast<unsigned char>('0' + i / 100 % 10),
                            static_cast<unsigned char>('0' + i / 10 % 10),
                            static_cast<unsigned char>('0' + i % 10), 0};
    KbdPreRecord(name, 1, &key, 1);
  }
  if (replay) {
    for (int16_t& k : replayed) k = 'y';
    unsigned char name[] = "R";
    KbdPreRecord(name, 1, replayed, 200);
    KbdReplay(name);
  }
  for (int16_t i = 0; i < keys; ++i) KbdGetC();
  KbdTerm();
  return 0;
}
