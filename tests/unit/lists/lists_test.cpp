// Generic and string lists: head-node invariants, private copies, and adds that run out of
// memory at each of their allocations.
#include "lib/lists/lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

class Lists : public ::testing::Test {
 protected:
  void TearDown() override {
    rt::FailAllocationsAfter(-1);
    for (LIST list : lists_) ListFree(list);
  }

  LIST Make() {
    LIST list = ListMake();
    EXPECT_NE(list, nullptr);
    lists_.push_back(list);
    return list;
  }

  STRINGLIST MakeStrings() { return reinterpret_cast<STRINGLIST>(Make()); }

 private:
  std::vector<LIST> lists_;
};

ANYTHING* Bytes(std::string& s) {
  return reinterpret_cast<ANYTHING*>(s.data());
}

unsigned char* Text(const char* s) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(s));
}

std::string StringAt(STRINGLIST list, int16_t index) {
  const unsigned char* s = StrLstGet(list, index);
  return s == nullptr ? "<null>" : reinterpret_cast<const char*>(s);
}

// Everything a failed add must leave alone: every node, its storage and the stored bytes.
struct Snapshot {
  std::vector<const void*> nodes;
  std::vector<const void*> storage;
  std::vector<std::string> items;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(LIST list, size_t itemSize) {
  Snapshot s;
  for (lst_List* node = list; node != nullptr; node = node->lst_NextList) {
    s.nodes.push_back(node);
    s.storage.push_back(node->lst_Storage);
    if (node->lst_Storage != nullptr) {
      s.items.emplace_back(reinterpret_cast<const char*>(node->lst_Storage), itemSize);
    }
  }
  return s;
}

TEST_F(Lists, FreshListIsAnEmptyHead) {
  LIST list = Make();
  EXPECT_EQ(list->lst_Storage, nullptr);
  EXPECT_EQ(list->lst_NextList, nullptr);
  EXPECT_EQ(ListGet(list, 0), nullptr);
  EXPECT_EQ(ListGet(list, 1), nullptr);
  EXPECT_EQ(ListGet(list, -1), nullptr);
}

TEST_F(Lists, OneItemLivesInTheHead) {
  LIST list = Make();
  int16_t value = 1234;
  EXPECT_EQ(ListAdd(list, reinterpret_cast<ANYTHING*>(&value), sizeof value), list);
  ASSERT_NE(ListGet(list, 0), nullptr);
  EXPECT_NE(reinterpret_cast<void*>(ListGet(list, 0)), &value);
  EXPECT_EQ(ListGet(list, 0)->_int, 1234);
  EXPECT_EQ(list->lst_Storage, ListGet(list, 0));
  EXPECT_EQ(list->lst_NextList, nullptr);
  EXPECT_EQ(ListGet(list, 1), nullptr);
  EXPECT_EQ(ListGet(list, -1), ListGet(list, 0));
  EXPECT_EQ(ListGet(list, INT16_MIN), ListGet(list, 0));
}

TEST_F(Lists, ItemsAreIndependentCopiesOfAnySize) {
  LIST list = Make();
  std::string small = "x";
  std::string large(100, 'L');  // far larger than the union
  ListAdd(list, Bytes(small), 1);
  ListAdd(list, Bytes(large), static_cast<int16_t>(large.size()));
  small[0] = 'y';
  large.assign(100, '?');
  EXPECT_EQ(ListGet(list, 0)->_char, 'x');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ListGet(list, 1)), 100),
            std::string(100, 'L'));
  EXPECT_EQ(ListGet(list, 2), nullptr);
}

TEST_F(Lists, ItemsKeepTheirOrderAndTheHeadStays) {
  STRINGLIST list = MakeStrings();
  for (const char* s : {"A", "B", "C"}) EXPECT_EQ(StrLstAdd(list, Text(s)), list);
  EXPECT_EQ(StringAt(list, 0), "A");
  EXPECT_EQ(StringAt(list, 1), "B");
  EXPECT_EQ(StringAt(list, 2), "C");
  EXPECT_EQ(StringAt(list, 3), "<null>");
  EXPECT_EQ(StringAt(list, -5), "A");
  int nodes = 0;
  for (sl_List* node = list; node != nullptr; node = node->sl_NextString) {
    EXPECT_NE(node->sl_String, nullptr);
    ++nodes;
  }
  EXPECT_EQ(nodes, 3);
}

TEST_F(Lists, EmptyStringIsStoredAsOneByte) {
  STRINGLIST list = MakeStrings();
  StrLstAdd(list, Text(""));
  StrLstAdd(list, Text("after"));
  ASSERT_NE(StrLstGet(list, 0), nullptr);
  EXPECT_EQ(StringAt(list, 0), "");
  EXPECT_EQ(StringAt(list, 1), "after");
}

TEST_F(Lists, StringCopyIncludesItsTerminator) {
  STRINGLIST list = MakeStrings();
  char text[] = "abc";
  StrLstAdd(list, reinterpret_cast<unsigned char*>(text));
  text[3] = 'X';  // the caller's terminator is gone; the copy has its own
  EXPECT_EQ(StringAt(list, 0), "abc");
}

// A string and its terminator must fit the signed 16-bit size: 32,766 characters are the most.
TEST_F(Lists, LongestStringIsOneByteShortOfTheSizeLimit) {
  struct Case {
    size_t length;
    bool added;
  };
  for (const Case& c : {Case{32765, true}, Case{32766, true}, Case{32767, false}}) {
    STRINGLIST list = StrLstMake();
    ASSERT_NE(list, nullptr);
    std::string text(c.length, 'x');
    EXPECT_EQ(StrLstAdd(list, Text(text.c_str())), list) << c.length;
    if (c.added) {
      EXPECT_EQ(StringAt(list, 0), text) << c.length;
    } else {
      EXPECT_EQ(StrLstGet(list, 0), nullptr) << c.length;
    }
    StrLstFree(list);
  }
}

TEST_F(Lists, NullListIsHarmless) {
  int16_t value = 7;
  EXPECT_EQ(ListAdd(nullptr, reinterpret_cast<ANYTHING*>(&value), sizeof value), nullptr);
  EXPECT_EQ(ListGet(nullptr, 0), nullptr);
  ListFree(nullptr);
  EXPECT_EQ(StrLstAdd(nullptr, Text("x")), nullptr);
  EXPECT_EQ(StrLstGet(nullptr, 0), nullptr);
  StrLstFree(nullptr);
}

TEST_F(Lists, MakeWithoutMemoryGivesNull) {
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(ListMake(), nullptr);
  EXPECT_EQ(StrLstMake(), nullptr);
}

// Each allocation an add makes, failing in turn: the head's storage of an empty list, the new
// node, and the new node's storage.
struct FailCase {
  const char* what;
  int itemsBefore;
  int successes;
};

constexpr FailCase kFailCases[] = {
    {"head storage of an empty list", 0, 0}, {"new node", 2, 0},
    {"storage of the new node", 2, 1},       {"new node after one item", 1, 0},
    {"storage of the second node", 1, 1},
};

TEST_F(Lists, FailedAddLeavesTheListExactlyAsItWas) {
  for (const FailCase& c : kFailCases) {
    SCOPED_TRACE(c.what);
    LIST list = Make();
    std::string item = "item0000";
    for (int i = 0; i < c.itemsBefore; ++i) {
      item[7] = static_cast<char>('0' + i);
      ListAdd(list, Bytes(item), 8);
    }
    const Snapshot before = Take(list, 8);
    item = "new_item";
    rt::FailAllocationsAfter(c.successes);
    EXPECT_EQ(ListAdd(list, Bytes(item), 8), list);
    rt::FailAllocationsAfter(-1);
    EXPECT_EQ(Take(list, 8), before);
    EXPECT_EQ(ListGet(list, static_cast<int16_t>(c.itemsBefore)), nullptr);

    // The list is still sound: the next add succeeds normally.
    EXPECT_EQ(ListAdd(list, Bytes(item), 8), list);
    ASSERT_NE(ListGet(list, static_cast<int16_t>(c.itemsBefore)), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ListGet(list, int16_t(c.itemsBefore))), 8),
              "new_item");
    EXPECT_EQ(ListGet(list, static_cast<int16_t>(c.itemsBefore + 1)), nullptr);
  }
}

TEST_F(Lists, FailedStringAddLeavesNoNode) {
  STRINGLIST list = MakeStrings();
  StrLstAdd(list, Text("kept"));
  rt::FailAllocationsAfter(1);
  StrLstAdd(list, Text("lost"));
  rt::FailAllocationsAfter(-1);
  EXPECT_EQ(list->sl_NextString, nullptr);
  EXPECT_EQ(StringAt(list, 0), "kept");
  EXPECT_EQ(StringAt(list, 1), "<null>");
}

TEST_F(Lists, FreeReturnsEveryBlock) {
  // Filling and freeing a list many times over must not exhaust the heap.
  std::string item(200, 'z');
  for (int round = 0; round < 2000; ++round) {
    LIST list = ListMake();
    ASSERT_NE(list, nullptr) << "round " << round;
    for (int i = 0; i < 20; ++i) ListAdd(list, Bytes(item), static_cast<int16_t>(item.size()));
    ASSERT_NE(ListGet(list, 19), nullptr) << "round " << round;
    ListFree(list);
  }
}

}  // namespace
