// FILER: a file manager on the whole library. The menu bar on row 0, the entries of the current
// directory on the rows below it, sheets with help for every command, keyboard macros, the
// novice and expert styles, and the directory and counts on the status line.
#include "filer/commands.h"
#include "filer/entries.h"
#include "filer/panel.h"
#include "filer_texts.h"
#include "lib/keyboard/key_codes.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace {

namespace texts = filer_texts;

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

// The directory, the number of entries (and of those shown when memory ran out) and of the
// marked ones on the status line, in place of the previous text.
void ShowStatus() {
  if (statusText[0] != '\0') ScnRemoveStatusLine(statusText);
  unsigned char directory[kStatusSize];
  GetDirectory(directory);
  statusText[0] = '\0';
  Append(statusText, sizeof statusText, reinterpret_cast<char*>(directory));
  Append(statusText, sizeof statusText, "  ");
  const int16_t folders = filer::FolderCount();
  const int16_t files = filer::FileCount();
  const int16_t total = filer::Total();
  if (folders + files < total) {
    AppendNumber(statusText, sizeof statusText, static_cast<int16_t>(folders + files));
    Append(statusText, sizeof statusText, " of ");
    AppendNumber(statusText, sizeof statusText, total);
    Append(statusText, sizeof statusText, " shown (no memory for more)");
  } else {
    if (folders > 0) {
      AppendNumber(statusText, sizeof statusText, folders);
      Append(statusText, sizeof statusText, folders == 1 ? " folder, " : " folders, ");
    }
    AppendNumber(statusText, sizeof statusText, files);
    Append(statusText, sizeof statusText, files == 1 ? " file" : " files");
  }
  const int16_t marked = filer::MarkedCount();
  if (marked > 0) {
    Append(statusText, sizeof statusText, ", ");
    AppendNumber(statusText, sizeof statusText, marked);
    Append(statusText, sizeof statusText, " marked");
  }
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
  MouTerm();
  CmdTerm();
  KbdTerm();
  ScnTerm();
  rt::PutS("\nFILER: ", rt::StdErr());
  rt::PutS(message, rt::StdErr());
  rt::PutS(detail, rt::StdErr());
  rt::PutS("\n", rt::StdErr());
  rt::Exit(1);
}

// A press on an entry points at it, a second press on it does what Enter does; the wheel
// scrolls; a press on a title drops its menu (the event read again by the bar). Gives the key
// that the event stands for, or 0.
int16_t ListMouse() {
  const MouseEvent& event = MouEvent();
  if (event.kind == MouseKind::kWheel) {
    filer::Scroll(event.steps);
    return 0;
  }
  if (event.kind != MouseKind::kPress) return 0;
  if (MenuTitleAt(event.row, event.column) != 0) {
    MouUnget();
    return keycode::kF10;
  }
  const int16_t entry = filer::EntryAtCell(event.row, event.column);
  if (entry < 0) return 0;
  if (event.twice && entry == filer::Current()) return keycode::kEnter;
  filer::PointAt(entry);
  return 0;
}

// Reads keys on the list until one asks for a command: a move, a mark and help stay here.
filer::Command AskList() {
  for (;;) {
    int16_t key = CmdGetKey();
    if (key == kMouseKey) key = ListMouse();
    if (HotKeyHit) {
      HotKeyHit = FALSE;
      int16_t menu = -1;
      int16_t option = -1;
      MenuMapHotKey(CmdHotKey(), &menu, &option);
      return filer::CommandOf(menu, option);
    }
    if (key == '?') {
      CmdShowHelp(texts::FileListHelp);
      continue;
    }
    const int16_t marked = filer::MarkedCount();
    if (filer::MoveKey(key)) {
      if (filer::MarkedCount() != marked) ShowStatus();
      continue;
    }
    if (key != keycode::kEnter && key != keycode::kGreyEnter && key != keycode::kF10) continue;
    // Enter on a folder goes into it; on a file it opens the File menu; F10 goes to the bar
    // where the user left it.
    const int16_t current = filer::Current();
    if (key != keycode::kF10 && current >= 0 && filer::IsFolder(current)) {
      return filer::Command::kOpen;
    }
    if (key != keycode::kF10) MenuSetActiveIndex(1);
    int16_t menu = 0;
    int16_t option = 0;
    MenuDo(&menu, &option);
    return filer::CommandOf(menu, option);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KbdInit();
  ScnInit();
  MouInit();
  ScnForeground(16);
  ScnBackground(2);
  ScnClrScn();
  // The status line on the last row, the list on every row between it and the menu bar.
  const int16_t statusRow = static_cast<int16_t>(ScnMaxHeight() - 1);
  ScnSetHeight(statusRow);

  int16_t country = 0;
  BOOLEAN ok = FALSE;
  GetCountryData(&country, &currentCountryInfo, &ok);
  if (!ok) memset(&currentCountryInfo, 0, sizeof currentCountryInfo);

  char library[kPathMergedSize + 1];
  LibraryPath(argc > 0 ? argv[0] : "", library);
  if (CmdInitLibrary(U(library)) != 1) Fail("cannot open ", library);
  CmdSetBoxCorners(1, 0, static_cast<int16_t>(statusRow - 1), 79, 6, 10, 18, 69);
  filer::PlacePanel(1, static_cast<int16_t>(statusRow - 1));
  CmdSetCmdStyle(kNoviceStyle);
  if (!filer::BuildMenus()) Fail("not enough memory", "");
  MenuStart();
  CmdDrawCommandBox();

  // The name under the pointer, so that it stays on that entry when the list is made again.
  char pointed[13] = "";
  int16_t pendingHotKey = 0;
  bool relist = true;
  for (;;) {
    if (relist) {
      filer::LoadEntries();
      filer::Follow(pointed);
    }
    filer::Command command = filer::Command::kNone;
    // A hot key that backed out of a command's sheet is the next command, on the same entry,
    // without the list in between: reading keys there would take the ones typed for the sheet.
    if (pendingHotKey != 0) {
      int16_t menu = -1;
      int16_t option = -1;
      MenuMapHotKey(pendingHotKey, &menu, &option);
      pendingHotKey = 0;
      command = filer::CommandOf(menu, option);
    } else {
      filer::DrawPanel();
      ShowStatus();
      command = AskList();
    }
    pointed[0] = '\0';
    if (filer::Current() >= 0) {
      filer::Entry entry;
      filer::EntryAt(filer::Current(), &entry);
      strcpy(pointed, entry.name);
    }
    HotKeyHit = FALSE;
    filer::Run(command, pointed);
    relist = filer::ChangesList(command);
    if (HotKeyHit) pendingHotKey = CmdHotKey();
    if (command == filer::Command::kExit) break;
  }

  filer::ReleaseEntries();
  CmdRmvCommandBox();
  MenuEnd();
  MenuTerm();
  CmdTerm();
  MouTerm();
  KbdTerm();
  ScnTerm();
  return 0;
}
