// Public operations of the screen module.
//
// One text screen of 80 columns by 25 rows on display page 0. Rows and columns count from 0; the
// working height bounds positioning, clearing and scrolling. Nothing here reports an error: bad
// positions are clamped and unsupported requests ignored.
#pragma once

#include "lib/screen/state.h"
#include "lib/types.h"

// ---------------------------------------------------------------------------------------------
// System access: software interrupts, I/O ports and the multitasker.

// Register block of `sysint`. AH/AL etc. are the high and low bytes of the 16-bit fields.
typedef struct _SYSINT_REGS {
  int16_t AXregister;
  int16_t BXregister;
  int16_t CXregister;
  int16_t DXregister;
  int16_t SIregister;
  int16_t DIregister;
  int16_t DSregister;
  int16_t ESregister;
} SYSINT_REGS;
static_assert(sizeof(SYSINT_REGS) == 16, "eight 16-bit registers");

// Issues software interrupt `intr` with the registers of `inRegisters`, stores them as the
// interrupt left them into `outRegisters` (which may be the same block) and returns the flags.
int16_t sysint(int16_t intr, SYSINT_REGS* inRegisters, SYSINT_REGS* outRegisters);
int16_t InPort(int16_t port);  // 0 to 255
void OutPort(int16_t port, int16_t b);

BOOLEAN MultiTasking();
void RequestPort(int16_t Port, BOOLEAN* GotIt);
void ReleasePort(int16_t Port);
void ReleaseTimeSlice();

// ---------------------------------------------------------------------------------------------
// Screen state. The rest of the library reaches it through the operations below.

// CurrentRow, AttributeMask, StatusLine, ScreenSaveArea and the rest: lib/screen/state.h.

// ---------------------------------------------------------------------------------------------
// Start and stop.

int16_t ScnInit();  // always 1
void ScnTerm();     // may also be called before ScnInit

// Mode, palette, adapter and size.
void ScnSetModeOfScreen(int16_t NewMode);
int16_t ScnGetModeOfScreen();
void ScnSetPalette(uint8_t NewPalette);
BOOLEAN ScnIsEGACard();
BOOLEAN ScnIsBWCard();
BOOLEAN ScnIsBWMonitor();
BOOLEAN ScnGetBios();
void ScnSetBios(BOOLEAN Whether);
BOOLEAN ScnGetSnowFree();
void ScnSetSnowFree(BOOLEAN Whether);
void ScnSetHeight(int16_t NewHeight);
int16_t ScnHeight();
int16_t ScnMaxHeight();
int16_t ScnWidth();

// Cursor and position.
void ScnCurOn();
void ScnCurOff();
void ScnCurBlock();
void ScnCurLine();
int16_t ScnRow();
int16_t ScnColumn();
void ScnPosition(int16_t Row, int16_t Column);

// Clearing of the working area and of the rest of the current row.
void ScnClrScn();
void ScnClrEol();

// ---------------------------------------------------------------------------------------------
// Character output.

void __ScnOutC(uint8_t C, uint8_t AttrMask);  // one cell at the position, position unchanged
void _ScnOutC(uint8_t C);
void ScnOutRawC(uint8_t C);
void ScnOutC(uint8_t C);  // obeys backspace, tab, line feed and carriage return
void ScnOutS(const char* String);
// `Count` bytes, each written as ScnOutRawC writes it, in one store on a direct path.
void ScnOutRawS(const unsigned char* Text, uint16_t Count);
void ScnOutCBios(uint8_t C);

// Characters gathered to be written at once: the screen, the position and the BIOS calls come
// out as ScnOutC a character at a time leaves them. Glyphs alone go out in one store
// (ScnOutRawS), anything with a character ScnOutC acts on through ScnOutS; a NUL, which a string
// cannot carry, on its own. Flush before anything else moves the position or writes.
struct ScnRun {
  static constexpr uint8_t kRoom = 80;
  void Put(uint8_t c) {
    if (c <= kLastControl || length == kRoom) {
      Spill(c);
    } else {
      text[length++] = static_cast<char>(c);
    }
  }
  void Repeat(uint8_t c, int16_t times);
  // Up to `count` characters of `from`, ending at its NUL; returns how many.
  int16_t Text(const unsigned char* from, int16_t count);
  void Flush();
  void Spill(uint8_t c);

  static constexpr uint8_t kLastControl = 13;
  uint8_t length = 0;
  bool controls = false;
  char text[kRoom + 1];
};

void __ScnInC(int16_t Row, int16_t Column, uint8_t* Character, uint8_t* AttrMask);
uint8_t colorin(uint16_t offset);
void colorout(uint16_t offset, uint16_t byteToWrite);
void ScnScrlUp();
void ScnSetScrolling(BOOLEAN Setting);

// ---------------------------------------------------------------------------------------------
// Video attributes.

BOOLEAN ScnAttrProp();
void ScnHiLite();
void ScnLoLite();
void ScnVisible();
void ScnInvisible();
void ScnUnderLine();
void ScnNoUnderLine();
void ScnBlink();
void ScnNoBlink();
void ScnSetBlink(BOOLEAN Setting);
void ScnRevOn();
void ScnRevOff();
void ScnRvsOn();
void ScnRvsOff();
void ScnForeground(int16_t ForegroundColor);  // colour numbers 1 to 8, 15, 16
void ScnBackground(int16_t BackgroundColor);  // colour numbers 1 to 8, 15
void ScnNewAttr();
void ScnSetAttribute();
void ScnBWMonitor();
void ScnColorMonitor();
void ScnBiosPalette(uint8_t ColorID, uint8_t ColorValue);

// ---------------------------------------------------------------------------------------------
// Clearing, scrolling and editing.

BOOLEAN ScnClrHomes();
BOOLEAN ScnHasUp();
BOOLEAN ScnHasDown();
void ScnClrThru(int16_t EndColumn);
void ScnDelLine();
void ScnInsLine();
void ScnDelChar();
void ScnInsChar();
void ScnPartUpScroll(int16_t Lines, int16_t UpperRow, int16_t LeftColumn, int16_t LowerRow,
                     int16_t RightColumn);
void ScnPartDownScroll(int16_t Lines, int16_t UpperRow, int16_t LeftColumn, int16_t LowerRow,
                       int16_t RightColumn);
void ScnScrlDown();

// ---------------------------------------------------------------------------------------------
// Screen save, boxes and the status line.

void ScnSave();
void ScnRestore();
// Row 1 to 25 and column 1 to 80 of the saved picture.
void ScnGetSavedC(int16_t row, int16_t column, uint8_t* c, uint8_t* attributeMask);
// `count` cells of row `row` from `column` on (inside the 25 x 80 screen), read into `to` or
// written from `from`, whatever the working height; the position stays. A text buffer is copied
// whole; on the CGA each byte waits for the retrace, and through the BIOS each cell is a cursor
// call and a read or a write, as __ScnInC and __ScnOutC make them.
void ScnGetCells(int16_t row, int16_t column, uint16_t count, ScreenCell* to);
void ScnPutCells(int16_t row, int16_t column, uint16_t count, const ScreenCell* from);
void ScnDrawBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn);
void ScnClrBox(int16_t UpRow, int16_t LeftColumn, int16_t DownRow, int16_t RightColumn);
void ScnShowStatus(const char* Message);
void ScnRemoveStatusLine(const char* Message);
