// Drawing the answer slots of the current question: the mark, the pointer, and the part of an
// attached answer list that the slots show.
#include "answer_slots.h"
#include "internal.h"
#include "lib/screen/screen.h"

namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kPointer = 0x10;
constexpr int16_t kLastColumn = 79;
constexpr int16_t kMostAnswers = 32767;

using sheet::Question;

constexpr unsigned char kBlanks[80] = {
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A column past the screen's edge stays there rather than wrapping round through 16 bits.
int16_t ColumnAt(int16_t start, int32_t offset) {
  const int32_t column = start + offset;
  return column > kLastColumn ? kLastColumn : static_cast<int16_t>(column);
}

bool IsAnswer(int16_t number) {
  return number >= 1 && number <= Question().AnswerCount;
}

void Redraw(int16_t slot) {
  sheet::Show(CurrentSection, CurrentQuestion, static_cast<int16_t>(slot - 1));
}

// Puts a blank, the list entry and a blank into a slot. The slot takes at most its width, and
// no slot can show more than a screen row.
void FillSlot(int16_t slot, const unsigned char* entry) {
  constexpr int16_t kRow = 80;
  unsigned char framed[kRow + 1] = {};
  if (entry != nullptr) {
    int16_t at = 0;
    framed[at++] = kBlank;
    while (at < kRow - 1 && *entry != 0) framed[at++] = *entry++;
    framed[at] = kBlank;
  }
  sheet::SetSlotString(framed, slot);
}

}  // namespace

void CmdSetList(STRINGLIST AnswerList) {
  ScnCurOff();
  StructQuestion& question = Question();
  question.AnswerList = AnswerList;
  question.FirstAnswerShown = 1;
  int16_t count = 0;
  while (count < kMostAnswers && StrLstGet(AnswerList, count) != nullptr) ++count;
  question.AnswerCount = count;
  sheet::_CmdOutList(AnswerList, 1);
  sheet::SetAnswer(1);
}

void CmdMarkAnswer(int16_t NewAnswer) {
  ScnCurOff();
  if (!IsAnswer(NewAnswer)) return;
  sheet::SetAnswer(NewAnswer);
  const int16_t slot = sheet::SlotOfAnswer(NewAnswer);
  if (slot != 0) sheet::_CmdMark(slot);
}

void CmdUnMark(int16_t Answer) {
  ScnCurOff();
  sheet::UnMark(Answer);
}

void CmdPointTo(int16_t Answer) {
  ScnCurOff();
  if (!IsAnswer(Answer)) return;
  sheet::_Scroll(Answer);
  const int16_t slot = sheet::SlotOfAnswer(Answer);
  sheet::_CmdMark(slot);
  sheet::PointTo(slot);
  sheet::SetAnswer(Answer);
}

void CmdOffPointer(int16_t Answer) {
  ScnCurOff();
  if (!sheet::PointerIsOn) return;
  sheet::PointerIsOn = FALSE;
  const int16_t slot = sheet::SlotOfAnswer(Answer);
  if (slot != 0) Redraw(slot);
}

void CmdSmokey(int16_t) {
  ScnCurOff();
}

namespace sheet {

void UnMark(int16_t Answer) {
  const int16_t slot = SlotOfAnswer(Answer);
  if (slot == 0) return;
  Question().Answer[slot - 1].IsMarked = FALSE;
  Redraw(slot);
}

int16_t SlotOfAnswer(int16_t Number) {
  const StructQuestion& question = Question();
  const int32_t slot = static_cast<int32_t>(Number) - question.FirstAnswerShown + 1;
  if (slot < 1 || slot > question.MaxAnswer || slot > kMaxAnswers) return 0;
  return static_cast<int16_t>(slot);
}

void SlotGlyph(unsigned char Glyph) {
  const int16_t row = ScnRow();
  const int16_t column = ScnColumn();
  if (row > CommandBox.BeginRow && row < CommandBox.EndRow && column > CommandBox.BeginColumn &&
      column < CommandBox.EndColumn) {
    ScnOutRawC(Glyph);
  } else if (column < kLastColumn) {
    ScnPosition(row, static_cast<int16_t>(column + 1));
  }
}

// Only the run of cells inside the frame goes out in one store; a cell outside moves the position
// on, as SlotGlyph does.
void SlotGlyphs(const unsigned char* Text, int32_t Count) {
  while (Count > 0) {
    const int16_t row = ScnRow();
    const int16_t column = ScnColumn();
    int32_t inside = 0;
    if (row > CommandBox.BeginRow && row < CommandBox.EndRow && column > CommandBox.BeginColumn &&
        column < CommandBox.EndColumn) {
      // Glyphs stick at column 79: up to a frame past the screen's edge they all land inside.
      inside = CommandBox.EndColumn > kLastColumn ? Count : CommandBox.EndColumn - column;
      if (inside > Count) inside = Count;
      if (inside > 32767) inside = 32767;
    }
    if (inside == 0) {
      SlotGlyph(*Text++);
      --Count;
      continue;
    }
    ScnOutRawS(Text, static_cast<uint16_t>(inside));
    Text += inside;
    Count -= inside;
  }
}

void SlotBlanks(int32_t Count) {
  while (Count > 0) {
    const int32_t part = Count < 80 ? Count : 80;
    SlotGlyphs(kBlanks, part);
    Count -= part;
  }
}

int16_t SlotLength(const unsigned char* Text, int16_t MaxLength) {
  int16_t length = 0;
  if (Text == nullptr) return 0;
  while (length < MaxLength && Text[length] != 0) ++length;
  return length;
}

void _CmdOutList(STRINGLIST AnswerList, int16_t FirstAnswerShown) {
  const int16_t slots = Question().MaxAnswer;
  for (int16_t slot = 1; slot <= slots && slot <= kMaxAnswers; ++slot) {
    const int32_t index = static_cast<int32_t>(FirstAnswerShown) + slot - 2;
    const unsigned char* entry = index >= 0 && index <= kMostAnswers
                                     ? StrLstGet(AnswerList, static_cast<int16_t>(index))
                                     : nullptr;
    FillSlot(slot, entry);
    const int32_t number = static_cast<int32_t>(FirstAnswerShown) + slot - 1;
    if (number <= kMostAnswers) {
      UnMark(static_cast<int16_t>(number));
    }
  }
}

void _CmdMark(int16_t Position) {
  StructQuestion& question = Question();
  if (Position < 1 || Position > question.MaxAnswer || Position > kMaxAnswers) return;
  question.Answer[Position - 1].IsMarked = TRUE;
  Redraw(Position);
}

void _Scroll(int16_t Answer) {
  StructQuestion& question = Question();
  const int32_t first = question.FirstAnswerShown;
  if (Answer >= first + question.MaxAnswer) {
    const int32_t shown = static_cast<int32_t>(Answer) - question.MaxAnswer + 1;
    question.FirstAnswerShown = static_cast<int16_t>(shown > kMostAnswers ? kMostAnswers : shown);
  } else if (Answer < first) {
    question.FirstAnswerShown = Answer;
  } else {
    return;
  }
  _CmdOutList(question.AnswerList, question.FirstAnswerShown);
}

void PointTo(int16_t Position) {
  const StructQuestion& question = Question();
  if (Position < 1 || Position > question.MaxAnswer || Position > kMaxAnswers) return;
  PointerIsOn = TRUE;
  Redraw(Position);
}

namespace {

// The slot in one store, when nothing but its cells can tell the difference: the text buffer
// written directly with the cursor hidden and the text visible, and every cell of the slot on a
// working row inside the frame and left of column 79, where glyphs would stick. The cells, the
// attribute and the position come out as the drawing a cell at a time leaves them.
bool ShowAtOnce(const StructAnswer& answer, int16_t AnswerIndex, bool marked) {
  if (UseBios || CursorIsOn || !Visible) return false;
  const StructQuestion& question = Question();
  const int16_t row = answer.StartRow;
  if (row <= CommandBox.BeginRow || row >= CommandBox.EndRow || row < 0 || row >= ScnHeight()) {
    return false;
  }
  const int16_t maxLength = question.Answer[AnswerIndex].MaxLength;
  const int16_t length = SlotLength(answer.AnswerString, maxLength);
  const bool text = question.IsText != FALSE;
  const int32_t first = text ? answer.StartColumn - 1 : answer.StartColumn;
  int32_t covered = length;
  if (text) {
    covered = length + 2 > maxLength + 1 ? length + 2 : maxLength + 1;
  } else if (PointerIsOn && covered == 0) {
    covered = 1;
  }
  const int32_t trailing = answer.MaxLength + 1 - covered > 0 ? answer.MaxLength + 1 - covered : 0;
  const int32_t total = covered + trailing;
  const int32_t last = first + total - 1;
  if (first < 0 || first <= CommandBox.BeginColumn || last >= CommandBox.EndColumn ||
      last >= kLastColumn) {
    return false;
  }
  ScreenCell cells[kLastColumn];
  if (marked) ScnRevOn();
  const uint8_t markedAttribute = AttributeMask;
  if (marked) ScnRevOff();
  ScreenCell* cell = cells;
  const unsigned char* from = answer.AnswerString;
  if (text) *cell++ = {PointerIsOn ? kPointer : kBlank, markedAttribute};
  for (int16_t i = 0; i < length; ++i) *cell++ = {from[i], markedAttribute};
  while (cell < cells + covered) *cell++ = {kBlank, markedAttribute};
  if (!text && PointerIsOn) {
    cells[0].Character = kPointer;
    if (length >= 2) cells[length - 1].Character = kBlank;
  }
  while (cell < cells + total) *cell++ = {kBlank, AttributeMask};
  ScnPutCells(row, static_cast<int16_t>(first), static_cast<uint16_t>(total), cells);
  ScnPosition(row, static_cast<int16_t>(first + total));
  return true;
}

}  // namespace

void Show(int16_t SectionIndex, int16_t QuestionIndex, int16_t AnswerIndex) {
  if (SectionIndex < 0 || SectionIndex >= kMaxSections) return;
  if (QuestionIndex < 0 || QuestionIndex >= kMaxQuestions) return;
  StructQuestion& question = Sheet.Section[SectionIndex].Question[QuestionIndex];
  if (AnswerIndex < 0 || AnswerIndex >= question.MaxAnswer || AnswerIndex >= kMaxAnswers) return;
  StructAnswer& answer = question.Answer[AnswerIndex];
  const bool marked = answer.IsMarked != FALSE;
  if (ShowAtOnce(answer, AnswerIndex, marked)) return;
  if (marked) ScnRevOn();
  int16_t covered = 0;
  _Show(answer.StartRow, answer.StartColumn, answer.AnswerString, AnswerIndex, &covered);
  if (marked) ScnRevOff();
  SlotBlanks(static_cast<int32_t>(answer.MaxLength) - covered + 1);
}

void _Show(int16_t StartRow, int16_t StartColumn, unsigned char* AnswerString, int16_t AnswerIndex,
           int16_t* Count) {
  const StructQuestion& question = Question();
  *Count = 0;
  if (AnswerIndex < 0 || AnswerIndex >= question.MaxAnswer || AnswerIndex >= kMaxAnswers) return;
  const int16_t maxLength = question.Answer[AnswerIndex].MaxLength;
  const int16_t length = SlotLength(AnswerString, maxLength);
  if (!question.IsText) {
    ScnPosition(StartRow, StartColumn);
    SlotGlyphs(AnswerString, length);
    int16_t covered = length;
    if (PointerIsOn) {
      ScnPosition(StartRow, StartColumn);
      sheet::SlotGlyph(kPointer);
      // The pointer takes the place of the text's leading blank and the blank over its last
      // character that of its trailing one. A text shorter than two cells keeps the pointer
      // in its first cell instead of blanking it again.
      if (length >= 2) {
        ScnPosition(StartRow, ColumnAt(StartColumn, length - 1));
        sheet::SlotGlyph(kBlank);
      }
      if (covered == 0) covered = 1;
      ScnPosition(StartRow, ColumnAt(StartColumn, covered));
    }
    *Count = covered;
    return;
  }
  ScnPosition(StartRow, static_cast<int16_t>(StartColumn - 1));
  SlotGlyph(PointerIsOn ? kPointer : kBlank);
  SlotGlyphs(AnswerString, length);
  sheet::SlotGlyph(kBlank);
  int32_t count = static_cast<int32_t>(length) + 2;
  if (count <= maxLength) {
    SlotBlanks(maxLength - count + 1);
    count = maxLength + 1;
  }
  *Count = static_cast<int16_t>(count > 32767 ? 32767 : count);
}

}  // namespace sheet
