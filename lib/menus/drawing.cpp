// Drawing the menu bar: its colours, the three looks of a title, and the drop-down boxes.
#include "internal.h"
#include "lib/screen/screen.h"
#include "runtime/text.h"

namespace menu {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kHyphen = '-';
constexpr uint8_t kMarkRight = 0x10;  // right-pointing triangle
constexpr uint8_t kMarkLeft = 0x11;   // left-pointing triangle
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;

// Colour numbers.
constexpr int16_t kBlack = 1;
constexpr int16_t kBlue = 2;
constexpr int16_t kWhite = 8;
constexpr int16_t kBrightWhite = 16;

void Repeat(uint8_t c, int16_t times) {
  for (int16_t i = 0; i < times; ++i) ScnOutC(c);
}

void Text(const unsigned char* text) {
  ScnOutS(reinterpret_cast<const char*>(text));
}

int16_t Length(const unsigned char* text) {
  return text == nullptr ? 0 : static_cast<int16_t>(strlen(reinterpret_cast<const char*>(text)));
}

// Every look of a title is drawn in the normal colours, in reverse video on a monochrome display.
void TitleColours() {
  if (ScnIsBWMonitor()) {
    ScnRevOn();
  } else {
    MenuDeEmphasize();
  }
}

// A title's field: four marks around the title, starting at the field's first column.
void DrawTitle(const unsigned char* title, int16_t row, int16_t column, uint8_t outerLeft,
               uint8_t innerLeft, uint8_t innerRight, uint8_t outerRight) {
  ScnPosition(row, column);
  TitleColours();
  ScnOutC(outerLeft);
  ScnOutC(innerLeft);
  Text(title);
  ScnOutC(innerRight);
  ScnOutC(outerRight);
}

// What SelectTitle and DeSelectTitle leave selected.
void AfterTitle() {
  if (ScnIsBWMonitor()) {
    ScnRevOff();
  } else {
    MenuEmphasize();
  }
}

}  // namespace

void MenuBar(int16_t count) {
  ScnPosition(0, 0);
  TitleColours();
  ScnClrEol();
  for (int16_t m = 0; m < count && m < kMenuSlots && pullDownMenus[m] != nullptr; ++m) {
    MenuShowTitle(pullDownMenus[m]->title);
  }
}

void MenuShowTitle(unsigned char* title) {
  Repeat(kBlank, 2);
  Text(title);
  Repeat(kBlank, 2);
}

void SelectTitle(unsigned char* title, int16_t row, int16_t column) {
  DrawTitle(title, row, column, kBlank, kMarkRight, kMarkLeft, kBlank);
  AfterTitle();
}

void DeSelectTitle(unsigned char* title, int16_t row, int16_t column) {
  DrawTitle(title, row, column, kBlank, kBlank, kBlank, kBlank);
  AfterTitle();
}

// The title's field opens into the box below it; a monochrome display shows no corners.
void DeEmphasizeTitle(unsigned char* title, int16_t row, int16_t column) {
  const bool corners = !ScnIsBWMonitor();
  DrawTitle(title, row, column, corners ? kTopLeft : kBlank, kBlank, kBlank,
            corners ? kTopRight : kBlank);
  MenuDeEmphasize();
}

void SelectMenu(int16_t titleLength, unsigned char** options, int16_t optionCount, int16_t row,
                int16_t column, int16_t width) {
  ScnPosition(static_cast<int16_t>(row + 1), column);
  ScnOutC(kVertical);
  Repeat(kBlank, static_cast<int16_t>(titleLength + 2));
  ScnOutC(kBottomLeft);
  Repeat(kHorizontal, static_cast<int16_t>(width - titleLength - 3));
  ScnOutC(kTopRight);
  MenuShowAnswers(options, optionCount, static_cast<int16_t>(row + 1), column, width);
  MenuEmphasize();
}

void MenuShowAnswers(unsigned char** options, int16_t optionCount, int16_t row, int16_t column,
                     int16_t width) {
  for (int16_t i = 0; i < optionCount; ++i) {
    ScnPosition(static_cast<int16_t>(row + i + 1), column);
    ScnOutC(kVertical);
    MenuShwAnAnswer(options[i], width);
    ScnOutC(kVertical);
  }
  ScnPosition(static_cast<int16_t>(row + optionCount + 1), column);
  ScnOutC(kBottomLeft);
  Repeat(kHorizontal, width);
  ScnOutC(kBottomRight);
}

// Exactly `width` cells: a blank on either side of a line of hyphens, or a blank, the text and
// blanks to the end.
void MenuShwAnAnswer(unsigned char* anAnswer, int16_t width) {
  const bool separator = IsSeparator(anAnswer) != FALSE;
  const int16_t length = Length(anAnswer);
  for (int16_t i = 0; i < width; ++i) {
    if (i == 0) {
      ScnOutC(kBlank);
    } else if (separator) {
      ScnOutC(i == width - 1 ? kBlank : kHyphen);
    } else {
      ScnOutC(i - 1 < length ? anAnswer[i - 1] : kBlank);
    }
  }
}

void ShowCurrentAnswer(int16_t row, int16_t column, unsigned char** options, int16_t whichAnswer,
                       int16_t width) {
  ScnPosition(static_cast<int16_t>(row + whichAnswer + 1), static_cast<int16_t>(column + 1));
  MenuShwAnAnswer(options[whichAnswer], width);
}

}  // namespace menu

using namespace menu;

void MenuDeEmphasize() {
  if (ScnIsBWMonitor()) {
    ScnRevOff();
    return;
  }
  ScnBackground(kWhite);
  ScnForeground(kBlack);
}

void MenuEmphasize() {
  if (ScnIsBWMonitor()) {
    ScnRevOn();
    return;
  }
  ScnBackground(kBlack);
  ScnForeground(kBrightWhite);
}

void MenuStart() {
  if (MenusInUse() < 1) return;
  MenuDeEmphasize();
  // A bar already shown keeps the window that saved the row before it: a second one would save
  // the bar itself and hold a slot that no MenuEnd gives back.
  if (menuOptionsWindow == kNoWindow) {
    WndOpen(0, 0, 0, static_cast<int16_t>(ScnWidth() - 1), &menuOptionsWindow);
  }
  ScnCurOff();
  MenuBar(menuCount);
}

void MenuEnd() {
  if (menuCount < 1) return;
  // Forgetting the handle keeps a second MenuEnd from closing a window opened since.
  WndClose(menuOptionsWindow);
  menuOptionsWindow = kNoWindow;
  ScnCurOn();
  if (ScnIsBWMonitor()) {
    ScnRevOff();
  } else {
    ScnBackground(kBlue);
    ScnForeground(kBrightWhite);
  }
}
