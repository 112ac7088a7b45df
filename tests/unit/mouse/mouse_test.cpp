// The mouse module over a driver of the tests' own: finding the driver, the events polled from
// it in cells, keys and events in the order they came, and the pointer shown only while the
// library waits, over a screen that does not change meanwhile.
#include "lib/mouse/mouse.h"

#include <cstdio>
#include <string>
#include <vector>

#include "fake_mouse.h"
#include "layouts/memory.h"
#include "lib/keyboard/keyboard.h"
#include "lib/screen/screen.h"
#include "platform/host/host.h"
#include "screen_fixture.h"

namespace {

// One thing MouGetC gave: a key, or an event written "press 5 10", "release 0 79 ", "press 5 5
// twice", "drag 3 4", "wheel -2 at 5 5".
std::string Describe(int16_t key) {
  char text[64];
  if (key != kMouseKey) {
    std::snprintf(text, sizeof text, "key %d", key);
    return text;
  }
  const MouseEvent& e = MouEvent();
  const char* kinds[] = {"press", "release", "drag", "wheel"};
  const char* kind = kinds[static_cast<int>(e.kind)];
  if (e.kind == MouseKind::kWheel) {
    std::snprintf(text, sizeof text, "%s %d at %d %d", kind, e.steps, e.row, e.column);
  } else {
    std::snprintf(text, sizeof text, "%s %d %d", kind, e.row, e.column);
  }
  return std::string(text) + (e.twice ? " twice" : "");
}

class MouseTest : public ScreenTest {
 protected:
  void Begin(const FakeMouse& settings = {}) {
    Start(Adapter::kVga);
    kbd::state = {};
    mou::state = {};
    KbdInit();
    fake_.resetAnswer = settings.resetAnswer;
    fake_.wheel = settings.wheel;
    fake_.Attach(machine());
  }
  void TearDown() override {
    mou::state = {};
    kbd::state = {};
    ScreenTest::TearDown();
  }
  // Everything MouGetC gives until the script runs out; `draw` writes a cell after each, as
  // the library does between reads.
  std::vector<std::string> ReadAll(bool draw = false) {
    std::vector<std::string> got;
    try {
      for (int i = 0; i < 50; ++i) {
        got.push_back(Describe(MouGetC()));
        EXPECT_FALSE(mou::state.shown) << "the pointer left on after " << got.back();
        if (draw) {
          ScnPosition(static_cast<int16_t>(i % 25), 0);
          ScnOutC(static_cast<unsigned char>('A' + i % 26));
        }
      }
    } catch (const platform::host::MachineStopped&) {
    }
    machine().ClearStop();
    return got;
  }
  FakeMouse fake_;
};

TEST_F(MouseTest, FindsADriverOnlyWhereOneAnswers) {
  struct Case {
    const char* what;
    int vector;  // 0 the fake's, 1 null, 2 a bare IRET
    uint16_t resetAnswer;
    bool wheel;
    bool present, hasWheel;
    bool called;  // INT 33h issued at all
  } cases[] = {
      {"a driver with the wheel", 0, 0xFFFF, true, true, true, true},
      {"a driver without it", 0, 0xFFFF, false, true, false, true},
      {"a driver that answers no mouse", 0, 0x0000, true, false, false, true},
      {"a null vector is never called", 1, 0xFFFF, true, false, false, false},
      {"a vector at a bare IRET is never called", 2, 0xFFFF, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMouse settings;
    settings.resetAnswer = c.resetAnswer;
    settings.wheel = c.wheel;
    Begin(settings);
    if (c.vector == 1) machine().SetVector(0x33, {0, 0});
    if (c.vector == 2) {
      machine().Write8(pc::Machine::Linear(0x0050, 0x0100), 0xCF);
      machine().SetVector(0x33, {0x0050, 0x0100});
    }
    ForgetCalls();
    EXPECT_EQ(MouInit(), c.present ? TRUE : FALSE);
    EXPECT_EQ(MouPresent(), c.present ? TRUE : FALSE);
    EXPECT_EQ(mou::state.wheel, c.hasWheel ? TRUE : FALSE);
    EXPECT_EQ(!fake_.functions.empty(), c.called);
    EXPECT_EQ(Interrupts(0x33).empty(), !c.called);
    // Without a driver the keys come as KbdGetC gives them, mouse actions and all.
    if (!c.present) {
      fake_.functions.clear();
      fake_.Script("a<click 3 3>b<wheel 2 1 1><enter>");
      EXPECT_EQ(ReadAll(), (std::vector<std::string>{"key 97", "key 98", "key 13"}));
      EXPECT_TRUE(fake_.functions.empty());
    }
  }
}

TEST_F(MouseTest, EventsInCellsAndInTheOrderTheyCame) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::string> got;
  } cases[] = {
      {"a click", "<click 5 10>", {"press 5 10", "release 5 10"}},
      {"keys and clicks keep their order",
       "a<click 1 2>b",
       {"key 97", "press 1 2", "release 1 2", "key 98"}},
      {"the corner cells",
       "<click 0 0><click 0 79><click 24 0><click 24 79>",
       {"press 0 0", "release 0 0", "press 0 79", "release 0 79", "press 24 0", "release 24 0",
        "press 24 79", "release 24 79"}},
      {"a drag along the bar and a release below it",
       "<press L 0 3><move 0 9><move 0 9><move 0 15><release L 4 15>",
       {"press 0 3", "drag 0 9", "drag 0 15", "release 4 15"}},
      {"a move with the button up is no event", "<move 3 3><move 4 4>x", {"key 120"}},
      {"a press off the screen drops its drags and its release too",
       "<pixel-click 700 8><press L 3 3><move 3 4><pixel-click 8 300><move 5 5>z",
       {"press 3 3", "drag 3 4", "key 122"}},
      {"the wheel, at the pointer",
       "<wheel -2 5 6><wheel 3 7 8>",
       {"wheel -2 at 5 6", "wheel 3 at 7 8"}},
      {"a second press on the cell soon after is a double click",
       "<click 5 5><click 5 5><click 5 5>",
       {"press 5 5", "release 5 5", "press 5 5 twice", "release 5 5", "press 5 5", "release 5 5"}},
      {"on another cell it is not",
       "<click 5 5><click 5 6>",
       {"press 5 5", "release 5 5", "press 5 6", "release 5 6"}},
      {"nine ticks later it still is",
       "<click 5 5><later 9><click 5 5>",
       {"press 5 5", "release 5 5", "press 5 5 twice", "release 5 5"}},
      {"ten ticks later it is not",
       "<click 5 5><later 10><click 5 5>",
       {"press 5 5", "release 5 5", "press 5 5", "release 5 5"}},
      // 639 and 199 are the last pixels of column 79 and row 24; one past is off the screen.
      {"positions off the screen are dropped, the last cell is not",
       "<pixel-click 640 8><pixel-click 8 200><pixel-click -8 8><pixel-click 8 -1>"
       "<pixel-click 639 199>z",
       {"press 24 79", "release 24 79", "key 122"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    ASSERT_TRUE(MouInit());
    fake_.Script(c.script);
    EXPECT_EQ(ReadAll(), c.got);
  }
}

TEST_F(MouseTest, TheWheelOfADriverWithoutOneIsNotRead) {
  FakeMouse settings;
  settings.wheel = false;
  Begin(settings);
  ASSERT_TRUE(MouInit());
  fake_.Script("<wheel -2 5 6>a");
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"key 97"}));
}

TEST_F(MouseTest, AnEventPutBackComesFirst) {
  Begin();
  ASSERT_TRUE(MouInit());
  fake_.Script("<click 2 3>a");
  ASSERT_EQ(MouGetC(), kMouseKey);
  MouUnget();
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"press 2 3", "release 2 3", "key 97"}));
}

TEST_F(MouseTest, ThePointerShowsOnlyWhileWaitingOnceTheMouseWasUsed) {
  Begin();
  ASSERT_TRUE(MouInit());
  // The keyboard alone: never a pointer.
  fake_.Script("abc");
  ReadAll(true);
  EXPECT_EQ(fake_.Calls(0x01), 0);
  EXPECT_EQ(fake_.shownAtWait, (std::vector<bool>{false, false, false}));

  // From the first move on it shows at every wait, and is off whenever the library draws.
  fake_.shownAtWait.clear();
  fake_.Script("a<move 3 3>bc<click 4 4>d");
  ReadAll(true);
  EXPECT_EQ(fake_.shownAtWait, (std::vector<bool>{false, false, true, true, true, true, true}));
  EXPECT_EQ(fake_.changedWhileShown, 0);
  // The script ran out at a wait, with the pointer on.
  EXPECT_EQ(fake_.showLevel, 0);
  MouTerm();
  EXPECT_EQ(fake_.showLevel, -1);
}

TEST_F(MouseTest, ShowAndHideAreCountedOnceAndTermTakesThePointerOff) {
  Begin();
  ASSERT_TRUE(MouInit());
  MouShow();  // not used yet: nothing
  EXPECT_EQ(fake_.Calls(0x01), 0);
  fake_.Script("<move 1 1>");
  ReadAll();
  MouShow();
  MouShow();
  EXPECT_EQ(fake_.showLevel, 0);
  MouTerm();
  EXPECT_EQ(fake_.showLevel, -1);
  EXPECT_EQ(MouPresent(), FALSE);
  MouHide();
  EXPECT_EQ(fake_.showLevel, -1);
}

}  // namespace
