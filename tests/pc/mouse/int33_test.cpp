// INT 33h as hand-assembled programs call it, with good and bad input: reset, the pointer and
// its show counter, positions and ranges, buttons and their counts, motion, the wheel, the event
// handler, and the key script's mouse tokens as the program polls for them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "call_program.h"
#include "layouts/flags.h"
#include "pc/mouse/mouse_driver.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

using call_program::After;
using call_program::Program;
using Kind = pc::MouseReport::Kind;
using pc::MouseButton;

constexpr uint16_t kHandlerSegment = 0x3000;

class Int33Test : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return VirtualPcOptions::BiosOnly(); }

  // Runs one program of INT 33h calls and gives each call's registers.
  std::vector<After> Calls(std::initializer_list<std::array<uint16_t, 4>> calls) {
    Program p(0x33);
    for (const auto& c : calls) p.Call(c[0], c[1], c[2], c[3]);
    call_program::Run(machine(), p);
    EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
    std::vector<After> out;
    for (size_t i = 0; i < calls.size(); ++i)
      out.push_back(call_program::Result(machine(), int(i)));
    return out;
  }
  After Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Calls({{ax, bx, cx, dx}})[0];
  }
  void Report(Kind kind, int row, int column, MouseButton b = MouseButton::kLeft, int wheel = 0) {
    machine().find<pc::MouseDriver>()->Report({kind, b, row, column, wheel});
  }
  uint16_t Word(int row, int column) {
    return machine().Read16(pc::Machine::Linear(0xB800, uint16_t(2 * (row * 80 + column))));
  }
  void SetWord(int row, int column, uint16_t w) {
    machine().Write16(pc::Machine::Linear(0xB800, uint16_t(2 * (row * 80 + column))), w);
  }
};

TEST_F(Int33Test, ResetGivesTheStatusAndPutsEverythingBack) {
  const After first = Call(0x0000);
  EXPECT_EQ(first.ax, 0xFFFF);
  EXPECT_EQ(first.bx, 3);
  // Moved, ranged, shown and given masks; a reset undoes it all: the pointer hides, the
  // position is the screen's middle (320, 100 in multiples of 8), the ranges the whole screen.
  const uint16_t under = Word(6, 6);
  Calls({{0x0007, 0, 8, 96}, {0x0004, 0, 50, 50}, {0x000A, 0, 0, 0x0F18}, {0x0001}});
  EXPECT_EQ(Word(6, 6), 0x0F18);
  const uint16_t corner = Word(24, 79);
  auto r = Calls({{0x0000}, {0x0003}, {0x0004, 0, 700, 700}, {0x0003}, {0x0001}});
  EXPECT_EQ(Word(6, 6), under);
  EXPECT_EQ(r[1].cx, 320);
  EXPECT_EQ(r[1].dx, 96);
  EXPECT_EQ(r[3].cx, 632);
  EXPECT_EQ(r[3].dx, 192);
  EXPECT_EQ(Word(24, 79), ((corner & 0x77FF) ^ 0x7700)) << "the default masks";
}

TEST_F(Int33Test, PositionsClampToTheRangesAndComeInCells) {
  struct Case {
    int16_t x, y;
    uint16_t reportedX, reportedY;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {7, 7, 0, 0},
      {8, 8, 8, 8},
      {639, 199, 632, 192},
      {640, 200, 632, 192},
      {-1, -1, 0, 0},
      {-32768, 32767, 0, 192},
      {320, 100, 320, 96},
  };
  Call(0x0000);
  for (const auto& c : cases) {
    auto r = Calls({{0x0004, 0, uint16_t(c.x), uint16_t(c.y)}, {0x0003}});
    EXPECT_EQ(r[1].cx, c.reportedX) << c.x;
    EXPECT_EQ(r[1].dx, c.reportedY) << c.y;
  }
  // A range given backwards is taken the right way round, and moves the pointer into it.
  auto r = Calls({{0x0004, 0, 600, 150}, {0x0007, 0, 320, 160}, {0x0008, 0, 16, 8}, {0x0003}});
  EXPECT_EQ(r[3].cx, 320);
  EXPECT_EQ(r[3].dx, 16);
  r = Calls({{0x0004, 0, 0, 0}, {0x0003}});
  EXPECT_EQ(r[1].cx, 160);
  EXPECT_EQ(r[1].dx, 8);
}

TEST_F(Int33Test, ReportedCellsBecomePixelsAndClampAtTheEdges) {
  struct Case {
    int row, column;
    uint16_t x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0},       {24, 79, 632, 192}, {25, 80, 632, 192},
      {24, 78, 624, 192}, {23, 79, 632, 184}, {999, 999, 632, 192},
  };
  Call(0x0000);
  for (const auto& c : cases) {
    Report(Kind::kMove, c.row, c.column);
    const After r = Call(0x0003);
    EXPECT_EQ(r.cx, c.x) << c.row << "," << c.column;
    EXPECT_EQ(r.dx, c.y) << c.row << "," << c.column;
  }
  // Within a range the program set, the pointer stays in it.
  Calls({{0x0007, 0, 80, 159}, {0x0008, 0, 40, 79}});
  Report(Kind::kMove, 0, 0);
  const After r = Call(0x0003);
  EXPECT_EQ(r.cx, 80);
  EXPECT_EQ(r.dx, 40);
}

TEST_F(Int33Test, TheShowCounterDecidesWhetherThePointerIsDrawn) {
  SetWord(12, 40, 0x0741);
  Call(0x0000);
  Call(0x0001);
  EXPECT_EQ(Word(12, 40), 0x7041);
  Call(0x0001);  // shown already: the counter stays at 0, so one hide hides
  Call(0x0002);
  EXPECT_EQ(Word(12, 40), 0x0741);
  Calls({{0x0002}, {0x0001}, {0x0001}});  // -2, -1, 0
  EXPECT_EQ(Word(12, 40), 0x7041);
  Calls({{0x0002}, {0x0002}, {0x0001}});  // -1, -2, -1: still hidden
  EXPECT_EQ(Word(12, 40), 0x0741);
}

TEST_F(Int33Test, ThePointerMovesAndPutsBackTheCellsItLeaves) {
  for (int c = 0; c < 80; ++c) SetWord(0, c, uint16_t(0x1E00 | ('a' + c % 26)));
  Calls({{0x0000}, {0x0004, 0, 0, 0}, {0x0001}});
  EXPECT_EQ(Word(0, 0), 0x6161);  // 1Eh & 77h ^ 77h = 61h
  for (int c = 1; c <= 79; ++c) {
    Report(Kind::kMove, 0, c);
    EXPECT_EQ(Word(0, c - 1), uint16_t(0x1E00 | ('a' + (c - 1) % 26))) << c;
    EXPECT_EQ(Word(0, c) >> 8, 0x61) << c;
  }
  Report(Kind::kMove, 0, 80);  // past the edge: stays on column 79
  EXPECT_EQ(Word(0, 79) >> 8, 0x61);
  Call(0x0002);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Word(0, c), uint16_t(0x1E00 | ('a' + c % 26))) << c;
}

TEST_F(Int33Test, WhatTheProgramWroteUnderThePointerStaysWhenItHides) {
  struct Case {
    const char* what;
    uint16_t written;  // over the pointer's cell (the low byte only when characterOnly)
    bool characterOnly;
    uint16_t after;
  };
  const Case cases[] = {
      {"a whole cell", 0x1F5A, false, 0x1F5A},
      {"the character only", 0x005A, true, 0x075A},
  };
  for (const auto& c : cases) {
    SetWord(5, 5, 0x0741);
    Calls({{0x0000}, {0x0004, 0, 40, 40}, {0x0001}});
    ASSERT_EQ(Word(5, 5), 0x7041);
    // The program writes over the pointer, as one that draws without hiding it does.
    Program p(0x33);
    const uint16_t offset = 2 * (5 * 80 + 5);
    p.Emit({0xB8, 0x00, 0xB8, 0x8E, 0xC0});  // mov ax, B800h; mov es, ax
    if (c.characterOnly) {
      p.Emit({0x26, 0xC6, 0x06, uint8_t(offset), uint8_t(offset >> 8), uint8_t(c.written)});
    } else {
      p.Emit({0x26, 0xC7, 0x06, uint8_t(offset), uint8_t(offset >> 8), uint8_t(c.written),
              uint8_t(c.written >> 8)});  // mov word [es:offset], written
    }
    p.Call(0x0002);
    call_program::Run(machine(), p);
    EXPECT_EQ(Word(5, 5), c.after) << c.what;
    // Shown again and hidden again, the cell is still the program's.
    Calls({{0x0001}, {0x0002}});
    EXPECT_EQ(Word(5, 5), c.after) << c.what;
  }
}

TEST_F(Int33Test, TheTextCursorMasks) {
  SetWord(12, 40, 0x1741);
  Call(0x0000);
  struct Case {
    uint16_t bx, screen, cursor, drawn;
  };
  const Case cases[] = {
      {0, 0x77FF, 0x7700, 0x6041},  // the default: attribute inverted
      {0, 0x0000, 0x0F18, 0x0F18},  // an arrow of its own
      {0, 0xFFFF, 0x0000, 0x1741},  // invisible
      {0, 0xFF00, 0x00DB, 0x17DB},  // a block in the cell's colours
      {1, 0x0006, 0x0007, 0x1741},  // the hardware cursor: no cell drawn
  };
  for (const auto& c : cases) {
    Calls({{0x000A, c.bx, c.screen, c.cursor}, {0x0001}});
    EXPECT_EQ(Word(12, 40), c.drawn) << std::hex << c.screen << " " << c.cursor;
    Call(0x0002);
    EXPECT_EQ(Word(12, 40), 0x1741);
  }
  // A change of the masks while the pointer shows redraws it at once.
  Calls({{0x000A, 0, 0x77FF, 0x7700}, {0x0001}, {0x000A, 0, 0, 0x0F18}});
  EXPECT_EQ(Word(12, 40), 0x0F18);
}

TEST_F(Int33Test, ButtonsAndTheirPressAndReleaseCounts) {
  Call(0x0000);
  Report(Kind::kPress, 2, 3);
  Report(Kind::kPress, 2, 3);  // a press while held is no new press
  Report(Kind::kRelease, 2, 3);
  Report(Kind::kRelease, 2, 3);
  Report(Kind::kPress, 4, 5);
  Report(Kind::kPress, 6, 7, MouseButton::kRight);
  Report(Kind::kPress, 6, 7, MouseButton::kMiddle);
  auto r = Calls({{0x0003},
                  {0x0005, 0},
                  {0x0005, 0},
                  {0x0006, 0},
                  {0x0005, 1},
                  {0x0006, 1},
                  {0x0005, 2},
                  {0x0005, 3},
                  {0x0006, 0xFFFF}});
  EXPECT_EQ(r[0].bx, 7);  // left, right and middle down
  EXPECT_EQ(r[1].ax, 7);
  EXPECT_EQ(r[1].bx, 2);
  EXPECT_EQ(r[1].cx, 40);  // the last press: row 4, column 5
  EXPECT_EQ(r[1].dx, 32);
  EXPECT_EQ(r[2].bx, 0);  // read: the count starts again
  EXPECT_EQ(r[2].cx, 40);
  EXPECT_EQ(r[3].bx, 1);
  EXPECT_EQ(r[3].cx, 24);
  EXPECT_EQ(r[3].dx, 16);
  EXPECT_EQ(r[4].bx, 1);
  EXPECT_EQ(r[4].cx, 56);
  EXPECT_EQ(r[5].bx, 0);
  EXPECT_EQ(r[6].bx, 1);
  // No such button: nothing counted, nowhere.
  for (const After& bad : {r[7], r[8]}) {
    EXPECT_EQ(bad.bx, 0);
    EXPECT_EQ(bad.cx, 0);
    EXPECT_EQ(bad.dx, 0);
  }
  // A reset forgets the counts.
  r = Calls({{0x0000}, {0x0005, 0}});
  EXPECT_EQ(r[1].bx, 0);
}

TEST_F(Int33Test, MotionCountersInMickeys) {
  Call(0x0000);  // at 320, 100
  Report(Kind::kMove, 0, 0);
  Report(Kind::kMove, 1, 1);
  auto r = Calls({{0x000B}, {0x000B}});
  // 8 mickeys per 8 pixels across, 16 per 8 down: (-312, -92) pixels.
  EXPECT_EQ(int16_t(r[0].cx), -312);
  EXPECT_EQ(int16_t(r[0].dx), -184);
  EXPECT_EQ(r[1].cx, 0);
  EXPECT_EQ(r[1].dx, 0);
}

TEST_F(Int33Test, TheWheelOnlyForProgramsThatAskForIt) {
  Call(0x0000);
  Report(Kind::kWheel, 3, 3, MouseButton::kLeft, 2);
  EXPECT_EQ(Call(0x0003).bx, 0);
  const After wheel = Call(0x0011);
  EXPECT_EQ(wheel.ax, 0x574D);
  EXPECT_EQ(wheel.cx & 1, 1);
  Report(Kind::kWheel, 3, 3, MouseButton::kLeft, -3);
  Report(Kind::kWheel, 3, 3, MouseButton::kLeft, 1);
  auto r = Calls({{0x0003}, {0x0003}});
  EXPECT_EQ(r[0].bx, 0xFE00);  // -2, up
  EXPECT_EQ(r[1].bx, 0);
  Report(Kind::kWheel, 4, 5, MouseButton::kLeft, 5);
  r = Calls({{0x0005, 0xFFFF}, {0x0003}});
  EXPECT_EQ(r[0].bx, 5);
  EXPECT_EQ(r[0].cx, 40);
  EXPECT_EQ(r[0].dx, 32);
  EXPECT_EQ(r[1].bx, 0);
  // A reset turns the wheel off again.
  Call(0x0000);
  Report(Kind::kWheel, 3, 3, MouseButton::kLeft, 4);
  EXPECT_EQ(Call(0x0003).bx, 0);
}

TEST_F(Int33Test, TheVersionAndAnUnknownFunction) {
  const After version = Call(0x0024);
  EXPECT_EQ(version.bx, 0x0820);
  EXPECT_EQ(version.cx, 0x0204);  // serial, IRQ 4
  const After unknown = Call(0x00FE, 0x1111, 0x2222, 0x3333);
  EXPECT_EQ(unknown.ax, 0x00FE);
  EXPECT_EQ(unknown.bx, 0x1111);
  EXPECT_EQ(unknown.cx, 0x2222);
  EXPECT_EQ(unknown.dx, 0x3333);
}

// A handler that logs AX, BX, CX, DX, SI, DI and DS of each call at 3000:0200 on, and the
// deepest it was entered at 3000:0104, with interrupts enabled for a while inside.
class HandlerTest : public Int33Test {
 protected:
  void SetUp() override {
    Int33Test::SetUp();
    const uint8_t handler[] = {
        0x2E, 0x8B, 0x2E, 0x00, 0x01,        // mov bp, [cs:100h]
        0x2E, 0x89, 0x46, 0x00,              // mov [cs:bp], ax
        0x2E, 0x89, 0x5E, 0x02,              // bx
        0x2E, 0x89, 0x4E, 0x04,              // cx
        0x2E, 0x89, 0x56, 0x06,              // dx
        0x2E, 0x89, 0x76, 0x08,              // si
        0x2E, 0x89, 0x7E, 0x0A,              // di
        0x2E, 0x8C, 0x5E, 0x0C,              // ds
        0x2E, 0x83, 0x06, 0x00, 0x01, 0x0E,  // add word [cs:100h], 14
        0x2E, 0xFF, 0x06, 0x02, 0x01,        // inc word [cs:102h]
        0x2E, 0xA1, 0x02, 0x01,              // mov ax, [cs:102h]
        0x2E, 0x3B, 0x06, 0x04, 0x01,        // cmp ax, [cs:104h]
        0x76, 0x04,                          // jbe +4
        0x2E, 0xA3, 0x04, 0x01,              // mov [cs:104h], ax
        0xFB, 0xB9, 0x32, 0x00, 0xE2, 0xFE,  // sti; mov cx, 50; loop $
        0xFA,                                // cli
        0x2E, 0xFF, 0x0E, 0x02, 0x01,        // dec word [cs:102h]
        0xCB,                                // retf
    };
    machine().WriteBlock(pc::Machine::Linear(kHandlerSegment, 0), handler, sizeof handler);
    machine().Write16(pc::Machine::Linear(kHandlerSegment, 0x100), 0x200);
    Call(0x0000);
  }
  void Install(uint16_t mask) {
    Program p(0x33);
    p.Call(0x000C, 0, mask, 0, kHandlerSegment);
    call_program::Run(machine(), p);
  }
  // Lets the CPU take interrupts for a while, as a program does between its calls.
  void Idle() {
    Program p(0x33);
    p.Emit({0xFB, 0xB9, 0xE8, 0x03, 0xE2, 0xFE, 0xFA});  // sti; mov cx, 1000; loop $; cli
    call_program::Run(machine(), p);
    EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
  }
  int HandlerCalls() {
    return (machine().Read16(pc::Machine::Linear(kHandlerSegment, 0x100)) - 0x200) / 14;
  }
  uint16_t Logged(int call, int reg) {
    return machine().Read16(
        pc::Machine::Linear(kHandlerSegment, uint16_t(0x200 + call * 14 + reg * 2)));
  }
  uint16_t Deepest() { return machine().Read16(pc::Machine::Linear(kHandlerSegment, 0x104)); }
};

TEST_F(HandlerTest, CalledWithTheEventsOfItsMask) {
  Install(0x001F);  // moves, left and right presses and releases
  Report(Kind::kPress, 1, 2);
  Report(Kind::kMove, 1, 2);                         // no move: the position is the same
  Report(Kind::kPress, 1, 2, MouseButton::kMiddle);  // not in the mask
  Report(Kind::kRelease, 3, 4);
  EXPECT_EQ(HandlerCalls(), 0) << "called before the CPU took the interrupt";
  Idle();
  ASSERT_EQ(HandlerCalls(), 2);
  const uint16_t first[] = {0x0003, 0x0001, 16, 8, uint16_t(16 - 320), uint16_t(2 * (8 - 100)),
                            0xF000};
  for (int reg = 0; reg < 7; ++reg) EXPECT_EQ(Logged(0, reg), first[reg]) << "register " << reg;
  EXPECT_EQ(Logged(1, 0), 0x0005);  // moved and left released
  EXPECT_EQ(Logged(1, 1), 0x0004);  // the middle button still down
  EXPECT_EQ(Logged(1, 2), 32);
  EXPECT_EQ(Logged(1, 3), 24);
  EXPECT_EQ(Deepest(), 1);
}

TEST_F(HandlerTest, NeverEnteredInsideItself) {
  Install(0x0001);
  for (int c = 0; c < 5; ++c) Report(Kind::kMove, 0, c);
  Idle();
  EXPECT_EQ(HandlerCalls(), 5);
  EXPECT_EQ(Deepest(), 1);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(Logged(c, 2), 8 * c);
}

TEST_F(HandlerTest, TheWheelInBh) {
  Call(0x0011);
  Install(0x0080);
  Report(Kind::kWheel, 0, 0, MouseButton::kLeft, -2);
  Idle();
  ASSERT_EQ(HandlerCalls(), 1);
  EXPECT_EQ(Logged(0, 0), 0x0081);
  EXPECT_EQ(Logged(0, 1), 0xFE00);
}

TEST_F(HandlerTest, GoneAfterAResetOrAnEmptyMask) {
  Install(0x0001);
  Report(Kind::kMove, 0, 0);
  Call(0x0000);  // the event waiting goes with the handler
  Report(Kind::kMove, 5, 5);
  Idle();
  EXPECT_EQ(HandlerCalls(), 0);
  Install(0x0000);
  Report(Kind::kMove, 7, 7);
  Idle();
  EXPECT_EQ(HandlerCalls(), 0);
}

// The key script's tokens arrive as a program polling the mouse waits for them: the press of a
// click at one wait, its release at the next.
TEST_F(Int33Test, APollingProgramSeesAClickOfTheScript) {
  QueueScript("<click 5 6>");
  Call(0x0000);
  Program p(0x33);
  const std::initializer_list<uint8_t> poll = {0xB8, 0x03, 0x00, 0xCD, 0x33, 0xF6, 0xC3, 0x01};
  p.Emit(poll);
  p.Emit({0x74, 0xF6});                                      // jz back: until pressed
  p.Emit({0x89, 0x0E, 0x00, 0x01, 0x89, 0x16, 0x02, 0x01});  // keep CX, DX at 2000:0100
  p.Emit(poll);
  p.Emit({0x75, 0xF6});  // jnz back: until released
  call_program::Run(machine(), p);
  ASSERT_FALSE(machine().stopped()) << machine().stopMessage();
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(call_program::kResults, 0x100)), 48);
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(call_program::kResults, 0x102)), 40);
  EXPECT_EQ(KeysLeft(), 0u);
  // With the script used up, a program that polls on ends as one waiting for a key does.
  call_program::Run(machine(), p);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kOutOfKeys);
}

class NoMouseTest : public Int33Test {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions o = VirtualPcOptions::BiosOnly();
    o.mouse = false;
    return o;
  }
};

TEST_F(NoMouseTest, Int33hAnswersNothing) {
  EXPECT_EQ(machine().find<pc::MouseDriver>(), nullptr);
  SetWord(12, 40, 0x0741);
  auto r = Calls({{0x0000, 0x1111}, {0x0001}, {0x0003, 0x2222, 0x3333, 0x4444}, {0x0024, 0x5555}});
  EXPECT_EQ(r[0].ax, 0);
  EXPECT_EQ(r[0].bx, 0x1111);
  EXPECT_EQ(Word(12, 40), 0x0741);
  EXPECT_EQ(r[2].bx, 0x2222);
  EXPECT_EQ(r[2].cx, 0x3333);
  EXPECT_EQ(r[2].dx, 0x4444);
  EXPECT_EQ(r[3].bx, 0x5555);
  // The script's mouse tokens go nowhere, and cost nothing.
  QueueScript("<click 1 1>a");
  platform::Registers read{};
  platform::Interrupt(0x16, read);
  EXPECT_EQ(read.ax, 0x1E61) << "the key after them";
}

}  // namespace
