// Macros as records: defining them from key arrays, deleting, the name list, changes made while
// a macro is replayed or recorded, and running out of memory at each allocation.
#include <string>
#include <vector>

#include "macro_fixture.h"
#include "runtime/runtime.h"

namespace {

using RecordsTest = MacroTest;

TEST_F(RecordsTest, PreRecordingDefinesAMacroFromACopyOfTheKeys) {
  std::vector<int16_t> keys = {'a', kF3, 1154, 'b'};
  std::string name = "F2";
  KbdPreRecord(Text(name), kExpertStyle, keys.data(), 3);
  keys[0] = 'z';
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', kF3, 1154}));
  EXPECT_FALSE(KbdRecordChanged()) << "pre-recording is not recording";
  int16_t style = 0;
  KbdGetStyle(Text(name), &style);
  EXPECT_EQ(style, kExpertStyle);
}

TEST_F(RecordsTest, PreRecordingNoKeysRemovesTheMacro) {
  for (const int16_t count : std::initializer_list<int16_t>{0, -1}) {
    StartOn(Adapter::kVga);
    Define(kF2, {'a'});
    Define(kF3, {'b'});
    std::vector<int16_t> keys = {'x'};
    std::string name = "f2";
    KbdPreRecord(Text(name), 1, keys.data(), count);
    EXPECT_EQ(Names(), (std::vector<std::string>{"F3"})) << count;
    EXPECT_FALSE(KbdRecordChanged()) << count;
  }
}

TEST_F(RecordsTest, DeletingFindsTheNameAndNotesTheChange) {
  struct Case {
    const char* name;
    std::vector<std::string> left;
    bool changed;
  };
  const Case cases[] = {
      {"F1", {"F2", "F3"}, true},       {"f2", {"F1", "F3"}, true},
      {"F3", {"F1", "F2"}, true},       {"F4", {"F1", "F2", "F3"}, false},
      {"F", {"F1", "F2", "F3"}, false},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Define(187, {'1'});
    Define(188, {'2'});
    Define(189, {'3'});
    std::string name = c.name;
    KbdDeleteRecord(Text(name));
    EXPECT_EQ(Names(), c.left) << c.name;
    EXPECT_EQ(KbdRecordChanged(), c.changed ? TRUE : FALSE) << c.name;
  }
}

TEST_F(RecordsTest, DeleteRecordLeavesNullAndStrayRecordsAlone) {
  Define(kF2, {'a'});
  kbd::DeleteRecord(nullptr);
  KeyRecord stray{};
  kbd::DeleteRecord(&stray);
  EXPECT_EQ(Names(), (std::vector<std::string>{"F2"}));
}

TEST_F(RecordsTest, TheNameListFollowsTheRecordList) {
  STRINGLIST list = reinterpret_cast<STRINGLIST>(1);
  KbdGetNames(&list);
  EXPECT_EQ(list, nullptr) << "no macros, no list";

  Define(kF3, {'3'});
  Define('a', {'a'});
  Define(kF2, {'2'});
  Define('A', {'b'});  // the same macro: its place stays, its name is the new one
  EXPECT_EQ(Names(), (std::vector<std::string>{"F3", "A", "F2"}));
  // Each call hands out a new list and frees the one before.
  KbdGetNames(&list);
  EXPECT_EQ(list, kbd::NameList);
  std::string f3 = "F3";
  KbdDeleteRecord(Text(f3));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "F2"}));
  KbdFreeNames();
  EXPECT_EQ(kbd::NameList, nullptr);
  KbdFreeNames();
}

// Redefining or deleting a macro while it runs ends its replay or its recording first.
TEST_F(RecordsTest, ChangingAMacroWhileItIsReplayedEndsTheReplay) {
  enum class Change { kPreRecord, kRecord, kDelete };
  struct Case {
    const char* name;
    Change change;
    std::vector<int16_t> read;  // the keys read next, from the keyboard "xy"
    std::vector<int16_t> left;  // the F2 macro afterwards
  };
  const Case cases[] = {
      {"pre-recorded", Change::kPreRecord, {'x', 'y'}, {'n'}},
      {"recorded", Change::kRecord, {'x', 'y'}, {'x', 'y'}},
      {"deleted", Change::kDelete, {'x', 'y'}, {}},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Define(kF2, {'a', 'b', 'c'});
    CmdSetCommandKey(7);
    Type("<f2>xy");
    EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'})) << c.name;
    std::string name = "F2";
    std::string message = "End with";
    std::vector<int16_t> keys = {'n'};
    switch (c.change) {
      case Change::kPreRecord:
        KbdPreRecord(Text(name), 1, keys.data(), 1);
        break;
      case Change::kRecord:
        KbdRecord(Text(name), 27, 1, Text(message));
        break;
      case Change::kDelete:
        KbdDeleteRecord(Text(name));
        break;
    }
    EXPECT_EQ(kbd::Replay, nullptr) << c.name;
    EXPECT_EQ(CmdGetCommandKey(), 7) << c.name;
    EXPECT_EQ(Read(2), c.read) << c.name;
    EXPECT_EQ(KeysOf("F2"), c.left) << c.name;
  }
}

TEST_F(RecordsTest, ChangingTheMacroBeingRecordedEndsTheRecording) {
  enum class Change { kPreRecord, kDelete, kRecordAnother };
  struct Case {
    const char* name;
    Change change;
    std::vector<int16_t> left;  // the F2 macro afterwards
    std::string status;
  };
  const Case cases[] = {
      {"pre-recorded", Change::kPreRecord, {'n'}, ""},
      {"deleted", Change::kDelete, {}, ""},
      {"another recording", Change::kRecordAnother, {'a'}, "To end macro press Alt -"},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Type("<alt-=><f2>a<alt-->.");
    EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'})) << c.name;
    std::string name = "F2";
    std::string other = "F3";
    static unsigned char message[] = "To end macro press";
    std::vector<int16_t> keys = {'n'};
    switch (c.change) {
      case Change::kPreRecord:
        KbdPreRecord(Text(name), 1, keys.data(), 1);
        break;
      case Change::kDelete:
        KbdDeleteRecord(Text(name));
        break;
      case Change::kRecordAnother:
        KbdRecord(Text(other), kKeyAltMinus, 1, message);
        break;
    }
    EXPECT_EQ(StatusText(), c.status) << c.name << ": one message at a time";
    EXPECT_EQ(RowText(24), StatusRow(c.status)) << c.name;
    EXPECT_EQ(KeysOf("F2"), c.left) << c.name;
    const bool recording = c.change == Change::kRecordAnother;
    EXPECT_EQ(Read(1), (std::vector<int16_t>{recording ? int16_t{'.'} : kKeyAltMinus})) << c.name;
    EXPECT_EQ(kbd::Record, nullptr) << c.name;
  }
}

TEST_F(RecordsTest, RedefiningAgainAndAgainGivesTheMemoryBack) {
  std::vector<int16_t> keys(100, 'k');
  for (int i = 0; i < 2000; ++i) {
    Define(i % 2 == 0 ? "F2" : "f2", keys);
    ASSERT_EQ(KeysOf("F2").size(), 100u) << i;
    Names();
  }
  for (int i = 0; i < 300; ++i) {
    Type("<alt-=><f2>ab<alt-->.");
    ASSERT_EQ(Read(3), (std::vector<int16_t>{'a', 'b', '.'})) << i;
  }
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', 'b'}));
  EXPECT_TRUE(rt::HeapIsSound());
}

TEST_F(RecordsTest, CtrlIsReadFromTheBiosShiftFlags) {
  struct Case {
    uint8_t flags;
    bool ctrl;
  };
  const Case cases[] = {{0x00, false}, {0x04, true}, {0x08, false}, {0x03, false}, {0x0F, true}};
  for (const Case& c : cases) {
    machine().keyboard().SetShiftFlags(c.flags);
    EXPECT_EQ(CtrlKeyIsPressed(), c.ctrl ? TRUE : FALSE) << int{c.flags};
  }
}

// Out of memory: a recording does not start and the next key is read normally.
TEST_F(RecordsTest, ARecordingThatCannotStartShowsNothingAndRecordsNothing) {
  // Alt = shows its prompt (one allocation); the record is the next.
  rt::FailAllocationsAfter(1);
  Type("<alt-=><f2>a<alt-->.");
  EXPECT_EQ(Read(3), (std::vector<int16_t>{'a', kKeyAltMinus, '.'}));
  EXPECT_EQ(kbd::Record, nullptr);
  EXPECT_EQ(kbd::RecordList, nullptr);
  EXPECT_TRUE(Tones().empty());
  for (const std::string& row : RowsAtWaits()) {
    EXPECT_EQ(row.find("To end macro"), std::string::npos);
  }
  EXPECT_TRUE(KbdRecordChanged()) << "a recording was started, though it failed";
}

TEST_F(RecordsTest, ANameThatCannotBeCopiedLeavesNoMacroOfThatName) {
  struct Case {
    const char* name;
    bool existed;
    int allocations;  // that succeed
  };
  const Case cases[] = {
      {"new: the record fails", false, 0},
      {"new: the name fails", false, 1},
      {"existing: the name fails", true, 0},
  };
  for (const Case& c : cases) {
    StartOn(Adapter::kVga);
    Define(kF3, {'3'});
    if (c.existed) Define(kF2, {'o', 'l', 'd'});
    std::string name = "F2";
    std::string message = "End";
    rt::FailAllocationsAfter(c.allocations);
    KbdRecord(Text(name), kKeyAltMinus, 1, Text(message));
    rt::FailAllocationsAfter(-1);
    EXPECT_EQ(kbd::Record, nullptr) << c.name;
    EXPECT_EQ(StatusText(), "") << c.name;
    EXPECT_EQ(Names(), (std::vector<std::string>{"F3"})) << c.name;
    EXPECT_TRUE(KbdRecordChanged()) << c.name;
  }
}

TEST_F(RecordsTest, AKeyThatCannotBeStoredIsDroppedAndTheMacroKeepsItsKeys) {
  Type("<alt-=><f2>abc<alt-->.");
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'a'}));
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(Read(1), (std::vector<int16_t>{'b'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a'}));
  rt::FailAllocationsAfter(-1);
  EXPECT_EQ(Read(2), (std::vector<int16_t>{'c', '.'}));
  EXPECT_EQ(KeysOf("F2"), (std::vector<int16_t>{'a', 'c'}));
}

// Every allocation of KbdPreRecord failing in turn: the macro is whole or not there at all.
TEST_F(RecordsTest, PreRecordingOutOfMemoryLeavesNoMacroOfThatName) {
  for (const bool existed : {false, true}) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 10);
      StartOn(Adapter::kVga);
      if (existed) Define(kF2, {'o', 'l', 'd'});
      rt::FailAllocationsAfter(allowed);
      Define(kF2, {'n', 'e', 'w'});
      rt::FailAllocationsAfter(-1);
      const std::vector<int16_t> keys = KeysOf("F2");
      if (keys.empty()) {
        EXPECT_FALSE(Exists("F2")) << existed << " " << allowed;
        continue;
      }
      EXPECT_EQ(keys, (std::vector<int16_t>{'n', 'e', 'w'})) << existed << " " << allowed;
      EXPECT_EQ(allowed, existed ? 2 : 3) << "the record, the name and the keys";
      break;
    }
  }
}

// Every allocation of KbdGetNames failing in turn: the whole list or none.
TEST_F(RecordsTest, TheNameListIsWholeOrNull) {
  for (int allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 40);
    StartOn(Adapter::kVga);
    Define(187, {'1'});
    Define(188, {'2'});
    Define(189, {'3'});
    rt::FailAllocationsAfter(allowed);
    STRINGLIST list = reinterpret_cast<STRINGLIST>(1);
    KbdGetNames(&list);
    rt::FailAllocationsAfter(-1);
    EXPECT_EQ(list, kbd::NameList);
    if (list == nullptr) continue;
    std::vector<std::string> names;
    for (sl_List* node = list; node != nullptr; node = node->sl_NextString) {
      names.emplace_back(reinterpret_cast<char*>(node->sl_String));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"F1", "F2", "F3"})) << allowed;
    EXPECT_GE(allowed, 4) << "the list and at least a copy of each name";
    break;
  }
}

}  // namespace
