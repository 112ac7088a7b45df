// The help box: an answer's help text from the text library, shown a page at a time over what
// the box covers, which comes back when the text is done.
#include "internal.h"
#include "lib/keyboard/key_codes.h"
#include "lib/keyboard/keyboard.h"
#include "lib/mouse/mouse.h"
#include "lib/screen/screen.h"
#include "lib/textlib/textlib.h"
#include "runtime/text.h"

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kBlank = ' ';
constexpr int16_t kTabStop = 8;
constexpr const char* kPrompt = " To continue, press any key. ";

int16_t FirstTextRow() {
  return static_cast<int16_t>(HelpBox.BeginRow + 1);
}
int16_t LastTextRow() {
  return static_cast<int16_t>(HelpBox.EndRow - 2);
}
int16_t PromptRow() {
  return static_cast<int16_t>(HelpBox.EndRow - 1);
}
int16_t FirstColumn() {
  return static_cast<int16_t>(HelpBox.BeginColumn + 1);
}
int16_t InnerEdge() {
  return static_cast<int16_t>(HelpBox.EndColumn - 1);
}

// Blanks the current row from the output position through the box's inner edge.
void ClearRestOfRow() {
  if (ScnColumn() <= InnerEdge()) ScnClrThru(InnerEdge());
}

// A line longer than the box is cut at its inner edge: nothing lands on the frame or beyond.
bool InTextArea() {
  return ScnRow() >= FirstTextRow() && ScnRow() <= LastTextRow() && ScnColumn() >= FirstColumn() &&
         ScnColumn() <= InnerEdge();
}

void WriteHelpCharacter(unsigned char c) {
  if (c == kBackspace) {
    if (ScnColumn() > FirstColumn() && InTextArea()) ScnOutC(c);
    return;
  }
  if (c == kTab) {
    // Blanks up to the next tab stop, as the character output puts them, stopping at the edge.
    for (int16_t written = 0; written < kTabStop && InTextArea(); ++written) {
      ScnOutC(kBlank);
      if (ScnColumn() % kTabStop == 0) break;
    }
    return;
  }
  if (InTextArea()) ScnOutC(c);
}

int16_t PromptColumn() {
  return static_cast<int16_t>(HelpBox.BeginColumn + 2);
}

void WritePrompt() {
  ScnPosition(PromptRow(), PromptColumn());
  ScnRevOn();
  for (const char* at = kPrompt; *at != 0 && ScnColumn() <= InnerEdge(); ++at) {
    ScnOutC(static_cast<unsigned char>(*at));
  }
  ScnRevOff();
}

// Any key; a press on the prompt turns the page as a key does, one outside the box is Esc.
int16_t PageKey() {
  for (;;) {
    const int16_t key = MouGetC();
    if (key != kMouseKey) return key;
    const MouseEvent& event = MouEvent();
    if (event.kind != MouseKind::kPress) continue;
    const auto promptEnd = static_cast<int16_t>(PromptColumn() + strlen(kPrompt));
    if (event.row == PromptRow() && event.column >= PromptColumn() && event.column < promptEnd &&
        event.column <= InnerEdge()) {
      return keycode::kEnter;
    }
    if (event.row < HelpBox.BeginRow || event.row > HelpBox.EndRow ||
        event.column < HelpBox.BeginColumn || event.column > HelpBox.EndColumn) {
      return keycode::kEscape;
    }
  }
}

}  // namespace

void CmdSetHelp(int16_t ThisAnswer, int32_t HelpSelector) {
  if (ThisAnswer < 1 || ThisAnswer > kMaxAnswers) return;
  sheet::Question().Answer[ThisAnswer - 1].HelpTextDesignator = HelpSelector;
}

int16_t CmdShowHelp(int32_t HelpSelector) {
  const int16_t row = ScnRow();
  const int16_t column = ScnColumn();
  int16_t result = -1;
  if (SheetLib != -1) {
    sheet::CmdDrawHelpBox();
    TxtFree(HelpString);
    HelpString = TxtSave(SheetLib, HelpSelector);
    if (HelpString != nullptr) {
      ScnCurOff();
      ScnPosition(FirstTextRow(), FirstColumn());
      for (const unsigned char* at = HelpString; *at != 0; ++at) {
        if (*at == kCarriageReturn) continue;
        if (*at != kLineFeed) {
          WriteHelpCharacter(*at);
          continue;
        }
        if (at[1] != 0 && ScnRow() + 1 < PromptRow()) {
          ClearRestOfRow();
          ScnPosition(static_cast<int16_t>(ScnRow() + 1), FirstColumn());
        } else if (!sheet::CmdPauseHelp()) {
          break;
        }
      }
      sheet::CmdRmvHelpBox();
      result = 1;
    }
  }
  ScnPosition(row, column);
  ScnCurOff();
  return result;
}

namespace sheet {

BOOLEAN CmdPauseHelp() {
  ClearRestOfRow();
  for (int16_t row = static_cast<int16_t>(ScnRow() + 1); row <= LowestHelpRow; ++row) {
    ScnPosition(row, FirstColumn());
    ClearRestOfRow();
  }
  WritePrompt();
  const int16_t key = PageKey();
  ScnPosition(PromptRow(), FirstColumn());
  ClearRestOfRow();
  if (key == keycode::kEscape) return FALSE;
  LowestHelpRow = PromptRow();
  ScnPosition(FirstTextRow(), FirstColumn());
  return TRUE;
}

void CmdDrawHelpBox() {
  if (!HelpBoxShown) {
    WndOpen(HelpBox.BeginRow, HelpBox.BeginColumn, HelpBox.EndRow, HelpBox.EndColumn, &helpWindow);
    ScnClrBox(HelpBox.BeginRow, HelpBox.BeginColumn, HelpBox.EndRow, HelpBox.EndColumn);
  }
  HelpBoxShown = TRUE;
  LowestHelpRow = 0;
}

void CmdRmvHelpBox() {
  if (!HelpBoxShown) return;
  HelpBoxShown = FALSE;
  WndClose(helpWindow);
}

}  // namespace sheet
