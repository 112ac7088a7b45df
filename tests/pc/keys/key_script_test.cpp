// Parsing key scripts into the keystrokes the BIOS stores.
#include "pc/keys/key_script.h"

#include <gtest/gtest.h>

namespace {

using Kind = pc::KeyStroke::Kind;

uint16_t Only(const std::string& script) {
  std::string error;
  auto groups = pc::ParseKeyScript(script, &error);
  EXPECT_TRUE(groups) << script << ": " << error;
  if (!groups || groups->size() != 1 || (*groups)[0].size() != 1) {
    ADD_FAILURE() << script << " is not one key";
    return 0;
  }
  return (*groups)[0][0].key;
}

TEST(KeyScript, NamedKeys) {
  struct Case {
    const char* script;
    uint16_t key;
  };
  const Case cases[] = {
      {"<Enter>", 0x1C0D},
      {"<esc>", 0x011B},
      {"<Tab>", 0x0F09},
      {"<Backspace>", 0x0E08},
      {"<Space>", 0x3920},
      {"<F1>", 0x3B00},
      {"<F10>", 0x4400},
      {"<F12>", 0x8600},
      {"<Shift-F1>", 0x5400},
      {"<Ctrl-F4>", 0x6100},
      {"<Alt-F2>", 0x6900},
      {"<Up>", 0x4800},
      {"<Del>", 0x5300},
      {"<PgDn>", 0x5100},
      {"<Grey-Up>", 0x48E0},
      {"<Grey-Del>", 0x53E0},
      {"<Grey-Enter>", 0xE00D},
      {"<Grey-/>", 0xE02F},
      {"<Grey-*>", 0x372A},
      {"<Grey-->", 0x4A2D},
      {"<Grey-+>", 0x4E2B},
      {"<Ctrl-A>", 0x1E01},
      {"<Ctrl-Z>", 0x2C1A},
      {"<Alt-A>", 0x1E00},
      {"<Alt-=>", 0x8300},
      {"<Alt-->", 0x8200},
      {"<Alt-1>", 0x7800},
      {"<Shift-Tab>", 0x0F00},
      {"<Ctrl-Left>", 0x7300},
      {"<Ctrl-Up>", 0x8D00},
      {"<Ctrl-Grey-Up>", 0x8DE0},
      {"<Ctrl-Grey-PgUp>", 0x84E0},
      {"<Ctrl-Del>", 0x9300},
      {"<Alt-Up>", 0x9800},
      {"<Alt-Down>", 0xA000},
      {"<Alt-Del>", 0xA300},
      {"<KP+>", 0x4E2B},
      {"<KP->", 0x4A2D},
      {"<KP*>", 0x372A},
      {"<KP/>", 0xE02F},
      {"<KP-Enter>", 0xE00D},
      {"a", 0x1E61},
      {"A", 0x1E41},
      {"?", 0x353F},
      {"<<", 0x333C},
      {"é", 0x0082},
  };
  for (const auto& c : cases) EXPECT_EQ(Only(c.script), c.key) << c.script;
}

TEST(KeyScript, GroupsAndActions) {
  std::string error;
  auto groups = pc::ParseKeyScript("y<ahead>ab</ahead><swap a><Ctrl-Break>\n", &error);
  ASSERT_TRUE(groups) << error;
  ASSERT_EQ(groups->size(), 4u);
  EXPECT_EQ((*groups)[0][0].key, 0x1579);
  EXPECT_EQ((*groups)[1].size(), 2u);
  EXPECT_EQ((*groups)[2][0].kind, Kind::kSwap);
  EXPECT_EQ((*groups)[2][0].drive, 'A');
  EXPECT_EQ((*groups)[3][0].kind, Kind::kCtrlBreak);
}

TEST(KeyScript, KeypadKeysFollowNumLock) {
  struct Case {
    pc::KeypadKey key;
    uint16_t off, on;
  };
  const Case cases[] = {
      {pc::KeypadKey::k0, 0x5200, 0x5230},     {pc::KeypadKey::k1, 0x4F00, 0x4F31},
      {pc::KeypadKey::k5, 0x4C00, 0x4C35},     {pc::KeypadKey::k7, 0x4700, 0x4737},
      {pc::KeypadKey::k8, 0x4800, 0x4838},     {pc::KeypadKey::k9, 0x4900, 0x4939},
      {pc::KeypadKey::kPoint, 0x5300, 0x532E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::KeypadWord(c.key, false), c.off) << int(c.key);
    EXPECT_EQ(pc::KeypadWord(c.key, true), c.on) << int(c.key);
  }
  std::string error;
  auto groups = pc::ParseKeyScript("<KP8><numlock><kp.>", &error);
  ASSERT_TRUE(groups) << error;
  ASSERT_EQ(groups->size(), 3u);
  EXPECT_EQ((*groups)[0][0], (pc::KeyStroke{Kind::kKeypad, uint16_t(pc::KeypadKey::k8), 0}));
  EXPECT_EQ((*groups)[1][0].kind, Kind::kNumLock);
  EXPECT_EQ((*groups)[2][0], (pc::KeyStroke{Kind::kKeypad, uint16_t(pc::KeypadKey::kPoint), 0}));
  EXPECT_FALSE(pc::ParseKeyScript("<KP10>", &error));
  EXPECT_FALSE(pc::ParseKeyScript("<KP>", &error));
}

TEST(KeyScript, Errors) {
  for (const char* bad :
       {"<Nope>", "<Enter", "<ahead>a", "</ahead>", "<ahead><ahead></ahead>", "\x01", "\xE2\x82"}) {
    std::string error;
    EXPECT_FALSE(pc::ParseKeyScript(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace

namespace {

using Report = pc::MouseReport;
using pc::MouseButton;

std::vector<pc::KeyGroup> Parse(const std::string& script) {
  std::string error;
  auto groups = pc::ParseKeyScript(script, &error);
  EXPECT_TRUE(groups) << script << ": " << error;
  return groups.value_or(std::vector<pc::KeyGroup>{});
}

Report At(Report::Kind kind, int row, int column, MouseButton b = MouseButton::kLeft,
          int wheel = 0) {
  return {kind, b, row, column, wheel};
}

TEST(KeyScriptMouse, TokensGiveReportsOneWaitEach) {
  using K = Report::Kind;
  struct Case {
    const char* script;
    std::vector<Report> reports;  // one group each
  };
  const Case cases[] = {
      {"<click 0 0>", {At(K::kPress, 0, 0), At(K::kRelease, 0, 0)}},
      {"<Click 24 79>", {At(K::kPress, 24, 79), At(K::kRelease, 24, 79)}},
      {"<press R 3 4>", {At(K::kPress, 3, 4, MouseButton::kRight)}},
      {"<release m 3 4>", {At(K::kRelease, 3, 4, MouseButton::kMiddle)}},
      {"<press l 1 2><move 5 6>", {At(K::kPress, 1, 2), At(K::kMove, 5, 6)}},
      {"<wheel -3 10 20>", {At(K::kWheel, 10, 20, MouseButton::kLeft, -3)}},
      {"<wheel 127 0 0>", {At(K::kWheel, 0, 0, MouseButton::kLeft, 127)}},
      // Off the screen is the driver's to clamp.
      {"<move 999 999>", {At(K::kMove, 999, 999)}},
  };
  for (const auto& c : cases) {
    auto groups = Parse(c.script);
    ASSERT_EQ(groups.size(), c.reports.size()) << c.script;
    for (size_t i = 0; i < groups.size(); ++i) {
      ASSERT_EQ(groups[i].size(), 1u) << c.script;
      EXPECT_EQ(groups[i][0].kind, Kind::kMouse) << c.script;
      EXPECT_EQ(groups[i][0].mouse, c.reports[i]) << c.script << " report " << i;
    }
  }
}

TEST(KeyScriptMouse, AClickTypedAheadIsOneGroupWithTheKeys) {
  auto groups = Parse("a<ahead><click 2 3>b</ahead>");
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[1].size(), 3u);
  EXPECT_EQ(groups[1][0].mouse.kind, Report::Kind::kPress);
  EXPECT_EQ(groups[1][1].mouse.kind, Report::Kind::kRelease);
  EXPECT_EQ(groups[1][2].key, 0x3062);
}

TEST(KeyScriptMouse, BadTokensSayWhatIsWrong) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"<click 3>", "takes 2 values, not 1"},
      {"<click 3 4 5>", "takes 2 values, not 3"},
      {"<move>", "takes 2 values, not 0"},
      {"<click x 4>", "the row is a number from 0 to 999, not x"},
      {"<click 3 -1>", "the column is a number from 0 to 999, not -1"},
      {"<click 1000 0>", "the row is a number from 0 to 999, not 1000"},
      {"<click 3 4a>", "the column is a number"},
      {"<press X 1 1>", "the button is L, R or M, not x"},
      {"<press 1 1>", "takes 3 values, not 2"},
      {"<release L 1>", "takes 3 values"},
      {"<wheel 0 1 1>", "other than 0, not 0"},
      {"<wheel 128 1 1>", "from -127 to 127"},
      {"<wheel - 1 1>", "not -"},
      {"<wheel 99999999999 1 1>", "from -127 to 127"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(pc::ParseKeyScript(c.script, &error)) << c.script;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.script << ": " << error;
    EXPECT_NE(error.find("bad mouse token"), std::string::npos) << c.script << ": " << error;
  }
}

}  // namespace
