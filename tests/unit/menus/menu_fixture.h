// The menus on a fresh virtual PC: screen, keyboard, windows and menus started on an adapter,
// menus built from a table, keys typed through QueueKeys/QueueScript, and the screen as it was
// at each wait for a key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_mouse.h"
#include "lib/menus/internal.h"
#include "screen_fixture.h"

struct OptionDef {
  const char* text;
  int16_t hotKey = 0;
};

struct MenuDef {
  const char* title;
  std::vector<OptionDef> options;
};

// The screen and the cursor flag when the program waited for a key.
struct Wait {
  std::array<uint8_t, 4000> cells;
  bool cursorOn;
  std::string Text(int row, int column, int length) const;
  uint8_t Attribute(int row, int column) const;
};

// What a menu look draws with on an adapter.
struct Look {
  Adapter adapter;
  const char* name;
  uint8_t bar;        // the bar and the titles
  uint8_t box;        // the box and the options not highlighted
  uint8_t highlight;  // the highlighted option
  uint8_t afterEnd;   // AttributeMask after MenuEnd
  bool corners;       // the title of a dropped box has corners
};
// VGA and CGA, then a monochrome adapter and a VGA driving a monochrome display.
extern const Look kLooks[4];
std::string LookName(const testing::TestParamInfo<Look>& info);
void PrintTo(const Look& look, std::ostream* os);

class MenuTest : public ScreenTest {
 protected:
  void TearDown() override;

  // Boots `adapter` with a fresh heap and starts the screen, keyboard, windows and menus.
  void Begin(Adapter adapter);
  // MenuCreate and MenuOption for every menu of the table, all of which must succeed.
  void Build(const std::vector<MenuDef>& menus);
  // The three menus most tests use: File (Open F2, Save F3, a separator, Quit Alt-X), Edit (Cut
  // F5, Copy F6, Paste F7) and Help (About F1).
  void BuildStandard();
  // The mouse of `mouse` between the keyboard and the keys queued, with MouInit done; the
  // screen is still recorded at every wait.
  void UseMouse(FakeMouse& mouse);

  // MenuDo with the keys queued so far. `finished` is false when it asked for a key after the
  // last one.
  struct Choice {
    int16_t menu = -99;
    int16_t option = -99;
    bool finished = false;
  };
  Choice Do();
  // The screen at each wait for a key since Begin (one per key delivered, and the last one that
  // found no key).
  const std::vector<Wait>& Waits() const { return waits_; }

  // The current screen.
  std::string Text(int row, int column, int length) const;
  uint8_t Attribute(int row, int column) const { return Cell(row, column).attribute; }

  // The largest block the heap can give now.
  static size_t LargestBlock();

 private:
  struct Recorder : pc::KeyFeed {
    pc::KeyFeed* inner = nullptr;
    std::vector<Wait>* waits = nullptr;
    bool OnWait(pc::Machine& machine, bool blocking) override;
  };
  Recorder recorder_;
  std::vector<Wait> waits_;
};

// A MenuTest run once per look.
class MenuLookTest : public MenuTest, public testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Begin(GetParam().adapter);
  }
  void TearDown() override {
    // The CGA must never have been touched outside a retrace.
    if (machineReady_) {
      EXPECT_EQ(SnowCount(), 0u);
    }
    MenuTest::TearDown();
  }
};
