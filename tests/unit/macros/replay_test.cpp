// Replaying: the keys handed out, chains from a replay's last key and their bound, the command
// key and the command style after a replay, style queries.
#include <string>
#include <vector>

#include "lib/menus/menus.h"
#include "lib/sheets/sheets.h"
#include "macro_fixture.h"

namespace {

using ReplayTest = MacroTest;

TEST_F(ReplayTest, AMacroOfSmallAReplaysForCapitalAToo) {
  Define('a', {'x', 'y'});
  Type("Aa");
  EXPECT_EQ(Read(4), (std::vector<int16_t>{'x', 'y', 'x', 'y'}));
  // And a capital name finds the small one.
  std::string capital = "A";
  KbdDeleteRecord(Text(capital));
  EXPECT_TRUE(Names().empty());
}

TEST_F(ReplayTest, KeysThatShareANameShareTheMacro) {
  // Del is 127 (Ctrl Backspace, keypad Delete under the control set) and 211.
  Define(127, {'d'});
  Type("<del><ctrl-backspace>");
  KbdSetCursor();
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'d', 'd'}));
  KbdResetCursor();
}

TEST_F(ReplayTest, AReplayAsksTheBiosForNothing) {
  Define(kF2, {'a', 'b', 'c'});
  Type("<f2>");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  ForgetCalls();
  EXPECT_TRUE(KbdReady());
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'b', 'c'}));
  EXPECT_TRUE(VideoCalls(0).empty());
  for (const Call& call : Calls()) EXPECT_NE(call.number, 0x16);
}

TEST_F(ReplayTest, ALastKeyWithAMacroGoesOnIntoThatMacro) {
  Define(kF2, {'a', kF3});
  Define(kF3, {'b', 'c'});
  Type("<f2>.");
  EXPECT_EQ(Read(4), (std::vector<int16_t>{'a', 'b', 'c', '.'}));
}

TEST_F(ReplayTest, AltEqualsAsTheLastKeyOpensTheRecordingDialogue) {
  Define(kF2, {'a', kKeyAltEquals});
  Type("<f2><f3>q<alt-->.");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', 'q', '.'}));
  EXPECT_EQ(KeysOf("F3"), (std::vector<int16_t>{'q'}));
}

// Chains begun from last keys are bounded: past 16 of them the last key is returned as typed.
TEST_F(ReplayTest, AMacroEndingInItsOwnKeyStopsAfterSixteenChainedReplays) {
  Define(kF2, {'x', kF2});
  Type("<f2>.");
  const std::vector<int16_t> keys = Read(19);
  EXPECT_EQ(std::vector<int16_t>(keys.begin(), keys.begin() + 17), std::vector<int16_t>(17, 'x'));
  EXPECT_EQ(keys[17], kF2);
  EXPECT_EQ(keys[18], '.');
  // The next key from the keyboard starts a fresh chain.
  Type("<f2>");
  EXPECT_EQ(Read(18).back(), kF2);
}

TEST_F(ReplayTest, AOneKeyMacroOfItsOwnKeyReturnsThatKey) {
  Define(kF2, {kF2});
  Type("<f2>.");
  EXPECT_EQ(Read(2), (std::vector<int16_t>{kF2, '.'}));
}

TEST_F(ReplayTest, ACycleOfMacrosEnds) {
  Define(kF2, {'a', kF3});
  Define(kF3, {'b', kF2});
  Type("<f2>.");
  const std::vector<int16_t> keys = Read(19);
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(keys[i], i % 2 == 0 ? 'a' : 'b') << i;
  EXPECT_EQ(keys[17], kF3) << "the last key of the 17th replay (F2's), as typed";
  EXPECT_EQ(keys[18], '.');
}

// Only replays begun count towards the bound: a look-up of a last key without a macro begins
// none. An application that replays a two-level chain by name, round after round, gets the
// chain every round, past the bound's sixteen too: each of its replays begins a chain.
TEST_F(ReplayTest, ReplaysByNameInALoopGiveTheirChainEveryRound) {
  Define(kF2, {'a', kF3});
  Define(kF3, {'z'});
  std::string name = "F2";
  for (int round = 1; round <= 20; ++round) {
    KbdReplay(Text(name));
    EXPECT_EQ(Read(2), (std::vector<int16_t>{'a', 'z'})) << "round " << round;
  }
  // Typed keys begin chains as before, and the last key of a macro without one is returned.
  Type("<f2><f3>");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', 'z', 'z'}));
}

TEST_F(ReplayTest, AChainOfSixteenRunsWholeAndTheSeventeenthIsNotBegun) {
  // Macro i types the letter 'a' + i and ends in the key of macro i + 1: F1 to F10, then Shift
  // F1 to Shift F8.
  std::vector<int16_t> keys;
  for (int16_t k = 187; k <= 196; ++k) keys.push_back(k);
  for (int16_t k = 212; k <= 219; ++k) keys.push_back(k);
  ASSERT_EQ(keys.size(), 18u);
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    Define(keys[i], {static_cast<int16_t>('a' + i), keys[i + 1]});
  }
  Type("<f1>");
  std::vector<int16_t> expected;
  for (int i = 0; i < 17; ++i) expected.push_back(static_cast<int16_t>('a' + i));
  expected.push_back(keys[17]);
  EXPECT_EQ(Read(18), expected);
  EXPECT_EQ(kbd::Replay, nullptr);
}

TEST_F(ReplayTest, TheCommandKeyComesBackWhenAReplayEnds) {
  Define(kF2, {'a', 'b'});
  CmdSetCommandKey(5);
  Type("<f2>");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  CmdSetCommandKey(9);  // as the application would, while the macro runs
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'b'}));
  EXPECT_EQ(CmdGetCommandKey(), 5);
}

TEST_F(ReplayTest, AReplayEndedEarlyGivesTheCommandKeyBackToo) {
  enum class End { kDelete, kReplayOfNoMacro, kAnotherReplay };
  struct Case {
    const char* name;
    End end;
    int16_t next;  // the key read after it
  };
  const Case cases[] = {
      {"deleted", End::kDelete, '.'},
      {"a replay of no macro", End::kReplayOfNoMacro, '.'},
      {"another replay", End::kAnotherReplay, 'z'},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Define(kF2, {'a', 'b', 'c'});
    Define(kF3, {'z'});
    CmdSetCommandKey(5);
    Type("<f2>.");
    EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'})) << c.name;
    CmdSetCommandKey(9);
    std::string f2 = "F2";
    std::string f3 = "F3";
    std::string none = "nothing";
    switch (c.end) {
      case End::kDelete:
        KbdDeleteRecord(Text(f2));
        break;
      case End::kReplayOfNoMacro:
        KbdReplay(Text(none));
        break;
      case End::kAnotherReplay:
        KbdReplay(Text(f3));
        break;
    }
    EXPECT_EQ(CmdGetCommandKey(), 5) << c.name;
    EXPECT_EQ(Read(1), (std::vector<int16_t>{c.next})) << c.name;
    EXPECT_EQ(CmdGetCommandKey(), 5) << c.name;
    EXPECT_EQ(kbd::Replay, nullptr) << c.name;
  }
}

TEST_F(ReplayTest, TheMacroBeingRecordedIsNotReplayed) {
  Type("<alt-=><f2>ab<alt-->.");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  std::string f2 = "F2";
  KbdReplay(Text(f2));
  EXPECT_EQ(kbd::Replay, nullptr);
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'b', '.'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', 'b'}));
}

TEST_F(ReplayTest, AStyleQueryLeavesTheReplayAlone) {
  Define(kF2, {'a', 'b', 'c'}, kExpertStyle);
  Type("<f2>");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  CmdSetCmdStyle(kNoviceStyle);
  int16_t style = 0;
  std::string absent = "F9";
  KbdGetStyle(Text(absent), &style);
  EXPECT_EQ(style, 1) << "no such macro";
  EXPECT_EQ(kbd::OldStyle, kNoviceStyle);
  std::string present = "f2";
  CmdSetCmdStyle(kExpertStyle);
  KbdGetStyle(Text(present), &style);
  EXPECT_EQ(style, kExpertStyle);
  EXPECT_EQ(kbd::OldStyle, kExpertStyle);
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'b', 'c'})) << "the replay goes on where it was";
}

// At the end of a replay a style change is pending when the style in force equals the macro's.
// KbdChngStyle then sets the style saved at the last look-up (that of the replay's last key) and
// pushes it to sheets and menus.
TEST_F(ReplayTest, AStyleChangeIsPendingAfterAReplayInTheMacrosStyle) {
  struct Case {
    int16_t before;  // in force when the key was looked up
    int16_t macro;
    int16_t atEnd;  // set by the application while the macro ran
    bool pending;
  };
  const Case cases[] = {
      {kNoviceStyle, kNoviceStyle, kNoviceStyle, true},
      {kNoviceStyle, kExpertStyle, kExpertStyle, true},
      {kExpertStyle, kNoviceStyle, kExpertStyle, false},
      {kNoviceStyle, kExpertStyle, kNoviceStyle, false},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Define(kF2, {'a', 'b'}, c.macro);
    CmdSetCmdStyle(c.before);
    Type("<f2>");
    EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
    EXPECT_FALSE(KbdStyleChngPending());
    CmdSetCmdStyle(c.atEnd);
    EXPECT_EQ(Read(1), (std::vector<int16_t>{'b'}));
    const std::string trace =
        std::to_string(c.before) + std::to_string(c.macro) + std::to_string(c.atEnd);
    EXPECT_EQ(KbdStyleChngPending(), c.pending ? TRUE : FALSE) << trace;
    EXPECT_EQ(kbd::OldStyle, c.atEnd) << trace;
    if (!c.pending) continue;
    // Sheets and menus set to the other style meanwhile get the saved one back.
    const int16_t other = c.atEnd == kExpertStyle ? kNoviceStyle : kExpertStyle;
    CmdSetUserStyle(other);
    MenuSetUserStyle(other);
    KbdChngStyle();
    EXPECT_FALSE(KbdStyleChngPending()) << trace;
    EXPECT_EQ(CmdGetCmdStyle(), c.atEnd) << trace;
    EXPECT_EQ(ExpertUser, c.atEnd == kExpertStyle ? TRUE : FALSE) << trace;
    EXPECT_EQ(menuExpertUser, c.atEnd == kExpertStyle ? 1 : 0) << trace;
  }
}

TEST_F(ReplayTest, TheCommandStyleReachesSheetsAndMenus) {
  CmdSetCmdStyle(kExpertStyle);
  EXPECT_EQ(CmdGetCmdStyle(), kExpertStyle);
  EXPECT_TRUE(ExpertUser);
  EXPECT_EQ(menuExpertUser, 1);
  CmdSetCmdStyle(3);  // not a style: kept here, ignored by sheets and menus
  EXPECT_EQ(CmdGetCmdStyle(), 3);
  EXPECT_TRUE(ExpertUser);
  EXPECT_EQ(menuExpertUser, 1);
  CmdSetCmdStyle(kNoviceStyle);
  EXPECT_FALSE(ExpertUser);
  EXPECT_EQ(menuExpertUser, 0);
}

}  // namespace
