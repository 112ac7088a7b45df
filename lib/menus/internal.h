// State and workers shared by the menu module's files, kept out of the public header. The unit
// tests include it to reach the drawing routines and the active indexes.
#pragma once

#include "menus.h"

namespace menu {

inline constexpr int16_t& activeMenuIndex = state.activeMenuIndex;
inline constexpr int16_t& activeOptionIndex = state.activeOptionIndex;

// Model.
void SetupRecord(Menu* thisMenu, unsigned char* menuTitle);
void UpdateRecord(Menu* thisMenu, unsigned char* anAnswer, int16_t hotKey, BOOLEAN* ok);
void MapHotKey(int16_t hotKey, int16_t* index, int16_t* answer);
// The menus the bar shows: menuCount, but never past a slot MenuTerm emptied.
int16_t MenusInUse();
// An option text that is drawn as a line and stepped over.
BOOLEAN IsSeparator(const unsigned char* option);

// Drawing.
void MenuBar(int16_t menuCount);
void MenuShowTitle(unsigned char* title);
void SelectTitle(unsigned char* title, int16_t row, int16_t column);
void DeSelectTitle(unsigned char* title, int16_t row, int16_t column);
void DeEmphasizeTitle(unsigned char* title, int16_t row, int16_t column);
void SelectMenu(int16_t titleLength, unsigned char** options, int16_t optionCount, int16_t row,
                int16_t column, int16_t width);
void MenuShowAnswers(unsigned char** options, int16_t optionCount, int16_t row, int16_t column,
                     int16_t width);
void MenuShwAnAnswer(unsigned char* anAnswer, int16_t width);
void ShowCurrentAnswer(int16_t row, int16_t column, unsigned char** options, int16_t whichAnswer,
                       int16_t width);

// Interaction.
void MenuAsk(int16_t menuIndex, int16_t* answer, int16_t* key);
void SetKeySelection(int16_t menuIndex, int16_t* answer, int16_t key, BOOLEAN* matched);
void TitleSingleKey(int16_t* menuIndex, int16_t* key);

}  // namespace menu
