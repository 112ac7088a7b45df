// Recording: the dialogue Alt = opens, its status-line messages, the click for each recorded key,
// the end key, the limits of a recording and of its end message.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "macro_fixture.h"

namespace {

const std::string kDefine = "Press the key you want to define";
const std::string kEnd = "To end macro press Alt -";

class RecordingTest : public MacroTest, public testing::WithParamInterface<Adapter> {};

TEST_P(RecordingTest, AltEqualsRecordsTheKeysUnderTheKeyToDefine) {
  StartOn(GetParam());
  Type("<alt-=><f2>ab<alt-->x<f2><esc>");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', 'b', 'x'})) << "Alt - is not returned";
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', 'b'}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"F2"}));
  EXPECT_TRUE(KbdRecordChanged());
  // Waits for Alt =, F2, a, b, Alt -, x.
  const std::vector<std::string> rows = {
      StatusRow(""),   StatusRow(kDefine), StatusRow(kEnd),
      StatusRow(kEnd), StatusRow(kEnd),    StatusRow(""),
  };
  ASSERT_GE(RowsAtWaits().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(RowsAtWaits()[i], rows[i]) << "wait " << i;
  EXPECT_EQ(StatusText(), "");

  // One click for each recorded key, while it was typed: 1 ms of silence, then 440 Hz for 10 ms.
  ASSERT_EQ(Tones().size(), 2u);
  EXPECT_EQ(TonesAtWaits()[3], 1u) << "the click of a, before b was read";
  EXPECT_EQ(TonesAtWaits()[4], 2u);
  for (size_t i = 0; i < Tones().size(); ++i) {
    EXPECT_EQ(std::lround(Tones()[i].frequency()), 440);
    EXPECT_EQ(Tones()[i].length, 10000u);
    EXPECT_EQ(Tones()[i].start, 1000u + i * 11000u);
  }

  // Later, F2 hands out a and b as if typed; no click for replayed keys.
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', 'b', 27}));
  EXPECT_EQ(Tones().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Adapters, RecordingTest,
                         testing::Values(Adapter::kVga, Adapter::kMonochrome),
                         [](const testing::TestParamInfo<Adapter>& test) {
                           return std::string(AdapterName(test.param));
                         });

using RecordingDialogueTest = MacroTest;

TEST_F(RecordingDialogueTest, WithoutMacrosEveryKeyButAltEqualsComesBackUnchanged) {
  Type("aA<f2><esc><grey-enter><alt--><grey-ins><up>");
  EXPECT_EQ(Read(8), (std::vector<int16_t>{'a', 'A', kF2, 27, 269, kKeyAltMinus, 338, 21}));
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(Tones().empty());
  EXPECT_EQ(RowsAtWaits().back(), StatusRow(""));
  EXPECT_FALSE(KbdRecordChanged());
}

TEST_F(RecordingDialogueTest, AltMinusAsTheKeyToDefineRecordsNothingAndSwallowsTheNextKey) {
  Type("<alt-=><alt-->qr");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'r'}));
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(KbdRecordChanged());
  EXPECT_EQ(StatusText(), "");
  EXPECT_EQ(RowText(24), StatusRow(""));
}

TEST_F(RecordingDialogueTest, AltEqualsWhileAskingForTheKeyIsIgnored) {
  Type("<alt-=><alt-=><alt-=><f2>a<alt-->z");
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'a', 'z'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a'}));
  EXPECT_EQ(RowsAtWaits()[2], StatusRow(kDefine));
  EXPECT_EQ(RowsAtWaits()[3], StatusRow(kDefine));
}

TEST_F(RecordingDialogueTest, AnEmptyRecordingDeletesTheMacroOfThatKey) {
  Define(kF2, {'o', 'l', 'd'});
  Define(kF3, {'k'});
  Type("<alt-=><f2><alt-->z<f2>");
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'z', kF2}));
  EXPECT_FALSE(Exists("F2"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"F3"}));
  EXPECT_TRUE(Tones().empty());
}

TEST_F(RecordingDialogueTest, KeysWithMacrosAndAltEqualsAreRecordedAsTheyAre) {
  Define(kF3, {'z'});
  Type("<alt-=><f2><f3><alt-=>a<alt-->.");
  EXPECT_EQ(Read(4), (std::vector<int16_t>{kF3, kKeyAltEquals, 'a', '.'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{kF3, kKeyAltEquals, 'a'}));
  EXPECT_EQ(Tones().size(), 3u);
}

TEST_F(RecordingDialogueTest, RecordingAKeyAgainReplacesItsMacroInItsPlace) {
  Define(kF2, {'o'});
  Define(kF3, {'p'});
  Type("<alt-=><f2>n<alt-->.");
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'n', '.'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'n'}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"F2", "F3"}));
}

TEST_F(RecordingDialogueTest, TheStyleInForceIsTheMacrosStyle) {
  CmdSetCmdStyle(kExpertStyle);
  Type("<alt-=><f2>a<alt-->.");
  Read(2);
  ASSERT_TRUE(Exists("F2"));
  EXPECT_EQ(kbd::FindRecord(reinterpret_cast<const unsigned char*>("F2"))->KrStyle, kExpertStyle);
}

// A recording stores at most 500 keys; later keys are still returned, but neither stored nor
// clicked, and the end key still ends the recording.
TEST_F(RecordingDialogueTest, KeysPast500AreReturnedButDropped) {
  for (const int typed : {499, 500, 501, 510}) {
    StartOn(Adapter::kVga);
    std::string script = "<alt-=><f2>";
    for (int i = 0; i < typed; ++i) script += static_cast<char>('a' + i % 26);
    script += "<alt-->.";
    Type(script);
    const std::vector<int16_t> keys = Read(static_cast<size_t>(typed) + 1);
    const size_t kept = static_cast<size_t>(std::min(typed, 500));
    EXPECT_EQ(keys.size(), static_cast<size_t>(typed) + 1);
    EXPECT_EQ(keys.back(), '.') << typed;
    EXPECT_EQ(keys[static_cast<size_t>(typed) - 1], 'a' + (typed - 1) % 26) << typed;
    const std::vector<int16_t> stored = KeysOf("F2");
    ASSERT_EQ(stored.size(), kept) << typed;
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), keys.begin())) << typed;
    EXPECT_EQ(Tones().size(), kept) << typed;
    EXPECT_EQ(kbd::Record, nullptr) << typed;
    EXPECT_EQ(KeysLeft(), 0u) << typed;
  }
}

TEST_F(RecordingDialogueTest, TheEndMessageIsCutToFitItsHundredBytes) {
  // "Grey Insert" is the longest key name: 11 characters. A message of 87 fits exactly.
  for (const size_t length : {86u, 87u, 88u, 120u, 300u}) {
    StartOn(Adapter::kVga);
    std::string name = "F2";
    std::string message(length, 'm');
    KbdRecord(Text(name), 338, 1, Text(message));
    const std::string whole = message + " Grey Insert";
    const std::string expected = whole.substr(0, 99);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(kbd::StopRecordingMessage)), expected) << length;
    EXPECT_EQ(StatusText(), expected) << length;
    KbdStopRecording();
    EXPECT_EQ(StatusText(), "") << length;
  }
}

TEST_F(RecordingDialogueTest, AnotherEndKeyIsNamedInTheMessageAndEndsTheRecording) {
  std::string name = "F2";
  std::string message = "Stop with";
  KbdRecord(Text(name), 27, 1, Text(message));
  EXPECT_EQ(RowText(24), StatusRow("Stop with Esc"));
  Type("a<alt--><esc>b");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', kKeyAltMinus, 'b'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', kKeyAltMinus}));
  EXPECT_EQ(RowText(24), StatusRow(""));
}

TEST_F(RecordingDialogueTest, StoppingWithoutARecordingDoesNothing) {
  ScnShowStatus("Other");
  KbdStopRecording();
  EXPECT_EQ(StatusText(), "Other");
  EXPECT_FALSE(KbdRecordChanged());
}

// The end key as the last key of a replay (one the application started) ends the recording;
// the replayed keys before it are not recorded.
TEST_F(RecordingDialogueTest, TheEndKeyAsTheLastKeyOfAReplayEndsTheRecording) {
  Define(kF3, {'p', kKeyAltMinus});
  Type("<alt-=><f2>az");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  std::string f3 = "F3";
  KbdReplay(Text(f3));
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'p', 'z'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a'}));
  EXPECT_EQ(kbd::Record, nullptr);
}

}  // namespace
