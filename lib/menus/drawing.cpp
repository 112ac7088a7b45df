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

constexpr int16_t kWhole = 32767;

void Text(ScnRun& run, const unsigned char* text) {
  if (text != nullptr) run.Text(text, kWhole);
}

// A title in the bar: two blanks either side.
void TitleField(ScnRun& run, const unsigned char* title) {
  run.Put(kBlank);
  run.Put(kBlank);
  Text(run, title);
  run.Put(kBlank);
  run.Put(kBlank);
}

// Exactly `width` cells: a blank on either side of a line of hyphens, or a blank, the text and
// blanks to the end.
void AnswerField(ScnRun& run, const unsigned char* answer, int16_t width) {
  if (width < 1) return;
  run.Put(kBlank);
  const auto inside = static_cast<int16_t>(width - 1);
  if (IsSeparator(answer)) {
    run.Repeat(kHyphen, static_cast<int16_t>(inside - 1));
    if (inside > 0) run.Put(kBlank);
    return;
  }
  const int16_t length = answer == nullptr ? 0 : run.Text(answer, inside);
  run.Repeat(kBlank, static_cast<int16_t>(inside - length));
}

// The bar's text, each title between two blanks either side, gathered into `row` when it fits in
// a screen row and holds glyphs alone, so it goes out in one store; false otherwise.
bool BarText(char (&row)[80], int16_t count, uint16_t* length) {
  char* out = row;
  char* const stop = row + sizeof row;
  for (int16_t m = 0; m < count && m < kMenuSlots && pullDownMenus[m] != nullptr; ++m) {
    if (stop - out < 4) return false;
    *out++ = kBlank;
    *out++ = kBlank;
    const unsigned char* p = pullDownMenus[m]->title;
    if (p != nullptr) {
      char* const last = stop - 2;
      for (; *p > ScnRun::kLastControl; ++p) {
        if (out == last) return false;
        *out++ = static_cast<char>(*p);
      }
      if (*p != 0) return false;
    }
    *out++ = kBlank;
    *out++ = kBlank;
  }
  *length = static_cast<uint16_t>(out - row);
  return true;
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
  ScnRun run;
  run.Put(outerLeft);
  run.Put(innerLeft);
  Text(run, title);
  run.Put(innerRight);
  run.Put(outerRight);
  run.Flush();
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
  char row[80];
  uint16_t length = 0;
  if (BarText(row, count, &length)) {
    ScnOutRawS(reinterpret_cast<const unsigned char*>(row), length);
    return;
  }
  ScnRun run;
  for (int16_t m = 0; m < count && m < kMenuSlots && pullDownMenus[m] != nullptr; ++m) {
    TitleField(run, pullDownMenus[m]->title);
  }
  run.Flush();
}

void MenuShowTitle(unsigned char* title) {
  ScnRun run;
  TitleField(run, title);
  run.Flush();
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
  ScnRun run;
  run.Put(kVertical);
  run.Repeat(kBlank, static_cast<int16_t>(titleLength + 2));
  run.Put(kBottomLeft);
  run.Repeat(kHorizontal, static_cast<int16_t>(width - titleLength - 3));
  run.Put(kTopRight);
  run.Flush();
  MenuShowAnswers(options, optionCount, static_cast<int16_t>(row + 1), column, width);
  MenuEmphasize();
}

void MenuShowAnswers(unsigned char** options, int16_t optionCount, int16_t row, int16_t column,
                     int16_t width) {
  ScnRun run;
  for (int16_t i = 0; i < optionCount; ++i) {
    ScnPosition(static_cast<int16_t>(row + i + 1), column);
    run.Put(kVertical);
    AnswerField(run, options[i], width);
    run.Put(kVertical);
    run.Flush();
  }
  ScnPosition(static_cast<int16_t>(row + optionCount + 1), column);
  run.Put(kBottomLeft);
  run.Repeat(kHorizontal, width);
  run.Put(kBottomRight);
  run.Flush();
}

void MenuShwAnAnswer(unsigned char* anAnswer, int16_t width) {
  ScnRun run;
  AnswerField(run, anAnswer, width);
  run.Flush();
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
