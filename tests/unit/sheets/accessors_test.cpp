// The accessors: in range, at both ends and one past them.
#include <cstring>
#include <string>

#include "lib/lists/lists.h"
#include "lib/screen/screen.h"
#include "sheet_fixture.h"

namespace {

unsigned char* Text(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

std::string AsString(const unsigned char* text) {
  return text == nullptr ? "(null)" : reinterpret_cast<const char*>(text);
}

class Accessors : public SheetTest {
 protected:
  // TwoSections: section 1 holds two questions of three answers, section 2 a 12-blank field.
  void SetUp() override {
    SheetTest::SetUp();
    Show(texts::TwoSections);
  }
};

TEST_F(Accessors, SectionTakesOneToMaxSection) {
  EXPECT_EQ(CmdMaxSection(), 2);
  CurrentQuestion = 1;
  CurrentAnswer = 2;
  CmdSetSection(2);
  EXPECT_EQ(CurrentSection, 1);
  EXPECT_EQ(CurrentQuestion, 1);  // left as they were
  EXPECT_EQ(CurrentAnswer, 2);
  for (int16_t outside : std::initializer_list<int16_t>{0, 3, -1}) {
    CmdSetSection(outside);
    EXPECT_EQ(CurrentSection, 1) << outside;
  }
  CmdSetSection(1);
  EXPECT_EQ(CurrentSection, 0);
}

TEST_F(Accessors, QuestionTakesOneToMaxQuestionAndBringsItsAnswer) {
  EXPECT_EQ(CmdMaxQuestion(), 2);
  CmdSetQuestion(2);
  CmdSetAnswer(3);  // the user answered question 2 with its third answer
  CmdSetQuestion(1);
  EXPECT_EQ(CurrentAnswer, 0);
  EXPECT_EQ(CmdGetAnswer(), 1);
  CmdSetQuestion(2);
  EXPECT_EQ(CurrentQuestion, 1);
  EXPECT_EQ(CurrentAnswer, 2);
  EXPECT_EQ(CmdGetAnswer(), 3);
  for (int16_t outside : std::initializer_list<int16_t>{0, 3}) {
    CmdSetQuestion(outside);
    EXPECT_EQ(CurrentQuestion, 1) << outside;
  }
  CmdSetSection(2);
  EXPECT_EQ(CmdMaxQuestion(), 1);
  CmdSetQuestion(2);  // in range for section 1, not for section 2
  EXPECT_EQ(CurrentQuestion, 1);
}

TEST_F(Accessors, AnswerTakesOneToAnswerCount) {
  ScnCurOn();
  CmdSetAnswer(3);
  EXPECT_EQ(CursorIsOn, FALSE);
  EXPECT_EQ(CurrentAnswer, 2);
  EXPECT_EQ(QuestionAt(0, 0).CurrentAnswer, 2);
  for (int16_t outside : std::initializer_list<int16_t>{0, 4}) {
    CmdSetAnswer(outside);
    EXPECT_EQ(CmdGetAnswer(), 3) << outside;
  }
  CmdSetAnswer(1);
  EXPECT_EQ(CmdGetAnswer(), 1);
  // Nothing is redrawn.
  EXPECT_EQ(AnswerAt(0, 0, 0).IsMarked, FALSE);
}

TEST_F(Accessors, EntrySetsTheCurrentQuestionOnly) {
  CmdSetQuestion(2);
  CmdSetEntry(FALSE);
  EXPECT_EQ(QuestionAt(0, 1).IsEntry, FALSE);
  EXPECT_EQ(QuestionAt(0, 0).IsEntry, TRUE);
}

TEST_F(Accessors, StringIsCutToTheSlotAndNulFilled) {
  // The first slot " A " is 3 wide.
  CmdString(Text("WXYZ"), 1);
  EXPECT_EQ(AnswerText(0, 0, 0), "WXY");
  CmdString(Text("Q"), 1);
  EXPECT_EQ(AnswerText(0, 0, 0), "Q");
  const unsigned char* slot = AnswerAt(0, 0, 0).AnswerString;
  EXPECT_EQ(slot[1], 0);
  EXPECT_EQ(slot[2], 0);
  EXPECT_EQ(slot[3], 0);
  CmdString(Text("last"), 3);  // the last slot
  EXPECT_EQ(AnswerText(0, 0, 2), "las");
  for (int16_t outside : std::initializer_list<int16_t>{0, 4}) CmdString(Text("no"), outside);
  EXPECT_EQ(AnswerText(0, 0, 0), "Q");
  EXPECT_EQ(AnswerText(0, 0, 1), " B ");
  EXPECT_EQ(AnswerText(0, 0, 2), "las");
}

TEST_F(Accessors, EmptyStringEmptiesATextField) {
  CmdSetSection(2);
  CmdSetQuestion(1);
  const StructAnswer& field = AnswerAt(1, 0, 0);
  CmdShowString(Text("C:\\TORVANE"));
  EXPECT_EQ(field.IsMarked, TRUE);
  EXPECT_EQ(AsString(CmdGetString()), "C:\\TORVANE");
  CmdSetString(Text(""));
  EXPECT_EQ(field.IsMarked, FALSE);
  EXPECT_EQ(AsString(CmdGetString()), "");
  for (int column = field.StartColumn; column < field.StopColumn; ++column) {
    EXPECT_EQ(Cell(field.StartRow, column).character, ' ') << column;
  }
}

TEST_F(Accessors, ShowStringDrawsTheCurrentAnswerMarked) {
  CmdSetAnswer(2);
  CmdShowString(Text("xy"));
  EXPECT_EQ(AnswerText(0, 0, 1), "xy");
  EXPECT_EQ(AnswerAt(0, 0, 1).IsMarked, TRUE);
  EXPECT_EQ(AnswerAt(0, 0, 0).IsMarked, FALSE);
}

TEST_F(Accessors, ShowAnswerMarksIt) {
  CmdShowAnswer(2);
  EXPECT_EQ(CmdGetAnswer(), 2);
  EXPECT_EQ(AnswerAt(0, 0, 1).IsMarked, TRUE);
}

TEST_F(Accessors, GetStringReadsTheAnswerListWhenOneIsAttached) {
  ASSERT_EQ(CmdShowCommand(texts::FiveSlots), 1);
  STRINGLIST list = StrLstMake();
  for (int i = 1; i <= 40; ++i) {
    list = StrLstAdd(list, Text(("entry " + std::to_string(i)).c_str()));
  }
  CmdSetList(list);
  EXPECT_EQ(CmdMaxAnswer(), 5);
  EXPECT_EQ(QuestionAt(0, 0).AnswerCount, 40);
  CmdSetAnswer(40);
  EXPECT_EQ(AsString(CmdGetString()), "entry 40");
  CmdSetAnswer(41);
  EXPECT_EQ(CurrentAnswer, 39);
  CurrentAnswer = 40;  // no entry there
  EXPECT_EQ(CmdGetString(), nullptr);
  StrLstFree(list);
}

TEST_F(Accessors, GetStringOfAnAnswerPastTheSlotsIsNull) {
  CurrentAnswer = 3;
  EXPECT_EQ(CmdGetString(), nullptr);
  CurrentAnswer = 2;
  EXPECT_EQ(AsString(CmdGetString()), " C ");
}

}  // namespace
