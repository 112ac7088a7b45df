// The one sheet and the sheet library's shared state, and the user style.
#include "internal.h"
#include "runtime/text.h"

StructSheet Sheet = {};
int16_t SheetLib = 0;
Box CommandBox = {};
Box HelpBox = {};
int16_t LowestRow = 0;
int16_t LowestHelpRow = 0;
BOOLEAN HelpBoxShown = FALSE;
unsigned char* HelpString = nullptr;
int16_t CurrentSection = 0;
int16_t CurrentQuestion = 0;
int16_t CurrentAnswer = 0;
BOOLEAN SavedAnswer = FALSE;
BOOLEAN Backout = FALSE;
BOOLEAN Invisible = FALSE;
WindowSpecifier dialogWindow = 0;
WindowSpecifier helpWindow = 0;
BOOLEAN HotKeyHit = FALSE;

namespace sheet {

BOOLEAN PointerIsOn = FALSE;
BOOLEAN SingleKeySelection = FALSE;
int16_t HotKey = 0;

StructQuestion& Question() {
  return Sheet.Section[CurrentSection].Question[CurrentQuestion];
}

void ResetState() {
  memset(&Sheet, 0, sizeof Sheet);
  SheetLib = 0;
  CommandBox = {};
  HelpBox = {};
  LowestRow = 0;
  LowestHelpRow = 0;
  HelpBoxShown = FALSE;
  HelpString = nullptr;
  CurrentSection = 0;
  CurrentQuestion = 0;
  CurrentAnswer = 0;
  SavedAnswer = FALSE;
  Backout = FALSE;
  ExpertUser = FALSE;
  Invisible = FALSE;
  dialogWindow = 0;
  helpWindow = 0;
  HotKeyHit = FALSE;
  PointerIsOn = FALSE;
  SingleKeySelection = FALSE;
  HotKey = 0;
}

}  // namespace sheet

void CmdSetUserStyle(int16_t Style) {
  kbd::FollowStyle(Style, ExpertUser);
}
