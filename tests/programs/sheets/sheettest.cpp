// SHEETTST: shows the copy sheet (drive, directory, start) from C:\SHEETS.LIB in the command box,
// asks it, and writes what the accessors read back to C:\RESULTS.TXT, one KEY=VALUE a line.
// An argument of 2 asks in the expert style. The exit status is 0, or 1 when the text library
// or the sheet cannot be had.
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "sheettest_texts.h"
#include "tests/support/test_text.h"

namespace {

using test_text::U;

rt::Stream* results;

void Put(const char* text) {
  rt::PutS(text, results);
}

void Line(const char* key, int16_t value) {
  Put(key);
  Put("=");
  test_text::PutNumber(value, results);
  Put("\r\n");
}

// Texts in brackets, so their blanks show.
void Line(const char* key, const unsigned char* value) {
  Put(key);
  Put("=[");
  Put(value != nullptr ? reinterpret_cast<const char*>(value) : "(null)");
  Put("]\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int16_t style = argc > 1 && argv[1][0] == '2' ? 2 : 1;
  KbdInit();
  ScnInit();
  MouInit();
  ScnClrScn();
  if (CmdInitLibrary(U("C:\\SHEETS.LIB")) != 1) {
    ScnTerm();
    KbdTerm();
    return 1;
  }
  CmdSetBoxCorners(2, 5, 20, 74, 5, 10, 15, 69);
  CmdSetUserStyle(style);
  CmdDrawCommandBox();
  if (CmdShowCommand(sheettest::CopySheet) != 1) {
    CmdRmvCommandBox();
    CmdTerm();
    ScnTerm();
    KbdTerm();
    return 1;
  }
  // An emptied field takes what is typed by inserting; the sheet's blanks would be overwritten.
  CmdSetSection(2);
  CmdSetQuestion(1);
  CmdSetString(U(""));
  CmdSetSection(1);
  CmdSetQuestion(1);
  CmdAskSheet();

  results = rt::Open("C:\\RESULTS.TXT", "w");
  Line("BACKOUT", CmdBackout());
  Line("SECTIONS", CmdMaxSection());
  const char* const names[] = {"DRIVE", "DIRECTORY", "START"};
  for (int16_t section = 1; section <= CmdMaxSection() && section <= 3; ++section) {
    CmdSetSection(section);
    CmdSetQuestion(1);
    char key[24];
    Line(names[section - 1], CmdGetAnswer());
    strcpy(key, names[section - 1]);
    strcat(key, "_TEXT");
    Line(key, CmdGetString());
  }
  Line("END", 1);
  rt::Close(results);

  CmdRmvCommandBox();
  CmdTerm();
  MouTerm();
  ScnTerm();
  KbdTerm();
  return 0;
}
