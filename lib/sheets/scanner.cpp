// The sheet-string scanner: draws a sheet string in the open command box and rebuilds the sheet
// model (sections, questions, answers and their cells) from it.
//
// A sheet string comes from a file and may hold anything, so the scanner keeps the output
// position exactly as the character output moves it but writes only cells inside the box's
// frame, reads no further than the string's NUL or kLastIndex, and fills no element past the
// 6, 8 and 11 of the model.
#include "answer_slots.h"
#include "internal.h"
#include "lib/screen/screen.h"
#include "runtime/runtime.h"

namespace {

// StringIndex is 16 bits wide: a longer string ends here.
constexpr int16_t kLastIndex = 32767;
constexpr int16_t kLastScreenColumn = 79;

unsigned char At(int16_t index) {
  if (Sheet.SheetString == nullptr || index < 0 || index >= kLastIndex) return 0;
  return Sheet.SheetString[index];
}

// Never past the NUL.
void Step(int16_t* index) {
  if (At(*index) != 0) ++*index;
}

bool InsideBox(int16_t row, int16_t column) {
  return row > CommandBox.BeginRow && row < CommandBox.EndRow && column > CommandBox.BeginColumn &&
         column < CommandBox.EndColumn;
}

// One glyph step of the character output, drawn only inside the box.
void Glyph(unsigned char c) {
  if (InsideBox(CurrentRow, CurrentColumn)) {
    ScnOutC(c);
  } else if (CurrentColumn < kLastScreenColumn) {
    ScnPosition(CurrentRow, static_cast<int16_t>(CurrentColumn + 1));
  }
}

// A character as the character output shows it, drawn only inside the box. Line feeds never come
// here: the grammar turns each into a new line or drops it.
void Put(unsigned char c) {
  switch (c) {
    case '\r':
      ScnOutC(c);
      return;
    case '\b':
      if (CurrentColumn == 0) return;
      if (InsideBox(CurrentRow, static_cast<int16_t>(CurrentColumn - 1))) {
        ScnOutC(c);
      } else {
        ScnPosition(CurrentRow, static_cast<int16_t>(CurrentColumn - 1));
      }
      return;
    case '\t':
      if (CurrentColumn < 72) {
        do Glyph(' ');
        while (CurrentColumn % 8 != 0);
      } else if (InsideBox(CurrentRow, CurrentColumn)) {
        _ScnOutC(' ');
      }
      return;
    default:
      Glyph(c);
  }
}

void PutUnlessInvisible(unsigned char c) {
  if (!Invisible) Put(c);
}

// The characters some loop of the scanner acts on: the controls of the character output and the
// markers of the grammar. Every other one is drawn as a glyph wherever it stands.
constexpr auto kActedOn = [] {
  struct Bits {
    uint8_t bits[32] = {};
  } table;
  for (int c = 0; c <= 13; ++c)
    table.bits[c >> 3] = static_cast<uint8_t>(table.bits[c >> 3] | 1 << (c & 7));
  constexpr char kMarkers[] = "{}<>[]|";
  for (const char c : kMarkers) {
    if (c == 0) break;
    table.bits[c >> 3] = static_cast<uint8_t>(table.bits[c >> 3] | 1 << (c & 7));
  }
  return table;
}();

bool IsPlain(unsigned char c) {
  return (kActedOn.bits[c >> 3] & 1 << (c & 7)) == 0;
}

// The run of plain characters from *index on (the one there is plain), shown when `show` as Put
// shows each of them but stored at once; *index is left on the run's last character, which the
// loops step past. Returns the run's length.
int16_t PutRun(int16_t* index, bool show) {
  const unsigned char* text = Sheet.SheetString + *index;
  const auto most = static_cast<int16_t>(kLastIndex - *index);
  int16_t n = 1;
  // The table is read here rather than through IsPlain, which the real-mode build calls.
  while (n < most && (kActedOn.bits[text[n] >> 3] & 1 << (text[n] & 7)) == 0) ++n;
  if (show) sheet::SlotGlyphs(text, n);
  *index = static_cast<int16_t>(*index + n - 1);
  return n;
}

// Clears the rest of the row inside the box and goes to the first inner column of the next row.
void NewLine() {
  const int16_t first = static_cast<int16_t>(CommandBox.BeginColumn + 1);
  int16_t last = static_cast<int16_t>(CommandBox.EndColumn - 1);
  if (last > kLastScreenColumn) last = kLastScreenColumn;
  const int16_t from = CurrentColumn > first ? CurrentColumn : first;
  if (CurrentRow > CommandBox.BeginRow && CurrentRow < CommandBox.EndRow && from <= last) {
    ScnPosition(CurrentRow, from);
    ScnClrThru(last);
  }
  ScnPosition(static_cast<int16_t>(CurrentRow + 1), first);
}

void FreeAnswers() {
  for (int16_t s = 0; s < Sheet.MaxSection && s < kMaxSections; ++s) {
    StructSection& section = Sheet.Section[s];
    for (int16_t q = 0; q < section.MaxQuestion && q < kMaxQuestions; ++q) {
      StructQuestion& question = section.Question[q];
      for (int16_t a = 0; a < question.MaxAnswer && a < kMaxAnswers; ++a) {
        rt::Free(question.Answer[a].AnswerString);
        question.Answer[a].AnswerString = nullptr;
      }
    }
  }
}

// A frame is drawn only where it stands wholly inside the box.
void DrawFrame(const StructSection& section) {
  if (!InsideBox(section.FirstRow, section.FirstColumn) ||
      !InsideBox(section.LastRow, section.LastColumn)) {
    return;
  }
  ScnDrawBox(section.FirstRow, section.FirstColumn, section.LastRow, section.LastColumn);
}

}  // namespace

namespace sheet {

void CmdSetCommand(unsigned char* NewSheet) {
  if (SavedAnswer) {
    FreeAnswers();
    SavedAnswer = FALSE;
  }
  Sheet.SheetString = NewSheet;
  const int16_t oldLowestRow = LowestRow;

  ScnCurOff();
  ScnPosition(static_cast<int16_t>(CommandBox.BeginRow + 1),
              static_cast<int16_t>(CommandBox.BeginColumn + 1));
  CurrentSection = 0;
  Invisible = FALSE;
  int16_t index = 0;
  // Past the sixth section the loop goes on with every marker plain.
  for (unsigned char c; (c = At(index)) != 0; Step(&index)) {
    if ((c == '{' || c == '<') && CurrentSection < kMaxSections) {
      if (c == '<' && ExpertUser) Invisible = TRUE;
      const bool blanks = c == '{' || !Invisible;
      if (blanks) Put(' ');
      Step(&index);
      ScanSection(&index);
      if (blanks) Put(' ');
      ++CurrentSection;
    } else if (c == '\n') {
      if (At(static_cast<int16_t>(index + 1)) != 0) NewLine();
    } else if (IsPlain(c)) {
      PutRun(&index, true);
    } else if (c != '\r') {
      Put(c);
    }
  }

  // A taller earlier sheet is cleared away. On the last working row a new line cannot move
  // down, so the loop ends there.
  LowestRow = CurrentRow;
  while (CurrentRow <= oldLowestRow) {
    const int16_t row = CurrentRow;
    NewLine();
    if (CurrentRow == row) break;
  }

  Sheet.MaxSection = CurrentSection;
  const int16_t framed =
      ExpertUser && Invisible ? static_cast<int16_t>(Sheet.MaxSection - 1) : Sheet.MaxSection;
  for (int16_t s = 0; s < framed; ++s) DrawFrame(Sheet.Section[s]);
  CurrentSection = 0;
  CurrentQuestion = 0;
  CurrentAnswer = 0;
}

void ScanSection(int16_t* StringIndex) {
  StructSection& section = Sheet.Section[CurrentSection];
  CurrentQuestion = 0;
  section.FirstRow = CurrentRow;
  section.FirstColumn = static_cast<int16_t>(CurrentColumn - 1);
  // Past the eighth question the rest of the section is plain text, markers included.
  for (unsigned char c; (c = At(*StringIndex)) != 0 && c != '}' && c != '>';) {
    if (c == '[' && CurrentQuestion < kMaxQuestions) {
      PutUnlessInvisible(' ');
      Step(StringIndex);
      ScanQuestion(StringIndex);
      PutUnlessInvisible(' ');
      ++CurrentQuestion;
      if (At(*StringIndex) == ']') Step(StringIndex);
      continue;
    }
    if (c == '\n') {
      if (!Invisible) NewLine();
    } else if (IsPlain(c)) {
      PutRun(StringIndex, !Invisible);
    } else {
      PutUnlessInvisible(c);
    }
    Step(StringIndex);
  }
  section.MaxQuestion = CurrentQuestion;
  section.LastRow = CurrentRow;
  section.LastColumn = CurrentColumn;
  CurrentQuestion = 0;
}

void ScanQuestion(int16_t* StringIndex) {
  StructQuestion& question = Question();
  CurrentAnswer = 0;
  question.AnswerList = nullptr;
  question.IsEntry = TRUE;
  question.IsVertical = FALSE;
  question.CurrentAnswer = 0;

  ScanAnswer(StringIndex);
  ++CurrentAnswer;
  // Past the eleventh answer the rest of the question up to its ']' is plain text, bars
  // included, and starts no answer.
  for (unsigned char c; (c = At(*StringIndex)) != 0 && c != ']';) {
    if (c == '|' && CurrentAnswer < kMaxAnswers) {
      PutUnlessInvisible(' ');
      Step(StringIndex);
      ScanAnswer(StringIndex);
      if (At(*StringIndex) == '\n' && !Invisible) {
        NewLine();
        question.IsVertical = TRUE;
      }
      ++CurrentAnswer;
      if (At(*StringIndex) == '\n') Step(StringIndex);
      continue;
    }
    if (c == '\n') {
      if (!Invisible) {
        NewLine();
        question.IsVertical = TRUE;
      }
    } else if (IsPlain(c)) {
      PutRun(StringIndex, !Invisible);
    } else {
      PutUnlessInvisible(c);
    }
    Step(StringIndex);
  }
  question.MaxAnswer = CurrentAnswer;
  question.AnswerCount = CurrentAnswer;
  question.FirstAnswerShown = 1;
  CurrentAnswer = 0;
}

void ScanAnswer(int16_t* StringIndex) {
  StructQuestion& question = Question();
  StructAnswer& answer = question.Answer[CurrentAnswer];
  answer.StartRow = CurrentRow;
  answer.StartColumn = CurrentColumn;
  const int16_t start = *StringIndex;
  int16_t count = 0;
  bool blanksOnly = true;
  for (unsigned char c; (c = At(*StringIndex)) != 0 && c != '\n' && c != '|' && c != ']';
       Step(StringIndex)) {
    if (IsPlain(c)) {
      const int16_t first = *StringIndex;
      const int16_t n = PutRun(StringIndex, !Invisible);
      for (int16_t i = 0; i < n && blanksOnly; ++i) {
        if (Sheet.SheetString[first + i] != ' ') blanksOnly = false;
      }
      count = static_cast<int16_t>(count + n);
      continue;
    }
    PutUnlessInvisible(c);
    if (c != ' ') blanksOnly = false;
    ++count;
  }
  answer.StopRow = CurrentRow;
  answer.StopColumn = CurrentColumn;
  PutUnlessInvisible(' ');

  auto* copy = static_cast<unsigned char*>(rt::Allocate(static_cast<size_t>(count) + 1));
  if (copy == nullptr) {
    ScnOutS("\nNot enough memory.");
    rt::Exit(1);
  }
  memcpy(copy, Sheet.SheetString + start, static_cast<size_t>(count));
  copy[count] = 0;
  answer.AnswerString = copy;
  answer.MaxLength = count;
  answer.IsMarked = FALSE;
  question.IsText = blanksOnly && CurrentAnswer == 0 ? TRUE : FALSE;
  SavedAnswer = TRUE;
}

}  // namespace sheet
