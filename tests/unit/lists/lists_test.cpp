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

// Look-ups go on from the last item found; whatever the order, each must find what a walk from the
// head finds.
const unsigned char* WalkedTo(STRINGLIST list, int16_t index) {
  sl_List* node = list;
  for (int16_t i = 0; i < index && node != nullptr; ++i) node = node->sl_NextString;
  return node != nullptr ? node->sl_String : nullptr;
}

STRINGLIST Numbered(STRINGLIST list, int count) {
  for (int i = 0; i < count; ++i) StrLstAdd(list, Text(std::to_string(i).c_str()));
  return list;
}

std::vector<int16_t> InOrder(int n) {
  std::vector<int16_t> at;
  for (int i = 0; i <= n + 1; ++i) at.push_back(static_cast<int16_t>(i));
  return at;
}

std::vector<int16_t> Backwards(int n) {
  std::vector<int16_t> at;
  for (int i = n + 1; i >= -2; --i) at.push_back(static_cast<int16_t>(i));
  return at;
}

// A window of five entries scrolled down by one to the end and past it, then back up.
std::vector<int16_t> Scrolled(int n) {
  std::vector<int16_t> at;
  for (int top = 0; top <= n; ++top) {
    for (int i = top; i < top + 5; ++i) at.push_back(static_cast<int16_t>(i));
  }
  for (int top = n; top >= 0; --top) {
    for (int i = top; i < top + 5; ++i) at.push_back(static_cast<int16_t>(i));
  }
  return at;
}

std::vector<int16_t> Jumps(int n) {
  std::vector<int16_t> at;
  uint32_t seed = 12345;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 1103515245u + 12345u;
    at.push_back(static_cast<int16_t>(static_cast<int>(seed >> 16) % (n + 3) - 1));
    at.push_back(at.back());  // the same one again
  }
  return at;
}

TEST_F(Lists, LookUpsInAnyOrderFindWhatAWalkFromTheHeadFinds) {
  struct Pattern {
    const char* name;
    std::vector<int16_t> (*indices)(int);
  };
  const Pattern patterns[] = {
      {"in order", InOrder}, {"backwards", Backwards}, {"scrolled", Scrolled}, {"jumps", Jumps}};
  for (const int n : {0, 1, 2, 40}) {
    for (const Pattern& pattern : patterns) {
      SCOPED_TRACE(std::string(pattern.name) + " in " + std::to_string(n));
      STRINGLIST list = Numbered(MakeStrings(), n);
      for (const int16_t index : pattern.indices(n)) {
        ASSERT_EQ(StrLstGet(list, index), WalkedTo(list, index < 0 ? 0 : index)) << index;
      }
    }
  }
}

TEST_F(Lists, TwoListsWalkedInTurnKeepApart) {
  STRINGLIST a = Numbered(MakeStrings(), 30);
  STRINGLIST b = Numbered(MakeStrings(), 20);
  for (int16_t i = 0; i < 32; ++i) {
    ASSERT_EQ(StrLstGet(a, i), WalkedTo(a, i)) << i;
    ASSERT_EQ(StrLstGet(b, i), WalkedTo(b, i)) << i;
  }
  // A list that starts inside another one is a list of its own.
  sl_List* middle = a->sl_NextString->sl_NextString;
  EXPECT_EQ(StringAt(a, 5), "5");
  EXPECT_EQ(StringAt(middle, 5), "7");
  EXPECT_EQ(StringAt(a, 6), "6");
}

TEST_F(Lists, ItemsAddedDuringAWalkAreFound) {
  STRINGLIST list = Numbered(MakeStrings(), 1);
  for (int i = 1; i < 50; ++i) {
    EXPECT_EQ(StringAt(list, static_cast<int16_t>(i - 1)), std::to_string(i - 1));
    EXPECT_EQ(StringAt(list, static_cast<int16_t>(i)), "<null>");
    StrLstAdd(list, Text(std::to_string(i).c_str()));
    EXPECT_EQ(StringAt(list, static_cast<int16_t>(i)), std::to_string(i));
  }
}

// A new head where a freed list's head was (the heap hands the block out again) must not reach
// the freed list's nodes, whether the old list was freed or the whole heap was given back.
TEST_F(Lists, ANewListInAFreedListsPlaceStartsAfresh) {
  for (const bool wholeHeap : {false, true}) {
    SCOPED_TRACE(wholeHeap ? "heap given back" : "list freed");
    STRINGLIST old = Numbered(StrLstMake(), 10);
    EXPECT_EQ(StringAt(old, 8), "8");
    if (wholeHeap) {
      rt::ResetState();
    } else {
      StrLstFree(old);
    }
    STRINGLIST fresh = StrLstMake();
    ASSERT_EQ(fresh, old) << "the fixture needs the block handed out again";
    StrLstAdd(fresh, Text("new"));
    EXPECT_EQ(StringAt(fresh, 8), "<null>");
    EXPECT_EQ(StringAt(fresh, 9), "<null>");
    EXPECT_EQ(StringAt(fresh, 0), "new");
    StrLstFree(fresh);
  }
}

// A list as long as the heap holds (nearly a thousand short names), read through in order.
TEST_F(Lists, AsManyEntriesAsTheHeapHoldsInOrder) {
  STRINGLIST list = MakeStrings();
  int16_t count = 0;
  while (StrLstGet(StrLstAdd(list, Text(std::to_string(count).c_str())), count) != nullptr) {
    ++count;
  }
  ASSERT_GT(count, 500);
  int16_t i = 0;
  for (const sl_List* node = list; node != nullptr; node = node->sl_NextString, ++i) {
    ASSERT_EQ(StrLstGet(list, i), node->sl_String) << i;
  }
  EXPECT_EQ(i, count);
  EXPECT_EQ(StrLstGet(list, count), nullptr);
  EXPECT_EQ(StringAt(list, static_cast<int16_t>(count - 1)), std::to_string(count - 1));
}

}  // namespace
