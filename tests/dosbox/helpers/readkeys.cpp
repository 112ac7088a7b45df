// READKEYS n: reads n keys through INT 16h 00h, writes each key word in hex on the standard
// error stream, eight to a line, and ends with the number of keys read as its exit status.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  int wanted = 0;
  for (const char* c = argc > 1 ? argv[1] : "0"; *c >= '0' && *c <= '9'; ++c)
    wanted = wanted * 10 + (*c - '0');
  rt::Stream* err = rt::StdErr();
  for (int i = 0; i < wanted; ++i) {
    platform::Registers regs{};
    regs.ax = 0x0000;
    platform::Interrupt(0x16, regs);
    char text[6];
    for (int digit = 0; digit < 4; ++digit)
      text[digit] = "0123456789ABCDEF"[(regs.ax >> (12 - 4 * digit)) & 15];
    text[4] = (i % 8 == 7) ? '\r' : ' ';
    text[5] = '\0';
    rt::PutS(text, err);
    if (i % 8 == 7) rt::PutS("\n", err);
  }
  return wanted;
}
