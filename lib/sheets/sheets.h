// Public operations of the command sheets: questionnaires of up to 6 sections of 8 questions of
// 11 answers, laid out by a sheet string from the text library and drawn in the command box;
// asking, answer lists, marking and the pointer, and the help box.
//
// Sections, questions and answers are numbered from 1 here; the records count from 0.
#pragma once

#include <stdint.h>

#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macros.h"
#include "lib/lists/lists.h"
#include "lib/types.h"
#include "lib/windows/windows.h"

constexpr int16_t kMaxSections = 6;
constexpr int16_t kMaxQuestions = 8;
constexpr int16_t kMaxAnswers = 11;

struct StructAnswer {
  unsigned char* AnswerString;  // the slot's own copy, MaxLength + 1 bytes
  int16_t StartRow;
  int16_t StartColumn;
  int16_t StopRow;  // the cell just after the text
  int16_t StopColumn;
  int16_t MaxLength;  // the slot's width; for a text field the longest string it takes
  int32_t HelpTextDesignator;
  BOOLEAN IsMarked;
};

struct StructQuestion {
  StructAnswer Answer[kMaxAnswers];
  int16_t MaxAnswer;         // slots in use
  int16_t AnswerCount;       // answers that can be chosen: MaxAnswer, or the length of AnswerList
  int16_t FirstAnswerShown;  // from 1
  int16_t CurrentAnswer;     // from 0
  STRINGLIST AnswerList;     // the application's, or null
  BOOLEAN IsEntry;
  BOOLEAN IsText;
  BOOLEAN IsVertical;
};

struct StructSection {
  StructQuestion Question[kMaxQuestions];
  int16_t MaxQuestion;
  int16_t FirstRow;
  int16_t FirstColumn;
  int16_t LastRow;
  int16_t LastColumn;
};

struct StructSheet {
  StructSection Section[kMaxSections];
  int16_t MaxSection;
  unsigned char* SheetString;  // as TxtSave returned it, or null
};

namespace sheet {

// The sheet library's state: one record with the values it holds at program start. The names the
// programs and the library use are references into it. The style (ExpertUser) is kept with the
// command style, in the keyboard module.
struct State {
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
  // The pointer is on: every slot drawn while it is set is drawn with the pointer.
  BOOLEAN PointerIsOn = FALSE;
  // The answer to the question just asked was picked with its key letter.
  BOOLEAN SingleKeySelection = FALSE;
  // The menu hot key CmdGetKey last turned into Esc.
  int16_t HotKey = 0;
  // The question, from 1, that a press on it made current; 0 for none.
  int16_t JumpTo = 0;
};

extern State state;

}  // namespace sheet

inline constexpr StructSheet& Sheet = sheet::state.Sheet;
inline constexpr int16_t& SheetLib = sheet::state.SheetLib;
inline constexpr Box& CommandBox = sheet::state.CommandBox;
inline constexpr Box& HelpBox = sheet::state.HelpBox;
inline constexpr int16_t& LowestRow = sheet::state.LowestRow;
inline constexpr int16_t& LowestHelpRow = sheet::state.LowestHelpRow;
inline constexpr BOOLEAN& HelpBoxShown = sheet::state.HelpBoxShown;
inline constexpr unsigned char*& HelpString = sheet::state.HelpString;
inline constexpr int16_t& CurrentSection = sheet::state.CurrentSection;
inline constexpr int16_t& CurrentQuestion = sheet::state.CurrentQuestion;
inline constexpr int16_t& CurrentAnswer = sheet::state.CurrentAnswer;
inline constexpr BOOLEAN& SavedAnswer = sheet::state.SavedAnswer;
inline constexpr BOOLEAN& Backout = sheet::state.Backout;
inline constexpr BOOLEAN& Invisible = sheet::state.Invisible;
inline constexpr WindowSpecifier& dialogWindow = sheet::state.dialogWindow;
inline constexpr WindowSpecifier& helpWindow = sheet::state.helpWindow;
inline constexpr BOOLEAN& HotKeyHit = sheet::state.HotKeyHit;

// Start, stop, style and placement.
int16_t CmdInitLibrary(unsigned char* LibraryName);  // 1, or -1
void CmdTerm();
void CmdSetUserStyle(int16_t Style);
void CmdSetBoxCorners(int16_t StartRow, int16_t StartColumn, int16_t EndRow, int16_t EndColumn,
                      int16_t HlpBegRow, int16_t HlpBegColumn, int16_t HlpEndRow,
                      int16_t HlpEndColumn);

// The command box, showing sheets and reading keys.
void CmdDrawCommandBox();
void CmdRmvCommandBox();
int16_t CmdShowCommand(int32_t SheetSelector);      // 1, or -1
int16_t CmdShowErrorMessage(int32_t ErrorMessage);  // always -1
int16_t CmdGetKey();                                // a menu hot key comes back as Esc
// The menu hot key that backed out of the sheet while HotKeyHit is set, so the application can
// act on it (MenuMapHotKey) without the user pressing it again; 0 before any.
int16_t CmdHotKey();

// Accessors.
void CmdSetSection(int16_t NewSection);
void CmdSetQuestion(int16_t NewQuestion);
void CmdSetEntry(BOOLEAN IsEntry);
void CmdSetAnswer(int16_t NewAnswer);
void CmdShowAnswer(int16_t NewAnswer);
int16_t CmdGetAnswer();
void CmdString(unsigned char* NewString, int16_t Position);
void CmdSetString(unsigned char* NewString);
void CmdShowString(unsigned char* NewString);
unsigned char* CmdGetString();
int16_t CmdMaxSection();
int16_t CmdMaxQuestion();
int16_t CmdMaxAnswer();

// Asking.
void CmdAskSheet();
void CmdAskSection();
void CmdUserFeedBack();
BOOLEAN CmdBackout();

// Answer lists, marking and the pointer.
void CmdSetList(STRINGLIST AnswerList);
void CmdMarkAnswer(int16_t NewAnswer);
void CmdUnMark(int16_t Answer);
void CmdPointTo(int16_t Answer);
void CmdOffPointer(int16_t Answer);
void CmdSmokey(int16_t NewNumber);

// Help.
void CmdSetHelp(int16_t ThisAnswer, int32_t HelpSelector);
int16_t CmdShowHelp(int32_t HelpSelector);  // 1, or -1
