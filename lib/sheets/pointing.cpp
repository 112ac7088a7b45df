// Where a mouse event falls on the current section: its answers, the frame's ends, the other
// questions, outside the command box; and scrolling a list.
#include "internal.h"
#include "lib/mouse/mouse.h"

namespace sheet {

namespace {

int16_t Clamp(int32_t value, int32_t low, int32_t high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return static_cast<int16_t>(value);
}

int16_t Slots(const StructQuestion& question) {
  return question.MaxAnswer < kMaxAnswers ? question.MaxAnswer : kMaxAnswers;
}

}  // namespace

int16_t SlotAt(const StructQuestion& question, int16_t row, int16_t column) {
  for (int16_t slot = 0; slot < Slots(question); ++slot) {
    const StructAnswer& answer = question.Answer[slot];
    if (row == answer.StartRow && column >= answer.StartColumn &&
        column < answer.StartColumn + answer.MaxLength) {
      return static_cast<int16_t>(slot + 1);
    }
  }
  return 0;
}

bool OutsideBox(int16_t row, int16_t column) {
  return row < CommandBox.BeginRow || row > CommandBox.EndRow || column < CommandBox.BeginColumn ||
         column > CommandBox.EndColumn;
}

int16_t FrameEnd(int16_t row, int16_t column) {
  const StructSection& section = Sheet.Section[CurrentSection];
  const StructQuestion& question = Question();
  if (question.AnswerList == nullptr) return 0;
  if (question.IsVertical) {
    if (column < section.FirstColumn || column > section.LastColumn) return 0;
    if (row == section.FirstRow) return -1;
    return row == section.LastRow ? 1 : 0;
  }
  if (row < section.FirstRow || row > section.LastRow) return 0;
  if (column == section.FirstColumn) return -1;
  return column == section.LastColumn ? 1 : 0;
}

void ScrollList(int16_t delta, int16_t* response) {
  StructQuestion& question = Question();
  const int16_t slots = Slots(question);
  if (question.AnswerList == nullptr || slots < 1) return;
  const int32_t last = question.AnswerCount - slots + 1;
  const int16_t first =
      Clamp(static_cast<int32_t>(question.FirstAnswerShown) + delta, 1, last < 1 ? 1 : last);
  if (first == question.FirstAnswerShown) return;
  CmdOffPointer(*response);
  question.FirstAnswerShown = first;
  _CmdOutList(question.AnswerList, first);
  *response = Clamp(*response, first, static_cast<int32_t>(first) + slots - 1);
  CmdPointTo(*response);
}

void JumpToQuestionAt(int16_t row, int16_t column) {
  const StructSection& section = Sheet.Section[CurrentSection];
  const int16_t count = section.MaxQuestion < kMaxQuestions ? section.MaxQuestion : kMaxQuestions;
  for (int16_t index = 0; index < count; ++index) {
    const StructQuestion& question = section.Question[index];
    if (index == CurrentQuestion || !question.IsEntry) continue;
    if (SlotAt(question, row, column) == 0) continue;
    JumpTo = static_cast<int16_t>(index + 1);
    MouUnget();
    return;
  }
}

}  // namespace sheet
