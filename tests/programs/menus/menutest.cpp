// MENUTEST: a menu bar of three menus, run until File Quit is chosen.
//
//   MENUTEST [expert]
//
// File: Open (F2), Save (F3), a separator, Quit (Alt-X); Edit: Cut (F5), Copy (F6), Paste (F7);
// Help: About (F1). Each choice is shown on row 12 and written to C:\CHOICES.TXT as a line
// "menu option title text"; at the end a line "END heap sound" or "END heap broken" after
// MenuTerm. The status line (row 24) is kept free for the macro recorder.
#include "lib/keyboard/key_codes.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "tests/support/test_text.h"

namespace {

rt::Stream* choices = nullptr;

using test_text::U;

using keycode::kAltX;
using keycode::kF1;
using keycode::kF2;
using keycode::kF3;
using keycode::kF5;
using keycode::kF6;
using keycode::kF7;

struct Item {
  const char* text;
  int16_t hotKey;
};

struct Bar {
  const char* title;
  Item items[4];
  int16_t count;
};

constexpr Bar kBar[] = {
    {"File", {{"Open", kF2}, {"Save", kF3}, {"---", 0}, {"Quit", kAltX}}, 4},
    {"Edit", {{"Cut", kF5}, {"Copy", kF6}, {"Paste", kF7}}, 3},
    {"Help", {{"About", kF1}}, 1},
};

bool Build() {
  for (const Bar& menu : kBar) {
    MenuSpecifier index = 0;
    BOOLEAN ok = FALSE;
    MenuCreate(U(menu.title), &index, &ok);
    if (!ok) return false;
    for (int16_t i = 0; i < menu.count; ++i) {
      MenuOption(index, U(menu.items[i].text), menu.items[i].hotKey, &ok);
      if (!ok) return false;
    }
  }
  return true;
}

void Put(const char* text) {
  rt::PutS(text, choices);
}

void PutDigit(int16_t value) {
  const char digit[2] = {static_cast<char>('0' + value % 10), '\0'};
  Put(digit);
}

void Report(int16_t menu, int16_t option) {
  const Bar& chosen = kBar[menu - 1];
  const char* text = chosen.items[option - 1].text;
  PutDigit(menu);
  Put(" ");
  PutDigit(option);
  Put(" ");
  Put(chosen.title);
  Put(" ");
  Put(text);
  Put("\r\n");
  rt::Flush(choices);

  ScnPosition(12, 0);
  ScnBackground(2);
  ScnForeground(16);
  ScnClrEol();
  ScnOutS("Chosen: ");
  ScnOutS(chosen.title);
  ScnOutS(" ");
  ScnOutS(text);
}

}  // namespace

int main(int argc, char** argv) {
  choices = rt::Open("C:\\CHOICES.TXT", "wb");
  if (choices == nullptr) return 2;
  KbdInit();
  ScnInit();
  MouInit();
  ScnClrScn();
  ScnSetHeight(24);
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  if (!Build()) {
    Put("BUILD failed\r\n");
    rt::Close(choices);
    return 3;
  }
  CmdSetCmdStyle(argc > 1 && strcmp(argv[1], "expert") == 0 ? 2 : 1);

  MenuStart();
  for (;;) {
    int16_t menu = 0;
    int16_t option = 0;
    MenuDo(&menu, &option);
    if (menu < 1 || menu > 3 || option < 1 || option > kBar[menu - 1].count) {
      Put("BAD choice\r\n");
      break;
    }
    Report(menu, option);
    if (menu == 1 && option == 4) break;
  }
  MenuEnd();
  MenuTerm();
  Put(rt::HeapIsSound() ? "END heap sound\r\n" : "END heap broken\r\n");
  rt::Close(choices);

  MouTerm();
  KbdTerm();
  ScnTerm();
  return 0;
}
