#include "filer/asking.h"

#include "filer/panel.h"
#include "lib/tui.h"
#include "runtime/text.h"

namespace filer {

namespace {

constexpr int16_t kLastColumn = 78;

// After the last character of the title's row, which is the row under the command box's top.
void WriteSubject(const char* subject) {
  const int16_t row = static_cast<int16_t>(CommandBox.BeginRow + 1);
  int16_t column = kLastColumn;
  for (; column > CommandBox.BeginColumn + 1; --column) {
    uint8_t c = ' ';
    uint8_t attribute = 0;
    __ScnInC(row, column, &c, &attribute);
    if (c != ' ') break;
  }
  ScnPosition(row, static_cast<int16_t>(column + 2));
  for (const char* at = subject; *at != '\0' && ScnColumn() < kLastColumn; ++at) {
    ScnOutRawC(static_cast<uint8_t>(*at));
  }
}

}  // namespace

unsigned char* U(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

bool Show(int32_t sheet, const char* subject) {
  // The list's frame and headings go: the sheet draws only inside the box.
  ClearBox();
  if (CmdShowCommand(sheet) != 1) return false;
  if (subject != nullptr) WriteSubject(subject);
  return true;
}

void Error(int32_t sheet) {
  ClearBox();
  CmdShowErrorMessage(sheet);
}

void Select(int16_t section, int16_t question) {
  CmdSetSection(section);
  CmdSetQuestion(question);
}

void HelpFor(int16_t section, int16_t question, int32_t help) {
  Select(section, question);
  for (int16_t slot = 1; slot <= CmdMaxAnswer(); ++slot) CmdSetHelp(slot, help);
}

int16_t AnswerOf(int16_t section, int16_t question) {
  Select(section, question);
  return CmdGetAnswer();
}

void EmptyField(int16_t section, int16_t question) {
  Select(section, question);
  CmdSetAnswer(1);
  CmdSetString(U(""));
}

void FieldText(int16_t section, int16_t question, char* out, size_t size) {
  Select(section, question);
  CmdSetAnswer(1);
  const unsigned char* text = CmdGetString();
  size_t length = 0;
  if (text != nullptr) {
    while (*text == ' ') ++text;
    while (text[length] != '\0' && length + 1 < size) {
      const unsigned char c = text[length];
      out[length] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      ++length;
    }
  }
  while (length > 0 && out[length - 1] == ' ') --length;
  out[length] = '\0';
}

bool Confirmed(int16_t lastSection) {
  return !CmdBackout() && AnswerOf(lastSection, 1) == 1;
}

bool AskYes(int32_t sheet, const char* subject, int32_t help) {
  if (!Show(sheet, subject)) return false;
  HelpFor(1, 1, help);
  // No is where the pointer starts: Enter alone changes nothing.
  Select(1, 1);
  CmdSetAnswer(2);
  CmdAskSheet();
  return Confirmed(1);
}

}  // namespace filer
