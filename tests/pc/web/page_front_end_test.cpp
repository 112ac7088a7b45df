// The page's front-end in a run: the page's keys reach the program (and keys without a BIOS code
// do not), the buttons work while a program computes without end, the browser gets its turns
// though its clock stands still, and the screen it is shown is the one --png draws.
#include "pc/web/page_front_end.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "pc/picture/screen_picture.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using Event = pc::PageLink::Event;
using EventKind = Event::Kind;

Event Key(const char* code, const char* key, bool shift = false, bool ctrl = false) {
  return {EventKind::kKey, code, key, shift, ctrl, false};
}

// A page whose events arrive one at each turn of the browser, after `quietTurns` turns, with a
// clock that moves only when the test moves it.
class TestPage : public pc::PageLink {
 public:
  Event NextEvent() override {
    if (turns_ < quietTurns || events.empty() || handedAt_ == turns_) return {};
    handedAt_ = turns_;
    Event e = events.front();
    events.pop_front();
    return e;
  }
  void Show(const pc::Image& screen) override {
    shown = screen;
    ++shows;
  }
  void Status(const std::string& line, bool isWaiting) override {
    diskettes = line;
    waiting = isWaiting;
  }
  void Sleep(int milliseconds) override {
    ++turns_;
    now += uint64_t(milliseconds) * clockRuns;
  }
  uint64_t Milliseconds() override { return now; }

  std::deque<Event> events;
  int quietTurns = 0;
  uint64_t now = 0;
  int clockRuns = 0;  // 0: the clock of a headless browser that never advances
  pc::Image shown;
  int shows = 0;
  std::string diskettes;
  bool waiting = false;

 private:
  int turns_ = 0;
  int handedAt_ = -1;
};

class PageFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "c");
    test_files::CopyPrograms(PC_TEST_PROGRAMS, dir_ / "c");
    std::string why;
    font_ = pc::ConsoleFont::Load(pc::kConsoleFontPath, &why);
    ASSERT_TRUE(font_) << why;
  }
  pc::RunResult Run(const std::string& program, std::vector<pc::DriveConfig> drives = {}) {
    pc::RunOptions options;
    options.program = "C:\\" + program;
    drives.push_back({'C', {dir_ / "c"}});
    options.drives = drives;
    options.standardOutput = [this](const std::string& s) { output_ += s; };
    pc::PageFrontEnd frontEnd(page_, *font_);
    pc::RunResult r = pc::Run(options, &frontEnd);
    turns_ = frontEnd.turns();
    return r;
  }
  const test_files::ScratchFolder scratch_{"page"};
  const fs::path dir_ = scratch_.path();
  std::optional<pc::ConsoleFont> font_;
  TestPage page_;
  std::string output_;
  uint64_t turns_ = 0;
};

TEST_F(PageFrontEndTest, KeysReachTheProgramAndKeysWithoutACodeDoNot) {
  page_.events = {Key("ShiftLeft", "Shift", true),
                  Key("KeyA", "A", true),
                  Key("F13", "F13"),
                  Key("ArrowUp", "ArrowUp", false, true),
                  Key("KeyE", "\xe2\x82\xac"),  // not in code page 437
                  Key("NumLock", "NumLock"),
                  Key("Numpad7", "7"),
                  Key("Escape", "Escape")};
  const pc::RunResult r = Run("KEYHEX.COM");
  EXPECT_EQ(r.status, 0) << r.error;
  // KEYHEX prints each word it reads (AH = 10h) until Esc.
  EXPECT_EQ(output_, "1E41 8DE0 4737 ");
  EXPECT_TRUE(page_.events.empty());
}

TEST_F(PageFrontEndTest, ThePointerOverTheScreenIsTheMouse) {
  auto mouse = [](pc::MouseReport::Kind kind, int row, int column) {
    Event e{EventKind::kMouse};
    e.mouse = {kind, pc::MouseButton::kLeft, row, column, 0};
    return e;
  };
  using M = pc::MouseReport::Kind;
  // A press and its release, a drag off the screen's corner (the page captures the pointer),
  // then Esc.
  page_.events = {mouse(M::kPress, 5, 11), mouse(M::kRelease, 5, 11), mouse(M::kMove, 2, 2),
                  mouse(M::kPress, 2, 2),  mouse(M::kMove, -3, 90),   mouse(M::kRelease, -3, 90),
                  Key("Escape", "Escape")};
  const pc::RunResult r = Run("MOUSE.COM");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(output_, "FFFF 0058,0028 0010,0010 ");
  EXPECT_TRUE(page_.events.empty());
}

TEST_F(PageFrontEndTest, StopEndsAProgramThatNeverWaitsThoughTheClockStandsStill) {
  page_.quietTurns = 5;
  page_.events = {{EventKind::kStop}};
  const pc::RunResult r = Run("LOOP.COM");
  EXPECT_EQ(r.status, pc::PageFrontEnd::kStoppedStatus) << r.error;
  EXPECT_GE(turns_, 5u);
  EXPECT_EQ(page_.now, 0u);
}

TEST_F(PageFrontEndTest, CtrlBreakReachesAProgramThatComputes) {
  // From the button and from Ctrl with the Pause key alike.
  for (const Event& e : {Event{EventKind::kCtrlBreak}, Key("Pause", "Cancel", false, true)}) {
    SCOPED_TRACE(e.key);
    page_.quietTurns = 3;
    page_.events = {e};
    const pc::RunResult r = Run("BREAK.COM");
    EXPECT_EQ(r.status, 7) << r.error;
  }
}

TEST_F(PageFrontEndTest, NextDisketteChangesTheDisketteShownUnderTheScreen) {
  fs::create_directories(dir_ / "first");
  fs::create_directories(dir_ / "second");
  page_.events = {{EventKind::kNextDiskette}};
  page_.quietTurns = 1;
  page_.events.push_back(Key("Escape", "Escape"));
  const pc::RunResult r = Run("KEYHEX.COM", {{'A', {dir_ / "first", dir_ / "second"}}});
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(page_.diskettes, "A: second   ");
  EXPECT_FALSE(page_.waiting);
}

TEST_F(PageFrontEndTest, TheScreenIsThePictureOfPngWithTheCursorInItsPhase) {
  struct Case {
    uint64_t now;
    bool cursorOn;
  };
  const Case cases[] = {
      {0, true},
      {pc::PageFrontEnd::kCursorPhase - 1, true},
      {pc::PageFrontEnd::kCursorPhase, false},
      {2 * pc::PageFrontEnd::kCursorPhase, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    page_.now = c.now;
    page_.events = {Key("Escape", "Escape")};
    const pc::RunResult r = Run("KEYHEX.COM");
    ASSERT_EQ(r.status, 0) << r.error;
    pc::ScreenView view = pc::ViewOf(*r.machine);
    ASSERT_TRUE(view.cursorShown);
    const pc::Image png = pc::DrawScreen(view, *font_);
    view.cursorShown = false;
    const pc::Image withoutCursor = pc::DrawScreen(view, *font_);
    ASSERT_NE(png.rgb, withoutCursor.rgb);
    EXPECT_EQ(page_.shown.rgb, c.cursorOn ? png.rgb : withoutCursor.rgb);
  }
}

TEST_F(PageFrontEndTest, BlinkingCellsGoInTheirPhase) {
  // Bright white on blue, blinking, in the first cell: drawn, then only its background.
  for (uint64_t now : {uint64_t(0), pc::PageFrontEnd::kBlinkPhase}) {
    SCOPED_TRACE(now);
    page_.now = now;
    page_.events = {Key("Escape", "Escape")};
    pc::RunResult r = Run("KEYHEX.COM");
    ASSERT_EQ(r.status, 0) << r.error;
    // The last picture is drawn at the end of the run; draw it again with the blinking cell.
    r.machine->Write8(0xB8000, 'X');
    r.machine->Write8(0xB8001, 0x9F);
    pc::PageFrontEnd again(page_, *font_);
    again.Finish(*r.machine, *r.dos, 0);
    pc::ScreenView view = pc::ViewOf(*r.machine);
    view.cursorShown = (now / pc::PageFrontEnd::kCursorPhase) % 2 == 0;
    if (now != 0) view.cells[0].character = ' ';
    EXPECT_EQ(page_.shown.rgb, pc::DrawScreen(view, *font_).rgb);
  }
}

}  // namespace
