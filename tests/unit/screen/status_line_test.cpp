// The status line: its text after messages are shown and removed, and its drawing on row 24.
#include <string>

#include "runtime/runtime.h"
#include "screen_fixture.h"

namespace {

std::string Text() {
  return StatusLine == nullptr ? std::string("<none>") : std::string(StatusLine);
}

class StatusTextTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Start(Adapter::kVga);
  }
  void TearDown() override {
    rt::FailAllocationsAfter(-1);
    ScreenTest::TearDown();
  }
};

TEST_F(StatusTextTest, ShownAndRemovedInEveryOrder) {
  struct Case {
    std::vector<const char*> shown;
    std::vector<const char*> removed;
    const char* text;
  };
  const Case cases[] = {
      {{"A"}, {}, "A"},
      {{"A", "B"}, {}, "B.  A"},
      {{"A", "B"}, {"A"}, "B"},
      {{"A", "B"}, {"B"}, "A"},
      {{"A"}, {"A"}, "<none>"},
      {{"A", "B"}, {"A", "B"}, "<none>"},
      {{"A", "B", "C"}, {}, "C.  B.  A"},
      {{"A", "B", "C"}, {"B"}, "C.  A"},
      {{"A", "B", "C"}, {"C"}, "B.  A"},
      {{"A", "B", "C"}, {"A"}, "C.  B"},
      {{"A", "B", "C"}, {"B", "C", "A"}, "<none>"},
      {{"Define"}, {"Record"}, "Define"},
      {{}, {"A"}, "<none>"},
  };
  for (const Case& c : cases) {
    Start(Adapter::kVga);
    for (const char* m : c.shown) ScnShowStatus(m);
    for (const char* m : c.removed) ScnRemoveStatusLine(m);
    std::string trace;
    for (const char* m : c.shown) trace += std::string("+") + m;
    for (const char* m : c.removed) trace += std::string("-") + m;
    EXPECT_EQ(Text(), c.text) << trace;
  }
}

TEST_F(StatusTextTest, OnlyWholeMessagesAreRemoved) {
  struct Case {
    const char* remove;
    const char* text;
  };
  // Text "Recording macro.  macro.  Keys": a message that also occurs inside a newer one.
  const Case cases[] = {
      {"macro", "Recording macro.  Keys"},
      {"Recording macro", "macro.  Keys"},
      {"Keys", "Recording macro.  macro"},
      {"Recording", "Recording macro.  macro.  Keys"},
      {"cord", "Recording macro.  macro.  Keys"},
      {"Key", "Recording macro.  macro.  Keys"},
      {"eys", "Recording macro.  macro.  Keys"},
      {"macro.", "Recording macro.  macro.  Keys"},
      {".  ", "Recording macro.  macro.  Keys"},
      {"Recording macro.  macro.  Keys and more", "Recording macro.  macro.  Keys"},
  };
  for (const Case& c : cases) {
    Start(Adapter::kVga);
    ScnShowStatus("Keys");
    ScnShowStatus("macro");
    ScnShowStatus("Recording macro");
    ASSERT_EQ(Text(), "Recording macro.  macro.  Keys");
    ScnRemoveStatusLine(c.remove);
    EXPECT_EQ(Text(), c.text) << c.remove;
  }
}

TEST_F(StatusTextTest, TheTextIsACopy) {
  char message[] = "Mutable";
  ScnShowStatus(message);
  message[0] = 'X';
  EXPECT_EQ(Text(), "Mutable");
}

TEST_F(StatusTextTest, FailedAllocationLeavesTheTextAsItWas) {
  rt::FailAllocationsAfter(0);
  ScnShowStatus("A");
  EXPECT_EQ(StatusLine, nullptr);

  rt::FailAllocationsAfter(-1);
  ScnShowStatus("A");
  char* const block = StatusLine;
  rt::FailAllocationsAfter(0);
  ScnShowStatus("B");
  EXPECT_EQ(StatusLine, block);
  EXPECT_EQ(Text(), "A");
}

TEST_F(StatusTextTest, FailedAllocationOnRemovalKeepsTheShortenedTextUndrawn) {
  ScnSetHeight(24);
  ScnShowStatus("A");
  ScnShowStatus("B");
  char* const block = StatusLine;
  const std::string before = RowText(24);
  rt::FailAllocationsAfter(0);
  ForgetCalls();
  ScnRemoveStatusLine("A");
  EXPECT_EQ(StatusLine, block);
  EXPECT_EQ(Text(), "B");
  EXPECT_EQ(RowText(24), before) << "nothing is redrawn";
  EXPECT_TRUE(Calls().empty());

  ScnRemoveStatusLine("B");
  EXPECT_EQ(StatusLine, nullptr) << "the last removal allocates nothing";
}

TEST_F(StatusTextTest, AtFullHeightTheTextIsKeptButNotDrawn) {
  FillPattern();
  ForgetCalls();
  ScnShowStatus("Hello");
  EXPECT_EQ(Text(), "Hello");
  EXPECT_TRUE(Calls().empty());
  for (int column = 0; column < 80; ++column) {
    ASSERT_EQ(Cell(24, column), PatternCell(24, column));
  }
}

TEST_F(StatusTextTest, RemovingAbsentTextDrawsNothing) {
  ScnSetHeight(24);
  ScnShowStatus("A");
  ForgetCalls();
  ScnRemoveStatusLine("Z");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Text(), "A");
}

class StatusDrawTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    FillPattern();
    AttributeMask = 0x9E;
    ScnSetHeight(24);
    ScnPosition(7, 9);
  }
  void ExpectPositionKept() {
    EXPECT_EQ(ScnHeight(), 24);
    EXPECT_EQ(ScnRow(), 7);
    EXPECT_EQ(ScnColumn(), 9);
    if (CursorIsOn || UseBios) {
      EXPECT_EQ(CursorRow(), 7);
      EXPECT_EQ(CursorColumn(), 9);
    }
  }
  void ExpectRow24(const std::string& text, uint8_t attribute) {
    ASSERT_EQ(text.size(), 80u);
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(Cell(24, column), (CellValue{static_cast<uint8_t>(text[column]), attribute}))
          << column;
    }
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(Cell(23, column), PatternCell(23, column)) << "row 23 is untouched";
    }
  }
};

TEST_P(StatusDrawTest, ShortTextStandsRightAligned) {
  ScnShowStatus("0123456789");
  const std::string fill(64, '\xCD');
  ExpectRow24(fill + " 0123456789 " + std::string(4, '\xCD'), 0x9E);
  ExpectPositionKept();
}

TEST_P(StatusDrawTest, SeventyFourCharactersFillTheRowExactly) {
  const std::string text(74, 't');
  ScnShowStatus(text.c_str());
  ExpectRow24(" " + text + " " + std::string(4, '\xCD'), 0x9E);
  ExpectPositionKept();
}

TEST_P(StatusDrawTest, LongTextsDrawNoFillAndPileUpInColumnSeventyNine) {
  std::string text;
  for (size_t i = 0; i < 75; ++i) text += static_cast<char>('a' + i % 26);
  ScnShowStatus(text.c_str());
  ExpectRow24(" " + text + " " + std::string(3, '\xCD'), 0x9E);
  ExpectPositionKept();

  ScnRemoveStatusLine(text.c_str());
  std::string longer;
  for (size_t i = 0; i < 100; ++i) longer += static_cast<char>('A' + i % 26);
  ScnShowStatus(longer.c_str());
  const std::string shown = longer.substr(0, 78);
  ExpectRow24(" " + shown + "\xCD", 0x9E);
  ExpectPositionKept();
}

TEST_P(StatusDrawTest, DrawnWithTheAttributeAndVisibilityInForce) {
  ScnShowStatus("A");
  AttributeMask = 0x2F;
  ScnInvisible();
  ScnShowStatus("B");
  ExpectRow24(std::string(80, ' '), 0x2F);
}

TEST_P(StatusDrawTest, RemovingTheLastMessageBlanksTheRow) {
  ScnShowStatus("A");
  ScnShowStatus("B");
  ScnRemoveStatusLine("B");
  ExpectRow24(std::string(73, '\xCD') + " A " + std::string(4, '\xCD'), 0x9E);
  ScnRemoveStatusLine("A");
  EXPECT_EQ(StatusLine, nullptr);
  ExpectRow24(std::string(80, ' '), 0x1E);
  ExpectPositionKept();
}

INSTANTIATE_TEST_SUITE_P(Paths, StatusDrawTest, testing::ValuesIn(kAllPaths), PathCaseName);

}  // namespace
