// KbdGetC's look-up of macros by key code: every key a macro is named after reaches the look-up,
// and keys and macro results come out as the look-up by name gave them for every key, on both
// keyboards, with 0, 1, 10 and 100 macros; a replay begun by the background task.
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "macro_fixture.h"

namespace {

using namespace kbd;

using ReadingTest = MacroTest;
constexpr int16_t kF8 = keycode::kF8;

// KbdGetC as it was before keys were told apart by code: each key named and looked up by name.
int16_t LookUpByName() {
  for (;;) {
    const bool replaying = Replay != nullptr;
    const int16_t key = GetKey();
    if (Replay != nullptr) return key;
    if (Record != nullptr) {
      if (key == EndRecordKey) {
        KbdStopRecording();
        ChainedReplays = 0;
        return _KbdGetC();
      }
      if (Record->KrKeyCount < kMaxRecordedKeys) {
        SpeakerClick();
        AddKey(Record, key);
      }
      return key;
    }
    if (key == kKeyAltEquals) {
      StartRecordingMacro();
      continue;
    }
    if (replaying && ChainedReplays >= kMaxChainedReplays) return key;
    unsigned char name[50];
    KbdMapKey(key, name);
    OldStyle = CmdGetCmdStyle();
    BeginReplay(name);
    if (Replay == nullptr) return key;
    if (replaying) ++ChainedReplays;
  }
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

std::string NameOfKey(int16_t key) {
  unsigned char name[50] = {};
  KbdMapKey(key, name);
  return reinterpret_cast<const char*>(name);
}

// Names of keys of every kind: each name of the table, its small letters, every one-character
// name, the empty name of a key whose low byte is 0, and names no key has.
std::vector<std::string> MacroNames() {
  std::vector<std::string> names;
  std::map<std::string, bool> seen;
  for (int key = 0; key < 1280; ++key) {
    const std::string name = NameOfKey(static_cast<int16_t>(key));
    if (name.size() > 1 && !seen[name]) {
      seen[name] = true;
      names.push_back(name);
      std::string small = name;
      for (char& c : small) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (small != name) names.push_back(small);
    }
  }
  for (int c = 1; c < 256; ++c) names.emplace_back(1, static_cast<char>(c));
  names.emplace_back("");
  names.emplace_back("M001");
  names.emplace_back("F");
  names.emplace_back("Alt");
  return names;
}

TEST_F(ReadingTest, EveryKeyAMacroIsNamedAfterReachesTheLookUp) {
  std::map<std::string, std::vector<int16_t>> keysByName;
  for (int key = -32768; key < 32768; ++key) {
    keysByName[Folded(NameOfKey(static_cast<int16_t>(key)))].push_back(static_cast<int16_t>(key));
  }
  int16_t keys[] = {'x'};
  for (const std::string& name : MacroNames()) {
    ResetMacroModule();
    std::string copy = name;
    KbdPreRecord(Text(copy), 1, keys, 1);
    ASSERT_TRUE(Exists(name));
    for (const int16_t key : keysByName[Folded(name)]) {
      ASSERT_TRUE(MayHaveMacro(key)) << "key " << key << " of the macro \"" << name << "\"";
    }
  }
  // With no macro left, no key is held for a look-up.
  std::string last = "Alt";
  KbdDeleteRecord(Text(last));
  for (int key = -32768; key < 32768; ++key) ASSERT_FALSE(MayHaveMacro(static_cast<int16_t>(key)));
}

// BIOS words for every key code the driver gives: each character with a scan code, the keys
// without one (function keys, Alt letters, the keypad under both cursor sets), the grey keys.
std::vector<uint16_t> EveryKey() {
  std::vector<uint16_t> words;
  for (int c = 1; c < 256; ++c) words.push_back(static_cast<uint16_t>(0x1E00 | c));
  for (int s = 1; s < 0x8C; ++s) {
    if (s != 0x83) words.push_back(static_cast<uint16_t>(s << 8));  // not Alt =, the recorder
  }
  for (int s = 0x47; s <= 0x53; ++s) words.push_back(static_cast<uint16_t>(s << 8 | 0xE0));
  const uint16_t grey[] = {0xE00D, 0xE02F, 0x372A, 0x4E2B, 0x4A2D, 0x1C0D, 0x0E08};
  words.insert(words.end(), std::begin(grey), std::end(grey));
  return words;
}

// Macros on keys of every kind, chains among them and one that ends in its own key, then names no
// key has up to `count`.
void DefineMacros(int count, void (*define)(const std::string&, std::vector<int16_t>, int16_t)) {
  struct Macro {
    std::string name;
    std::vector<int16_t> keys;
    int16_t style;
  };
  const Macro onKeys[] = {
      {"a", {'x', 'y'}, 1},
      {"F2", {'b', keycode::kF3}, 2},
      {"F3", {'c'}, 1},
      {"Del", {'d', 'a'}, 1},
      {"\x18", {'e'}, 2},
      {"Ctrl -", {'f', kF8}, 1},
      {"F8", {'g', kF8}, 1},
      {"0", {'h'}, 1},
      {"\x82", {'i', 'j', 'k'}, 2},
      {"", {'l'}, 1},
  };
  for (int i = 0; i < count; ++i) {
    if (i < static_cast<int>(std::size(onKeys))) {
      define(onKeys[i].name, onKeys[i].keys, onKeys[i].style);
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "M%03d", i);
      define(name, {'z'}, 1);
    }
  }
}

struct Outcome {
  int16_t key;
  std::string replay;
  int16_t replayIndex, chained, oldStyle, oldCommandKey;
  bool pending;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{key " << o.key << ", replay \"" << o.replay << "\" at " << o.replayIndex << ", chained "
      << o.chained << ", old style " << o.oldStyle << ", old command key " << o.oldCommandKey
      << (o.pending ? ", pending}" : "}");
}

class SameKeysAsByName : public MacroTest,
                         public testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions options = MacroTest::Options();
    options.enhancedKeyboard = std::get<0>(GetParam());
    return options;
  }

  // Every key typed one at a time, read until it and any replay it began are used up.
  std::vector<Outcome> Run(int16_t (*read)()) {
    StartOn(Adapter::kVga);
    machine().keyboard().SetFeed(&noFeed_);
    DefineMacros(std::get<1>(GetParam()),
                 [](const std::string& name, std::vector<int16_t> keys, int16_t style) {
                   std::string copy = name;
                   KbdPreRecord(reinterpret_cast<unsigned char*>(copy.data()), style, keys.data(),
                                static_cast<int16_t>(keys.size()));
                 });
    CmdSetCommandKey(27);
    std::vector<Outcome> outcomes;
    // The old read (00h) drops the keys the old keyboard did not have; they are not typed there.
    std::vector<uint16_t> words;
    for (const uint16_t word : EveryKey()) {
      if (Keyboard101 || ((word >> 8) <= 0x84 && word != 0x4C00)) words.push_back(word);
    }
    typed_ = words.size();
    size_t next = 0;
    while (next < words.size() || Replay != nullptr) {
      if (Replay == nullptr && machine().keyboard().Empty()) {
        machine().keyboard().Type(words[next++]);
      }
      const int16_t key = read();
      // The style changes now and then, so the style saved at each look-up shows.
      CmdSetCmdStyle(static_cast<int16_t>(1 + outcomes.size() % 3 / 2));
      CmdSetCommandKey(static_cast<int16_t>(27 + outcomes.size() % 5));
      outcomes.push_back(
          {key, Replay != nullptr ? reinterpret_cast<const char*>(Replay->KrName) : "", ReplayIndex,
           ChainedReplays, OldStyle, OldCommandKey, StyleChngPending != FALSE});
    }
    return outcomes;
  }

  size_t typed_ = 0;

 private:
  // Never asked: a key is typed before each read that needs one.
  struct NoFeed : pc::KeyFeed {
    bool OnWait(pc::Machine&, bool) override { return false; }
  } noFeed_;
};

TEST_P(SameKeysAsByName, ForEveryKey) {
  const std::vector<Outcome> byCode = Run(KbdGetC);
  const std::vector<Outcome> byName = Run(LookUpByName);
  ASSERT_EQ(byCode.size(), byName.size());
  for (size_t i = 0; i < byCode.size(); ++i) ASSERT_EQ(byCode[i], byName[i]) << "read " << i;
  if (std::get<1>(GetParam()) > 0) {
    EXPECT_GT(byCode.size(), typed_) << "replays handed out keys";
  }
}

INSTANTIATE_TEST_SUITE_P(Macros, SameKeysAsByName,
                         testing::Combine(testing::Bool(), testing::Values(0, 1, 10, 100)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param) ? "Enhanced" : "Standard") +
                                  "_" + std::to_string(std::get<1>(test.param));
                         });

// A replay the background task begins while the library polls for a key hands out its keys
// before any key is read.
int16_t backgroundReplays = 0;
void ReplayF2() {
  if (backgroundReplays++ > 0) return;
  std::string name = "F2";
  KbdReplay(reinterpret_cast<unsigned char*>(name.data()));
}

TEST_F(ReadingTest, AReplayTheBackgroundTaskBeginsComesFirst) {
  Define(keycode::kF2, {'p', 'q'});
  backgroundReplays = 0;
  BgSetPendTask(ReplayF2);
  Type("r");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'p', 'q', 'r'}));
  BgSetPendTask(nullptr);
  EXPECT_GT(backgroundReplays, 1) << "the task ran on while 'r' was awaited";
}

}  // namespace
