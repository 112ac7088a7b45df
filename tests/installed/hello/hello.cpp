// HELLO: shows a text of its text library, its first argument and the name of the key pressed in
// a box, and ends with the number of its arguments as its exit status.
#include "hello_texts.h"
#include "lib/tui.h"
#include "runtime/runtime.h"

namespace {

void Show(int16_t row, const char* text) {
  ScnPosition(row, 4);
  ScnOutS(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (TxtOpen("HELLO.TXL", "rb") != 1) {
    rt::PutS("HELLO.TXL cannot be opened\r\n", rt::StdErr());
    return 100;
  }
  KbdInit();
  ScnInit();
  ScnClrScn();
  unsigned char* greeting = TxtSave(1, texts::Greeting);
  unsigned char* prompt = TxtSave(1, texts::Prompt);
  ScnDrawBox(2, 2, 8, 70);
  Show(3, reinterpret_cast<const char*>(greeting));
  Show(4, argc > 1 ? argv[1] : "(no argument)");
  Show(5, reinterpret_cast<const char*>(prompt));
  unsigned char name[16];
  KbdMapKey(KbdGetC(), name);
  Show(6, "You pressed ");
  ScnOutS(reinterpret_cast<const char*>(name));
  ScnOutS(". Press a key to end.");
  KbdGetC();
  TxtFree(greeting);
  TxtFree(prompt);
  TxtClose();
  KbdTerm();
  ScnTerm();
  return argc - 1;
}
