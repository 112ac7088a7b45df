// Workers shared by the sheet library's files and its own part of the state by name, kept out of
// the public header. The unit tests include it to reach the workers.
#pragma once

#include "sheets.h"

namespace sheet {

inline constexpr BOOLEAN& PointerIsOn = state.PointerIsOn;
inline constexpr BOOLEAN& SingleKeySelection = state.SingleKeySelection;
inline constexpr int16_t& HotKey = state.HotKey;
inline constexpr int16_t& JumpTo = state.JumpTo;

// The question and answer the accessors work on.
StructQuestion& Question();

// The accessors and marking without hiding the cursor, for callers that have hidden it: the
// call would change nothing.
void SetAnswer(int16_t NewAnswer);
void SetSlotString(unsigned char* NewString, int16_t Position);
void UnMark(int16_t Answer);

// Scanner.
void CmdSetCommand(unsigned char* NewSheet);
void ScanSection(int16_t* StringIndex);
void ScanQuestion(int16_t* StringIndex);
void ScanAnswer(int16_t* StringIndex);

// Asking.
void _CmdAskQuestion(BOOLEAN* NextSection, BOOLEAN* PrevQuestion);
void AskSelection(BOOLEAN* PrevQuestion, BOOLEAN* NextQuestion, BOOLEAN* NextSection);
void SetKeySelection(int16_t Key, int16_t* CurrentResponse, BOOLEAN* NextQuestion);
void AskString(BOOLEAN* PrevQuestion, BOOLEAN* NextQuestion, BOOLEAN* NextSection);

// Answer lists and slots.
void _CmdOutList(STRINGLIST AnswerList, int16_t FirstAnswerShown);
void _CmdMark(int16_t Position);
void _Scroll(int16_t Answer);
void PointTo(int16_t Position);
void Show(int16_t SectionIndex, int16_t QuestionIndex, int16_t AnswerIndex);
void _Show(int16_t StartRow, int16_t StartColumn, unsigned char* AnswerString, int16_t AnswerIndex,
           int16_t* Count);

// Pointing with the mouse at the current section.
// The slot of `question`, from 1, whose cells hold the cell; 0 for none.
int16_t SlotAt(const StructQuestion& question, int16_t row, int16_t column);
bool OutsideBox(int16_t row, int16_t column);
// -1 or 1 when the cell is on the section frame's end before or after the current question's
// list; 0 otherwise.
int16_t FrameEnd(int16_t row, int16_t column);
// Moves the current question's list by `delta` entries, the pointer kept on a shown answer.
void ScrollList(int16_t delta, int16_t* response);
// When another entry question of the section has a slot on the cell: it is to be asked next
// (JumpTo), and the mouse event is read again there.
void JumpToQuestionAt(int16_t row, int16_t column);

// Help.
BOOLEAN CmdPauseHelp();
void CmdDrawHelpBox();
void CmdRmvHelpBox();

}  // namespace sheet
