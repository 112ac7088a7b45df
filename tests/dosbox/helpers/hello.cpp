// HELLO: the smallest program of the real-mode build. Writes its arguments on the standard
// error stream, one a line, and ends with the number of arguments as its exit status.
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  rt::Stream* err = rt::StdErr();
  rt::PutS("hello from ", err);
  rt::PutS(argv[0], err);
  rt::PutS("\r\n", err);
  for (int i = 1; i < argc; ++i) {
    rt::PutS("[", err);
    rt::PutS(argv[i], err);
    rt::PutS("]\r\n", err);
  }
  return argc - 1;
}
