// SHTLOAD.COM: a fixed amount of sheet work, for counting the emulated instructions it takes.
//
//   SHTLOAD <work> <count>
//
// Every run opens C:\BENCH.LIB and draws the command box. work: show (the copy sheet scanned and
// drawn `count` times), point (the copy sheet shown, then the pointer moved one answer `count`
// times, between the drive's first and second answers, as asking moves it), scroll (a list of 40
// entries attached to five slots with the pointer on the fifth, then moved one answer down
// `count` times, each move scrolling the list by one; at most 35). The cursor is hidden.
#include "bench_sheets.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "tests/bench/support/load_arguments.h"

namespace {

using load::Number;
using load::U;

// The pointer from answer `from` to `to`, as asking moves it.
void Move(int16_t from, int16_t to) {
  CmdOffPointer(from);
  CmdUnMark(from);
  CmdPointTo(to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* work = argv[1];
  const int16_t count = Number(argv[2]);
  ScnInit();
  ScnCurOff();
  if (CmdInitLibrary(U("C:\\BENCH.LIB")) != 1) return 3;
  CmdSetBoxCorners(2, 5, 20, 74, 5, 10, 15, 69);
  CmdSetUserStyle(1);
  CmdDrawCommandBox();

  if (strcmp(work, "show") == 0) {
    for (int16_t i = 0; i < count; ++i) {
      if (CmdShowCommand(bench_sheets::CopySheet) != 1) return 4;
    }
  } else if (strcmp(work, "point") == 0) {
    if (CmdShowCommand(bench_sheets::CopySheet) != 1) return 4;
    CmdSetSection(1);
    CmdSetQuestion(1);
    CmdPointTo(1);
    for (int16_t i = 0; i < count; ++i) {
      if (i % 2 == 0) {
        Move(1, 2);
      } else {
        Move(2, 1);
      }
    }
  } else if (strcmp(work, "scroll") == 0) {
    if (count > 35) return 2;
    if (CmdShowCommand(bench_sheets::ListSheet) != 1) return 4;
    CmdSetSection(1);
    CmdSetQuestion(1);
    STRINGLIST list = StrLstMake();
    for (int16_t i = 1; i <= 40; ++i) {
      char entry[] = "Entry 00";
      entry[6] = static_cast<char>('0' + i / 10);
      entry[7] = static_cast<char>('0' + i % 10);
      list = StrLstAdd(list, U(entry));
    }
    CmdSetList(list);
    CmdPointTo(5);
    for (int16_t i = 0; i < count; ++i)
      Move(static_cast<int16_t>(5 + i), static_cast<int16_t>(6 + i));
  } else if (strcmp(work, "none") != 0) {
    return 2;
  }
  CmdRmvCommandBox();
  CmdTerm();
  return 0;
}
