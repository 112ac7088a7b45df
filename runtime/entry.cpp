// Where the start-up code hands over: main runs with its arguments, and its result ends the
// program.
#include "runtime/runtime.h"

extern "C" [[noreturn]] void torvane_start() {
  char** argv;
  const int argc = rt::Arguments(&argv);
  rt::Exit(main(argc, argv));
}
