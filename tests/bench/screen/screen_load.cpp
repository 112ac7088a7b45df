// SCNLOAD.COM: a fixed amount of screen work, for counting the emulated instructions it takes.
//
//   SCNLOAD <work> <count> [bios]
//
// work: outs (count lines of 64 glyphs through ScnOutS), storeloop (the same lines stored by a
// hand-written loop, the yardstick for ScnOutS on the direct paths), save (ScnSave + ScnRestore),
// rvs (a whole-screen reversal), clrbox (a full-screen ScnClrBox), or none. With "bios" the output
// goes through the video BIOS. The cursor is hidden, as a program does for fast output.
#include "lib/screen/internal.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "tests/bench/support/load_arguments.h"

namespace {

using load::Number;

constexpr char kLine[] = "The quick brown fox jumps over the lazy dog. 0123456789 ABCDEFGH";
static_assert(sizeof kLine - 1 == 64, "64 glyphs a line");

// LODSB, STOSW, LOOP: the least a program can spend per glyph on direct video memory.
void StoreLoop(uint16_t segment, uint16_t offset, const char* text, uint16_t count,
               uint8_t attribute) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "cld\n"
      "1:\tlodsb\n\t"
      "stosw\n\t"
      "loop 1b\n\t"
      "popw %%es"
      : "+S"(text), "+D"(offset), "+c"(count)
      : "a"(static_cast<uint16_t>(attribute << 8)), "r"(segment)
      : "memory");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* work = argv[1];
  const int16_t count = Number(argv[2]);
  ScnInit();
  ScnCurOff();
  if (argc > 3 && strcmp(argv[3], "bios") == 0) ScnSetBios(TRUE);

  for (int16_t i = 0; i < count; ++i) {
    if (strcmp(work, "outs") == 0) {
      ScnPosition(static_cast<int16_t>(i % 25), 0);
      ScnOutS(kLine);
    } else if (strcmp(work, "storeloop") == 0) {
      ScnPosition(static_cast<int16_t>(i % 25), 0);
      StoreLoop(BwCard ? scn::kMonoSegment : scn::kColorSegment,
                scn::CellOffset(CurrentRow, CurrentColumn), kLine, sizeof kLine - 1, AttributeMask);
    } else if (strcmp(work, "save") == 0) {
      ScnSave();
      ScnRestore();
    } else if (strcmp(work, "rvs") == 0) {
      scn::_ScnRvs();
    } else if (strcmp(work, "clrbox") == 0) {
      ScnClrBox(0, 0, 24, 79);
    }
  }
  return 0;
}
