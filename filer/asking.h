// What every command's sheet does: showing it with the entry it acts on, help for its answers,
// reading its fields, and the error sheets.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace filer {

unsigned char* U(const char* text);
// Shows a sheet and writes `subject` after its title (the file, or "3 marked files").
bool Show(int32_t sheet, const char* subject = nullptr);
void Error(int32_t sheet);
void Select(int16_t section, int16_t question);
// The same help for every answer of a question.
void HelpFor(int16_t section, int16_t question, int32_t help);
int16_t AnswerOf(int16_t section, int16_t question);
// An empty field, so that typing inserts rather than overwrites the sheet's blanks.
void EmptyField(int16_t section, int16_t question);
// A text field's text without the blanks around it, upper case as DOS names are.
void FieldText(int16_t section, int16_t question, char* out, size_t size);
// The sheet ended with the first answer of the last question (Start, Yes, ...): not backed
// out of, not cancelled.
bool Confirmed(int16_t lastSection);
// A Yes | No sheet with the pointer on No; true for Yes.
bool AskYes(int32_t sheet, const char* subject, int32_t help);

}  // namespace filer
