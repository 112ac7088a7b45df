#include "menu_fixture.h"

#include <ostream>

#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macro_state.h"
#include "lib/mouse/mouse.h"
#include "lib/windows/window_table.h"
#include "platform/host/host.h"
#include "runtime/runtime.h"

const Look kLooks[4] = {
    {Adapter::kVga, "Vga", 0x70, 0x70, 0x0F, 0x1F, true},
    {Adapter::kCga, "Cga", 0x70, 0x70, 0x0F, 0x1F, true},
    // Reverse video of the start attribute 0Fh keeps its intensity bit: 78h.
    {Adapter::kMonochrome, "Monochrome", 0x78, 0x0F, 0x78, 0x0F, false},
    {Adapter::kVgaMonochrome, "VgaMonochromeDisplay", 0x78, 0x0F, 0x78, 0x0F, false},
};

std::string LookName(const testing::TestParamInfo<Look>& info) {
  return info.param.name;
}

void PrintTo(const Look& look, std::ostream* os) {
  *os << look.name;
}

std::string Wait::Text(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(cells[2 * (row * 80 + column + i)]);
  return text;
}

uint8_t Wait::Attribute(int row, int column) const {
  return cells[2 * (row * 80 + column) + 1];
}

bool MenuTest::Recorder::OnWait(pc::Machine& machine, bool blocking) {
  Wait wait{machine.display().Cells(), CursorIsOn != FALSE};
  if (!inner->OnWait(machine, blocking)) return false;
  waits->push_back(wait);
  return true;
}

// Boot runs TearDown too, before a machine exists and between machines: nothing here draws.
void MenuTest::TearDown() {
  mou::state = {};
  MenuTerm();
  menu::state = {};
  WndInit();
  kbd::state = {};
  waits_.clear();
  ScreenTest::TearDown();
}

void MenuTest::Begin(Adapter adapter) {
  Start(adapter);
  rt::ResetState();
  KbdInit();
  WndInit();
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  ASSERT_TRUE(ok);
  menuOptionsWindow = menu::kNoWindow;
  waits_.clear();
  recorder_.inner = machine().keyboard().feed();
  recorder_.waits = &waits_;
  machine().keyboard().SetFeed(&recorder_);
  ForgetCalls();
}

void MenuTest::UseMouse(FakeMouse& mouse) {
  mouse.Attach(machine());
  mouse.inner = recorder_.inner;
  recorder_.inner = &mouse;
  machine().keyboard().SetFeed(&recorder_);
  ASSERT_TRUE(MouInit());
  ForgetCalls();
}

void MenuTest::Build(const std::vector<MenuDef>& menus) {
  for (const MenuDef& def : menus) {
    MenuSpecifier index = 0;
    BOOLEAN ok = FALSE;
    MenuCreate(reinterpret_cast<unsigned char*>(const_cast<char*>(def.title)), &index, &ok);
    ASSERT_TRUE(ok) << def.title;
    for (const OptionDef& option : def.options) {
      MenuOption(index, reinterpret_cast<unsigned char*>(const_cast<char*>(option.text)),
                 option.hotKey, &ok);
      ASSERT_TRUE(ok) << def.title << ": " << option.text;
    }
  }
}

void MenuTest::BuildStandard() {
  Build({{"File",
          {{"Open", keycode::kF2}, {"Save", keycode::kF3}, {"---"}, {"Quit", keycode::kAltX}}},
         {"Edit", {{"Cut", keycode::kF5}, {"Copy", keycode::kF6}, {"Paste", keycode::kF7}}},
         {"Help", {{"About", keycode::kF1}}}});
}

MenuTest::Choice MenuTest::Do() {
  Choice choice;
  try {
    MenuDo(&choice.menu, &choice.option);
    choice.finished = true;
  } catch (const platform::host::MachineStopped&) {
    choice.finished = false;
  }
  return choice;
}

std::string MenuTest::Text(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(Cell(row, column + i).character);
  return text;
}

size_t MenuTest::LargestBlock() {
  size_t low = 0;
  size_t high = 65535;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    void* block = rt::Allocate(middle);
    if (block != nullptr) {
      rt::Free(block);
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}
