// The text library reader on the virtual PC, over small library files built in each test.
#include "lib/textlib/textlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "runtime/runtime.h"
#include "virtual_pc.h"

namespace {

// One record: the length word as given, then the bytes.
std::string Record(int16_t length, const std::string& bytes) {
  std::string record;
  record.push_back(static_cast<char>(length & 0xFF));
  record.push_back(static_cast<char>((length >> 8) & 0xFF));
  return record + bytes;
}

// A record for `text` with its NUL, as txtlib writes it.
std::string Text(const std::string& text) {
  return Record(static_cast<int16_t>(text.size() + 1), text + '\0');
}

std::string AsString(const unsigned char* text) {
  return reinterpret_cast<const char*>(text);
}

class TextLibrary : public VirtualPcTest {
 protected:
  void TearDown() override {
    rt::FailAllocationsAfter(-1);
    TxtShutDown();
    VirtualPcTest::TearDown();
  }

  // Writes the library file and opens it.
  void OpenLibrary(const std::string& bytes) {
    WriteFile('C', "TEXTS.LIB", bytes);
    TxtStartUp();
    ASSERT_EQ(TxtOpen("C:\\TEXTS.LIB", "rb"), 1);
  }

  // True when the heap can still hand out a block after `successes` more allocations were
  // allowed: a way to see that a call allocated nothing.
  static bool AllocatedNothing(int successes, const std::function<void()>& call) {
    rt::FailAllocationsAfter(successes);
    call();
    void* probe = rt::Allocate(1);
    rt::FailAllocationsAfter(-1);
    rt::Free(probe);
    return probe != nullptr;
  }
};

TEST_F(TextLibrary, RecordGivesItsBytesAsAString) {
  const std::string text = "Hello world";  // 11 characters and the NUL: length 12
  OpenLibrary(Record(12, text + '\0'));
  unsigned char* saved = TxtSave(1, 0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(saved)), 11u);
  EXPECT_EQ(std::memcmp(saved, (text + '\0').data(), 12), 0);
  EXPECT_EQ(TxtFree(saved), 1);
}

TEST_F(TextLibrary, RecordsLieAnywhereAndGapsAreNeverRead) {
  const std::string file = "garbage" + Text("first") + "\xff\xff\x7f" + Text("line\r\nbreak\xe9");
  OpenLibrary(file);
  const int32_t first = 7;
  const int32_t second = first + 2 + 6 + 3;
  unsigned char* b = TxtSave(1, second);
  unsigned char* a = TxtSave(-99, first);  // the descriptor is not consulted
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(AsString(a), "first");
  EXPECT_EQ(AsString(b), "line\r\nbreak\xe9");
  TxtFree(a);
  TxtFree(b);
}

TEST_F(TextLibrary, TextsAreIndependentCopies) {
  OpenLibrary(Text("one") + Text("two"));
  unsigned char* one = TxtSave(1, 0);
  unsigned char* again = TxtSave(1, 0);
  unsigned char* two = TxtSave(1, 6);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, again);
  one[0] = 'X';
  EXPECT_EQ(AsString(again), "one");
  TxtFree(one);
  EXPECT_EQ(AsString(two), "two");
  EXPECT_EQ(AsString(again), "one");
  TxtFree(two);
  TxtFree(again);
}

TEST_F(TextLibrary, EmptyRecordsAndRecordsWithoutTheirNul) {
  OpenLibrary(Record(1, std::string(1, '\0')) + Record(0, "") + Record(3, "abc") + "\x01");
  unsigned char* nulOnly = TxtSave(1, 0);
  ASSERT_NE(nulOnly, nullptr);
  EXPECT_EQ(AsString(nulOnly), "");
  unsigned char* zero = TxtSave(1, 3);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero[0], 0);
  // A record whose last byte is not a NUL still comes back terminated.
  unsigned char* unterminated = TxtSave(1, 5);
  ASSERT_NE(unterminated, nullptr);
  EXPECT_EQ(AsString(unterminated), "abc");
  TxtFree(nulOnly);
  TxtFree(zero);
  TxtFree(unterminated);
}

struct BadCase {
  const char* what;
  std::string file;
  int32_t designator;
};

TEST_F(TextLibrary, BadRecordsGiveNullAndAllocateNothing) {
  const std::string good = Text("fine");  // 7 bytes
  const BadCase kCases[] = {
      {"one byte before the end", good + "\x05", 7},
      {"at the end", good, 7},
      {"past the end", good, 1000},
      {"negative designator", good, -1},
      {"length promises one byte more", good + Record(5, "abcd"), 7},
      {"length promises far more", good + Record(30000, "abc"), 7},
      {"negative length", good + Record(-2, "abcdef"), 7},
      {"length word 8000h", good + Record(INT16_MIN, "x"), 7},
  };
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    OpenLibrary(c.file);
    // Read a good text first, so stream buffers are in place before counting allocations.
    unsigned char* warm = TxtSave(1, 0);
    ASSERT_NE(warm, nullptr);
    TxtFree(warm);
    unsigned char* bad = reinterpret_cast<unsigned char*>(1);
    EXPECT_TRUE(AllocatedNothing(1, [&] { bad = TxtSave(1, c.designator); }));
    EXPECT_EQ(bad, nullptr);
    // The stream stays open and usable.
    unsigned char* again = TxtSave(1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AsString(again), "fine");
    TxtFree(again);
    EXPECT_EQ(TxtClose(), 1);
  }
}

TEST_F(TextLibrary, NoMemoryGivesNullAndTheNextSaveWorks) {
  OpenLibrary(Text("text"));
  unsigned char* warm = TxtSave(1, 0);
  TxtFree(warm);
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(TxtSave(1, 0), nullptr);
  rt::FailAllocationsAfter(-1);
  unsigned char* text = TxtSave(1, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(AsString(text), "text");
  TxtFree(text);
}

TEST_F(TextLibrary, OpenAndCloseResults) {
  TxtStartUp();
  EXPECT_EQ(TxtClose(), -1) << "nothing open";
  EXPECT_EQ(TxtShutDown(), 1) << "even when nothing was ever opened";
  EXPECT_EQ(TxtOpen("C:\\MISSING.LIB", "rb"), -1);
  EXPECT_EQ(TxtSave(1, 0), nullptr);
  EXPECT_EQ(TxtFree(nullptr), 1);
  OpenLibrary(Text("x"));
  EXPECT_EQ(TxtClose(), 1);
  EXPECT_EQ(TxtClose(), -1);
  EXPECT_EQ(TxtSave(1, 0), nullptr) << "closed";
  OpenLibrary(Text("x"));
  EXPECT_EQ(TxtShutDown(), 1);
  EXPECT_EQ(TxtSave(1, 0), nullptr);
}

TEST_F(TextLibrary, SecondOpenReplacesTheFirst) {
  WriteFile('C', "OTHER.LIB", Text("other"));
  OpenLibrary(Text("first"));
  ASSERT_EQ(TxtOpen("C:\\OTHER.LIB", "rb"), 1);
  unsigned char* text = TxtSave(1, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(AsString(text), "other");
  TxtFree(text);
  EXPECT_EQ(TxtClose(), 1);
  EXPECT_EQ(TxtClose(), -1) << "the first library was closed by the second open";
}

}  // namespace
