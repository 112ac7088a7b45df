// Reading and changing the sheet through the current section, question and answer. Numbers are
// counted from 1; one outside its range is ignored.
#include "internal.h"
#include "lib/screen/screen.h"
#include "runtime/text.h"

namespace {

bool InRange(int16_t number, int16_t last) {
  return number >= 1 && number <= last;
}

StructSection& Section() {
  return Sheet.Section[CurrentSection];
}

// The slot the current answer is shown in, counted from 1.
int16_t CurrentSlot() {
  return static_cast<int16_t>(CurrentAnswer + 2 - sheet::Question().FirstAnswerShown);
}

}  // namespace

void CmdSetSection(int16_t NewSection) {
  if (InRange(NewSection, Sheet.MaxSection)) CurrentSection = static_cast<int16_t>(NewSection - 1);
}

void CmdSetQuestion(int16_t NewQuestion) {
  if (!InRange(NewQuestion, Section().MaxQuestion)) return;
  CurrentQuestion = static_cast<int16_t>(NewQuestion - 1);
  CurrentAnswer = sheet::Question().CurrentAnswer;
}

void CmdSetEntry(BOOLEAN IsEntry) {
  sheet::Question().IsEntry = IsEntry;
}

void CmdSetAnswer(int16_t NewAnswer) {
  ScnCurOff();
  sheet::SetAnswer(NewAnswer);
}

void CmdShowAnswer(int16_t NewAnswer) {
  CmdMarkAnswer(NewAnswer);
}

int16_t CmdGetAnswer() {
  return static_cast<int16_t>(sheet::Question().CurrentAnswer + 1);
}

void CmdString(unsigned char* NewString, int16_t Position) {
  ScnCurOff();
  sheet::SetSlotString(NewString, Position);
}

namespace sheet {

void SetAnswer(int16_t NewAnswer) {
  StructQuestion& question = Question();
  if (!InRange(NewAnswer, question.AnswerCount)) return;
  CurrentAnswer = static_cast<int16_t>(NewAnswer - 1);
  question.CurrentAnswer = CurrentAnswer;
}

void SetSlotString(unsigned char* NewString, int16_t Position) {
  StructQuestion& question = sheet::Question();
  if (!InRange(Position, question.MaxAnswer)) return;
  StructAnswer& slot = question.Answer[Position - 1];
  if (slot.AnswerString == nullptr) return;
  int16_t length = 0;
  if (NewString != nullptr) {
    while (length < slot.MaxLength && NewString[length] != 0) ++length;
    memcpy(slot.AnswerString, NewString, static_cast<size_t>(length));
  }
  memset(slot.AnswerString + length, 0, static_cast<size_t>(slot.MaxLength - length) + 1);
}

}  // namespace sheet

void CmdSetString(unsigned char* NewString) {
  CmdString(NewString, CurrentSlot());
  CmdUnMark(static_cast<int16_t>(CurrentAnswer + 1));
}

void CmdShowString(unsigned char* NewString) {
  CmdString(NewString, CurrentSlot());
  CmdMarkAnswer(static_cast<int16_t>(CurrentAnswer + 1));
}

unsigned char* CmdGetString() {
  StructQuestion& question = sheet::Question();
  if (question.AnswerList != nullptr) {
    return StrLstGet(question.AnswerList, CurrentAnswer);
  }
  if (CurrentAnswer < 0 || CurrentAnswer >= question.MaxAnswer) return nullptr;
  return question.Answer[CurrentAnswer].AnswerString;
}

int16_t CmdMaxSection() {
  return Sheet.MaxSection;
}

int16_t CmdMaxQuestion() {
  return Section().MaxQuestion;
}

int16_t CmdMaxAnswer() {
  return sheet::Question().MaxAnswer;
}
