// Asking a shown sheet: section by section, question by question; choices by arrows or key
// letters, text fields edited in place, help on any answer, and Esc to back out.
#include "answer_slots.h"
#include "internal.h"
#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/mouse/mouse.h"
#include "lib/screen/screen.h"
#include "runtime/text.h"

namespace {

using sheet::JumpTo;
using sheet::Question;

constexpr unsigned char kBlank = ' ';
constexpr int16_t kLastColumn = 79;

enum class KeyName {
  kEnter,
  kEsc,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kDelete,
  kBackspace,
  kHelp,
  kOther
};

struct KeyCode {
  int16_t code;
  KeyName key;
};

constexpr KeyCode kKeys[] = {
    {keycode::kEnter, KeyName::kEnter},
    {keycode::kGreyEnter, KeyName::kEnter},
    {keycode::kEscape, KeyName::kEsc},
    {keycode::kLeft, KeyName::kLeft},
    {keycode::kGreyLeft, KeyName::kLeft},
    {keycode::kRight, KeyName::kRight},
    {keycode::kGreyRight, KeyName::kRight},
    {keycode::kUp, KeyName::kUp},
    {keycode::kGreyUp, KeyName::kUp},
    {keycode::kDown, KeyName::kDown},
    {keycode::kGreyDown, KeyName::kDown},
    {keycode::kHome, KeyName::kHome},
    {keycode::kGreyHome, KeyName::kHome},
    {keycode::kEnd, KeyName::kEnd},
    {keycode::kGreyEnd, KeyName::kEnd},
    {keycode::kDelete, KeyName::kDelete},
    {keycode::kGreyDelete, KeyName::kDelete},
    {keycode::kBackspace, KeyName::kBackspace},
    {'?', KeyName::kHelp},
};

KeyName KeyOf(int16_t code) {
  for (const KeyCode& entry : kKeys) {
    if (entry.code == code) return entry.key;
  }
  return KeyName::kOther;
}

bool IsArrow(KeyName key) {
  return key == KeyName::kLeft || key == KeyName::kRight || key == KeyName::kUp ||
         key == KeyName::kDown;
}

int16_t Upper(int16_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<int16_t>(c - 'a' + 'A') : c;
}

StructSection& Section() {
  return Sheet.Section[CurrentSection];
}

int16_t Sections() {
  return Sheet.MaxSection < kMaxSections ? Sheet.MaxSection : kMaxSections;
}

int16_t Questions() {
  const int16_t count = Section().MaxQuestion;
  return count < kMaxQuestions ? count : kMaxQuestions;
}

bool OnFirstQuestion() {
  return CurrentQuestion == 0;
}

bool OnLastQuestion() {
  return CurrentQuestion == Questions() - 1;
}

bool IsHidden(int16_t section) {
  return ExpertUser && Invisible && section == Sections() - 1;
}

// Whether asking the section would read a key: it is not hidden and has an entry question.
bool AsksAnything(int16_t section) {
  if (section < 0 || section >= Sections() || IsHidden(section)) return false;
  const StructSection& asked = Sheet.Section[section];
  for (int16_t index = 0; index < asked.MaxQuestion && index < kMaxQuestions; ++index) {
    if (asked.Question[index].IsEntry) return true;
  }
  return false;
}

// Makes the section's last question current, when it has one.
bool ToLastQuestion() {
  if (Questions() == 0) return false;
  CurrentQuestion = static_cast<int16_t>(Questions() - 1);
  return true;
}

// Moves the pointer from answer `from` to answer `to`; the old answer is left unmarked.
void MovePointer(int16_t* from, int16_t to) {
  CmdOffPointer(*from);
  CmdUnMark(*from);
  *from = to;
  CmdPointTo(to);
}

// Answer `number` is chosen as its key letter chooses it.
void Choose(int16_t number, int16_t* response, BOOLEAN* NextQuestion) {
  if (number != *response) MovePointer(response, number);
  *response = number;
  *NextQuestion = TRUE;
  sheet::SingleKeySelection = TRUE;
}

// A press outside the command box is Esc.
bool Backs(const MouseEvent& event, BOOLEAN* NextSection) {
  if (event.kind != MouseKind::kPress || !sheet::OutsideBox(event.row, event.column)) return false;
  Backout = TRUE;
  *NextSection = TRUE;
  return true;
}

// On a choice: a press on an answer chooses it, or points at it in a list; the wheel and a press
// on the section frame's ends scroll a list; a press on another question goes there.
void SelectionMouse(int16_t* response, BOOLEAN* NextQuestion, BOOLEAN* NextSection) {
  const MouseEvent& event = MouEvent();
  const StructQuestion& question = Question();
  if (event.kind == MouseKind::kWheel) {
    sheet::ScrollList(event.steps, response);
    return;
  }
  if (event.kind != MouseKind::kPress || Backs(event, NextSection)) return;
  const int16_t slot = sheet::SlotAt(question, event.row, event.column);
  if (slot == 0) {
    const int16_t end = sheet::FrameEnd(event.row, event.column);
    if (end != 0) {
      sheet::ScrollList(end, response);
    } else {
      sheet::JumpToQuestionAt(event.row, event.column);
    }
    return;
  }
  const int32_t number = static_cast<int32_t>(question.FirstAnswerShown) + slot - 1;
  if (number > question.AnswerCount) return;
  const auto answer = static_cast<int16_t>(number);
  if (question.AnswerList == nullptr) {
    Choose(answer, response, NextQuestion);
  } else if (answer != *response) {
    MovePointer(response, answer);
  }
}

// Help for an answer comes from the slot that shows it: slots carry the designators, and the
// answer under the pointer is always shown.
void HelpFor(int16_t number) {
  const int16_t slot = sheet::SlotOfAnswer(number);
  if (slot != 0) CmdShowHelp(Question().Answer[slot - 1].HelpTextDesignator);
}

// The text that gives answer `number` its key letter: the list entry itself when a list is
// attached, so every entry can be picked and the list scrolls to it; else the slot's text.
const unsigned char* NextKeyText(const StructQuestion& question, int16_t number,
                                 const sl_List** node) {
  if (question.AnswerList == nullptr) {
    if (number > question.MaxAnswer || number > kMaxAnswers) return nullptr;
    return question.Answer[number - 1].AnswerString;
  }
  if (*node == nullptr) return nullptr;
  const unsigned char* text = (*node)->sl_String;
  *node = (*node)->sl_NextString;
  return text;
}

// The field of a text question: its position and text while it is edited.
struct Field {
  StructAnswer& slot;
  int16_t pos;
  int16_t len;

  int16_t Column(int32_t offset) const {
    const int32_t column = slot.StartColumn + offset;
    return column > kLastColumn ? kLastColumn : static_cast<int16_t>(column);
  }
  void PlaceCursor() const { ScnPosition(slot.StartRow, Column(pos)); }
  // The text from the editing position on, and a blank after it when `trailing`.
  void WriteFromPos(bool trailing) const {
    ScnPosition(slot.StartRow, Column(pos));
    for (int16_t at = pos; at < len; ++at) sheet::SlotGlyph(slot.AnswerString[at]);
    if (trailing) sheet::SlotGlyph(kBlank);
  }
  void Remove() {
    const bool wasFull = len == slot.MaxLength;
    memmove(slot.AnswerString + pos, slot.AnswerString + pos + 1,
            static_cast<size_t>(len - pos - 1));
    --len;
    slot.AnswerString[len] = 0;
    WriteFromPos(true);
    // The bar of a full field reaches one cell past it, that of a shorter text does not: that
    // cell goes back to the normal colours.
    if (wasFull && slot.StartColumn + slot.MaxLength <= kLastColumn) {
      ScnRevOff();
      ScnPosition(slot.StartRow, Column(slot.MaxLength));
      sheet::SlotGlyph(kBlank);
      ScnRevOn();
    }
    PlaceCursor();
  }
  void Insert(unsigned char c) {
    memmove(slot.AnswerString + pos + 1, slot.AnswerString + pos, static_cast<size_t>(len - pos));
    slot.AnswerString[pos] = c;
    ++len;
    slot.AnswerString[len] = 0;
    WriteFromPos(false);
    if (pos + 1 < slot.MaxLength) ++pos;
    PlaceCursor();
  }
  void Replace(unsigned char c) {
    slot.AnswerString[pos] = c;
    PlaceCursor();
    sheet::SlotGlyph(c);
    PlaceCursor();
  }
};

}  // namespace

void CmdAskSheet() {
  ScnCurOff();
  const int16_t section = CurrentSection;
  const int16_t question = CurrentQuestion;
  CurrentSection = 0;
  while (CurrentSection < Sections()) {
    CmdAskSection();
    if (!Backout) {
      ++CurrentSection;
      continue;
    }
    // Back to the section before that asks anything: one that asks nothing would hand the user
    // straight back, and under a menu hot key, which reads every key as Esc, for ever.
    int16_t previous = static_cast<int16_t>(CurrentSection - 1);
    while (previous >= 0 && !AsksAnything(previous)) --previous;
    if (previous < 0) {
      CurrentSection = static_cast<int16_t>(Sections() - 1);
      if (ToLastQuestion()) CmdSetAnswer(2);
      break;
    }
    Backout = FALSE;
    CurrentSection = previous;
  }
  CmdUserFeedBack();
  CurrentSection = section;
  CurrentQuestion = question;
}

void CmdAskSection() {
  ScnCurOff();
  Backout = FALSE;
  BOOLEAN nextSection = FALSE;
  CurrentQuestion = 0;
  // A section the last sheet did not scan holds nothing to ask.
  if (CurrentSection >= Sections()) return;
  if (IsHidden(CurrentSection)) {
    if (ToLastQuestion()) CmdSetAnswer(1);
    return;
  }
  if (!AsksAnything(CurrentSection)) return;
  int16_t lastEntry = 0;
  for (int16_t index = 0; index < Questions(); ++index) {
    if (Section().Question[index].IsEntry) lastEntry = index;
  }
  while (!nextSection && CurrentQuestion < Questions()) {
    BOOLEAN prevQuestion = FALSE;
    if (Question().IsEntry) sheet::_CmdAskQuestion(&nextSection, &prevQuestion);
    // A press on another question of the section goes there, and is read again there.
    if (JumpTo != 0) {
      CurrentQuestion = static_cast<int16_t>(JumpTo - 1);
      JumpTo = 0;
      continue;
    }
    if (prevQuestion && CurrentQuestion > 0) {
      --CurrentQuestion;
    } else {
      ++CurrentQuestion;
    }
    if (CurrentQuestion >= Questions()) CurrentQuestion = lastEntry;
  }
}

void CmdUserFeedBack() {
  ScnCurOff();
}

BOOLEAN CmdBackout() {
  return Backout;
}

namespace sheet {

void _CmdAskQuestion(BOOLEAN* NextSection, BOOLEAN* PrevQuestion) {
  BOOLEAN nextQuestion = FALSE;
  *PrevQuestion = FALSE;
  while (!*NextSection && !*PrevQuestion && !nextQuestion && JumpTo == 0) {
    CurrentAnswer = Question().CurrentAnswer;
    CmdMarkAnswer(static_cast<int16_t>(CurrentAnswer + 1));
    if (Question().IsText) {
      AskString(PrevQuestion, &nextQuestion, NextSection);
    } else {
      AskSelection(PrevQuestion, &nextQuestion, NextSection);
    }
    if (*PrevQuestion && OnFirstQuestion()) *PrevQuestion = FALSE;
    if (nextQuestion && OnLastQuestion()) {
      nextQuestion = FALSE;
      if (ExpertUser && SingleKeySelection) *NextSection = TRUE;
    }
  }
}

void AskSelection(BOOLEAN* PrevQuestion, BOOLEAN* NextQuestion, BOOLEAN* NextSection) {
  SingleKeySelection = FALSE;
  int16_t response = CmdGetAnswer();
  CmdPointTo(response);
  while (!*PrevQuestion && !*NextQuestion && !*NextSection && JumpTo == 0) {
    const int16_t code = CmdGetKey();
    if (code == kMouseKey) {
      SelectionMouse(&response, NextQuestion, NextSection);
      continue;
    }
    const StructQuestion& question = Question();
    const bool vertical = question.IsVertical != FALSE;
    const int16_t count = question.AnswerCount;
    KeyName key = KeyOf(code);
    if (vertical && (key == KeyName::kLeft || key == KeyName::kRight)) key = KeyName::kOther;
    if (vertical && key == KeyName::kUp) key = KeyName::kLeft;
    if (vertical && key == KeyName::kDown) key = KeyName::kRight;
    switch (key) {
      case KeyName::kEnter:
        *NextSection = TRUE;
        break;
      case KeyName::kLeft:
        if (response > 1) MovePointer(&response, static_cast<int16_t>(response - 1));
        break;
      case KeyName::kRight:
        if (response < count) MovePointer(&response, static_cast<int16_t>(response + 1));
        break;
      case KeyName::kUp:
        *PrevQuestion = TRUE;
        break;
      case KeyName::kDown:
        *NextQuestion = TRUE;
        break;
      case KeyName::kHome:
        if (count >= 1 && response != 1) MovePointer(&response, 1);
        break;
      case KeyName::kEnd:
        if (count >= 1 && response != count) MovePointer(&response, count);
        break;
      case KeyName::kHelp:
        HelpFor(response);
        break;
      case KeyName::kEsc:
        Backout = TRUE;
        *NextSection = TRUE;
        break;
      default:
        SetKeySelection(code, &response, NextQuestion);
        break;
    }
  }
  CmdOffPointer(response);
  ScnCurOff();
}

void SetKeySelection(int16_t Key, int16_t* CurrentResponse, BOOLEAN* NextQuestion) {
  if (!IsArrow(KeyOf(Key))) Key = Upper(Key);
  const StructQuestion& question = Question();
  const sl_List* node = question.AnswerList;
  for (int16_t number = 1; number <= question.AnswerCount; ++number) {
    const unsigned char* text = NextKeyText(question, number, &node);
    if (text == nullptr) return;
    const int16_t letter = CmdKeyAnswer(const_cast<unsigned char*>(text));
    if (letter == -1 || Upper(letter) != Key) continue;
    Choose(number, CurrentResponse, NextQuestion);
    return;
  }
}

void AskString(BOOLEAN* PrevQuestion, BOOLEAN* NextQuestion, BOOLEAN* NextSection) {
  StructQuestion& question = Question();
  if (question.MaxAnswer < 1 || question.Answer[0].AnswerString == nullptr) {
    // No field to edit: leave the section rather than ask for nothing.
    *NextSection = TRUE;
    return;
  }
  Field field{question.Answer[0], 0, 0};
  field.len = SlotLength(field.slot.AnswerString, field.slot.MaxLength);
  const int16_t maxLength = field.slot.MaxLength;
  CmdPointTo(1);
  ScnCurOn();
  field.PlaceCursor();
  ScnRevOn();
  while (!*PrevQuestion && !*NextQuestion && !*NextSection && JumpTo == 0) {
    const int16_t code = CmdGetKey();
    // A press on the field puts the cursor on that cell, or after the text.
    if (code == kMouseKey) {
      const MouseEvent& event = MouEvent();
      if (event.kind != MouseKind::kPress || Backs(event, NextSection)) continue;
      if (sheet::SlotAt(question, event.row, event.column) == 1) {
        const auto at = static_cast<int16_t>(event.column - field.slot.StartColumn);
        field.pos = at < field.len ? at : field.len;
        if (field.pos >= maxLength) field.pos = static_cast<int16_t>(maxLength - 1);
        field.PlaceCursor();
      } else {
        sheet::JumpToQuestionAt(event.row, event.column);
      }
      continue;
    }
    const KeyName key = KeyOf(code);
    if (key == KeyName::kEnter) {
      *NextSection = TRUE;
    } else if (key == KeyName::kUp && !OnFirstQuestion()) {
      *PrevQuestion = TRUE;
    } else if (key == KeyName::kDown && !OnLastQuestion()) {
      *NextQuestion = TRUE;
    } else if (key == KeyName::kLeft && field.pos > 0) {
      --field.pos;
      field.PlaceCursor();
    } else if (key == KeyName::kRight && field.pos < field.len && field.pos + 1 < maxLength) {
      ++field.pos;
      field.PlaceCursor();
    } else if (key == KeyName::kHome && field.pos > 0) {
      field.pos = 0;
      field.PlaceCursor();
    } else if (key == KeyName::kEnd && field.pos < field.len) {
      field.pos = field.len < maxLength ? field.len : static_cast<int16_t>(field.len - 1);
      field.PlaceCursor();
    } else if (key == KeyName::kHelp && field.pos == 0) {
      ScnRevOff();
      CmdShowHelp(field.slot.HelpTextDesignator);
      // Help hides the cursor; the field is still being edited.
      ScnCurOn();
      field.PlaceCursor();
      ScnRevOn();
    } else if (key == KeyName::kDelete && field.pos < field.len) {
      field.Remove();
    } else if (key == KeyName::kBackspace && field.pos > 0) {
      --field.pos;
      field.Remove();
    } else if (key == KeyName::kEsc) {
      Backout = TRUE;
      *NextSection = TRUE;
    } else if (IsPrint(code) && static_cast<unsigned char>(code) != 0) {
      // A field of no width takes no character: it has no cell to put it in.
      const auto c = static_cast<unsigned char>(code);
      if (field.len < maxLength) {
        field.Insert(c);
      } else if (field.pos < field.len) {
        field.Replace(c);
      }
    }
  }
  ScnRevOff();
  CmdOffPointer(1);
}

}  // namespace sheet
