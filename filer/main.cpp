// FILER: a file manager on the whole library. The menu bar on row 0, the files of the current
// directory in a command sheet below it, sheets with help for every command, keyboard macros,
// the novice and expert styles, and the directory and file count on the status line.
#include "filer/commands.h"
#include "filer/listing.h"
#include "filer_texts.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace {

namespace texts = filer_texts;

constexpr int16_t kStatusHeight = 24;
constexpr size_t kStatusSize = 100;

char statusText[kStatusSize];

unsigned char* U(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

void Append(char* to, size_t size, const char* text) {
  const size_t length = strlen(to);
  size_t add = strlen(text);
  if (length + add >= size) add = size - length - 1;
  memcpy(to + length, text, add);
  to[length + add] = '\0';
}

void AppendNumber(char* to, size_t size, int16_t number) {
  char digits[8];
  int16_t at = 7;
  digits[at] = '\0';
  uint16_t value = static_cast<uint16_t>(number < 0 ? 0 : number);
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  Append(to, size, digits + at);
}

// The directory and the number of files on the status line, in place of the previous ones.
void ShowStatus(int16_t count, bool complete) {
  if (statusText[0] != '\0') ScnRemoveStatusLine(statusText);
  unsigned char directory[kStatusSize];
  GetDirectory(directory);
  statusText[0] = '\0';
  Append(statusText, sizeof statusText, reinterpret_cast<char*>(directory));
  Append(statusText, sizeof statusText, "  ");
  AppendNumber(statusText, sizeof statusText, count);
  Append(statusText, sizeof statusText, count == 1 ? " file" : " files");
  if (!complete) Append(statusText, sizeof statusText, " (no memory for more)");
  ScnShowStatus(statusText);
}

// The text library beside the program.
void LibraryPath(const char* program, char* path) {
  unsigned char drive[kPathDriveSize];
  unsigned char directory[kPathDirSize];
  FileNameSplit(reinterpret_cast<const unsigned char*>(program), drive, directory, nullptr,
                nullptr);
  FileNameMerge(reinterpret_cast<unsigned char*>(path), drive, directory, U("FILER"), U(".TXL"));
}

void Fail(const char* message, const char* detail) {
  CmdTerm();
  KbdTerm();
  ScnTerm();
  rt::PutS("\nFILER: ", rt::StdErr());
  rt::PutS(message, rt::StdErr());
  rt::PutS(detail, rt::StdErr());
  rt::PutS("\n", rt::StdErr());
  rt::Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  KbdInit();
  ScnInit();
  ScnForeground(16);
  ScnBackground(2);
  ScnClrScn();
  ScnSetHeight(kStatusHeight);

  int16_t country = 0;
  BOOLEAN ok = FALSE;
  GetCountryData(&country, &currentCountryInfo, &ok);
  if (!ok) memset(&currentCountryInfo, 0, sizeof currentCountryInfo);

  char library[kPathMergedSize + 1];
  LibraryPath(argc > 0 ? argv[0] : "", library);
  if (CmdInitLibrary(U(library)) != 1) Fail("cannot open ", library);
  CmdSetBoxCorners(1, 0, 23, 79, 6, 10, 18, 69);
  CmdSetCmdStyle(kNoviceStyle);
  if (!filer::BuildMenus()) Fail("not enough memory", "");
  MenuStart();
  CmdDrawCommandBox();

  int16_t current = 1;
  int16_t pendingHotKey = 0;
  char file[13] = "";
  for (;;) {
    int16_t menu = 0;
    int16_t option = 0;
    // A hot key that backed out of a command's sheet is the next command, on the same file,
    // without the list in between: showing it would discard the keys typed for the next sheet.
    if (pendingHotKey == 0) {
      // The sheet before the list: its answer copies must not find the heap taken by the list,
      // which gets what is left.
      CmdShowCommand(texts::FileListSheet);
      int16_t count = 0;
      bool complete = true;
      STRINGLIST files = filer::ListFiles(&count, &complete);
      ShowStatus(count, complete);
      CmdSetSection(1);
      CmdSetQuestion(1);
      for (int16_t slot = 1; slot <= CmdMaxAnswer(); ++slot) {
        CmdSetHelp(slot, texts::FileListHelp);
      }
      if (files != nullptr) CmdSetList(files);
      // The keys' line is a last section that is never asked: backing out of a sheet sets
      // answer 2 of its last question, which must not move the pointer in the list.
      CmdSetSection(2);
      CmdSetQuestion(1);
      CmdSetEntry(FALSE);
      CmdSetSection(1);
      CmdSetQuestion(1);
      if (current > count) current = count;
      if (current < 1) current = 1;
      CmdSetAnswer(current);

      CmdAskSheet();
      CmdSetSection(1);
      CmdSetQuestion(1);
      current = CmdGetAnswer();
      const unsigned char* line = count > 0 ? CmdGetString() : nullptr;
      if (line == nullptr || !filer::NameOfLine(line, file)) file[0] = '\0';
      // The command's sheets get the memory of the list, which is made again afterwards; the
      // list question lets go of it first (its slots keep the texts they show).
      Sheet.Section[0].Question[0].AnswerList = nullptr;
      StrLstFree(files);
      if (HotKeyHit) {
        pendingHotKey = CmdHotKey();
      } else {
        // Enter on a file opens the File menu; Esc goes to the bar where the user left it.
        if (!CmdBackout()) MenuSetActiveIndex(1);
        MenuDo(&menu, &option);
      }
    }
    if (pendingHotKey != 0) {
      menu = -1;
      option = -1;
      MenuMapHotKey(pendingHotKey, &menu, &option);
      pendingHotKey = 0;
    }

    const filer::Command command = filer::CommandOf(menu, option);
    HotKeyHit = FALSE;
    filer::Run(command, file[0] != '\0' ? file : nullptr);
    if (HotKeyHit) pendingHotKey = CmdHotKey();
    if (command == filer::Command::kExit) break;
  }

  CmdRmvCommandBox();
  MenuEnd();
  MenuTerm();
  CmdTerm();
  KbdTerm();
  ScnTerm();
  return 0;
}
