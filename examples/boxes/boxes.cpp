// A small program on the library: two windows of boxes, a status message, and the name of the
// key that closes them. Linked from the library archive, as another DOS program would be.
#include "lib/tui.h"
#include "runtime/runtime.h"

int main(int, char**) {
  KbdInit();
  ScnInit();
  ScnClrScn();
  ScnCurOff();

  ScnForeground(16);
  ScnBackground(2);
  WindowSpecifier outer;
  WndOpen(3, 10, 12, 50, &outer);
  ScnClrBox(3, 10, 12, 50);
  ScnPosition(5, 13);
  ScnOutS("Torvane user-interface library");

  ScnBackground(5);
  WindowSpecifier inner;
  WndOpen(8, 30, 16, 70, &inner);
  ScnClrBox(8, 30, 16, 70);
  ScnPosition(11, 33);
  ScnOutS("Press a key to close the windows.");
  ScnSetHeight(24);
  ScnShowStatus("Boxes example");

  int16_t key = KbdGetC();
  WndClose(inner);
  WndClose(outer);
  ScnPosition(12, 30);
  ScnOutS("You pressed ");
  unsigned char name[16];
  KbdMapKey(key, name);
  ScnOutS(reinterpret_cast<const char*>(name));
  ScnOutS(". Press a key to end.");
  KbdGetC();

  KbdTerm();
  ScnTerm();
  return 0;
}
