#include "filer/panel.h"

#include "filer/entries.h"
#include "filer/listing.h"
#include "lib/keyboard/key_codes.h"
#include "lib/tui.h"
#include "runtime/text.h"

namespace filer {

namespace {

constexpr int16_t kLeft = 0;
constexpr int16_t kRight = 79;
constexpr int16_t kNameColumn = 3;
constexpr uint8_t kPointer = 0x10;
constexpr uint8_t kMark = 0xFB;  // a check mark
constexpr uint8_t kVertical = 0xBA;
constexpr uint8_t kHorizontal = 0xCD;

struct View {
  int16_t frameTop = 1;
  int16_t frameBottom = 23;
  int16_t current = 0;
  int16_t top = 0;
};
View view;

int16_t FirstRow() {
  return static_cast<int16_t>(view.frameTop + 1);
}

void OutRun(uint8_t c, int16_t count) {
  for (int16_t i = 0; i < count; ++i) ScnOutC(c);
}

void DrawBorder(int16_t row, uint8_t left, uint8_t right, const char* title) {
  ScnPosition(row, kLeft);
  ScnOutC(left);
  int16_t column = kLeft + 1;
  if (title != nullptr) {
    ScnOutS(title);
    column = static_cast<int16_t>(column + strlen(title));
  }
  OutRun(kHorizontal, static_cast<int16_t>(kRight - column));
  ScnOutC(right);
}

void DrawRow(int16_t index) {
  const int16_t row = static_cast<int16_t>(FirstRow() + index - view.top);
  BoxColours();
  ScnPosition(row, kLeft);
  ScnOutC(kVertical);
  char line[kLineSize];
  const bool shown = index < Count();
  const bool pointed = shown && index == view.current;
  if (shown) {
    Entry entry;
    EntryAt(index, &entry);
    FormatLine(entry, currentCountryInfo, line);
  }
  if (pointed) ScnRevOn();
  const bool marked = shown && IsMarked(index);
  ScnOutC(pointed ? kPointer : ' ');
  // Marked: bright red on a colour screen, bright on a monochrome one.
  if (marked) {
    ScnForeground(5);
    ScnHiLite();
  }
  ScnOutC(marked ? kMark : ' ');
  if (shown) ScnOutS(line);
  int16_t column = static_cast<int16_t>(kNameColumn + (shown ? kLineLength : 0));
  OutRun(' ', static_cast<int16_t>(kRight - column));
  BoxColours();
  ScnOutC(kVertical);
}

// Moves the pointer to `index`, scrolling the least that shows it.
void MoveTo(int16_t index) {
  const int16_t count = Count();
  if (count == 0) return;
  if (index >= count) index = static_cast<int16_t>(count - 1);
  if (index < 0) index = 0;
  const int16_t rows = PanelRows();
  const int16_t old = view.current;
  const int16_t oldTop = view.top;
  view.current = index;
  if (index < view.top) view.top = index;
  if (index >= view.top + rows) view.top = static_cast<int16_t>(index - rows + 1);
  if (view.top != oldTop) {
    DrawPanel();
    return;
  }
  DrawRow(old);
  DrawRow(index);
}

}  // namespace

void BoxColours() {
  ScnRevOff();
  ScnLoLite();
  if (ScnIsBWMonitor()) return;
  ScnBackground(8);  // the command box's white
  ScnForeground(1);
}

void ClearBox() {
  BoxColours();
  ScnClrBox(view.frameTop, 0, view.frameBottom, 79);
  ScnDrawBox(view.frameTop, 0, view.frameBottom, 79);
}

void PlacePanel(int16_t firstRow, int16_t lastRow) {
  view.frameTop = firstRow;
  view.frameBottom = lastRow;
}

int16_t PanelTop() {
  return view.frameTop;
}

int16_t PanelRows() {
  return static_cast<int16_t>(view.frameBottom - view.frameTop - 1);
}

void DrawPanel() {
  ScnCurOff();
  BoxColours();
  DrawBorder(view.frameTop, 0xC9, 0xBB,
             "\xCD\xCD Name \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
             "\xCD Size \xCD Date \xCD\xCD\xCD\xCD Time ");
  for (int16_t i = 0; i < PanelRows(); ++i) DrawRow(static_cast<int16_t>(view.top + i));
  DrawBorder(view.frameBottom, 0xC8, 0xBC, nullptr);
}

int16_t Current() {
  return Count() == 0 ? -1 : view.current;
}

void PointAt(int16_t index) {
  MoveTo(index);
}

void Follow(const char* name) {
  const int16_t count = Count();
  const int16_t found = name != nullptr && name[0] != '\0' ? IndexOf(name) : -1;
  int16_t index = found >= 0 ? found : view.current;
  // No name: a folder just entered, which starts at its top, on its first entry after ..
  if (name == nullptr || name[0] == '\0') {
    view.top = 0;
    index = count > 1 && IndexOf("..") == 0 ? 1 : 0;
  }
  if (index >= count) index = static_cast<int16_t>(count - 1);
  if (index < 0) index = 0;
  view.current = index;
  const int16_t rows = PanelRows();
  if (view.top > index) view.top = index;
  if (index >= view.top + rows) view.top = static_cast<int16_t>(index - rows + 1);
  // No rows left empty below the end when the list could fill them.
  if (view.top > 0 && view.top + rows > count) {
    view.top = static_cast<int16_t>(count > rows ? count - rows : 0);
  }
}

int16_t EntryAtCell(int16_t row, int16_t column) {
  if (column <= kLeft || column >= kRight || row < FirstRow()) return -1;
  const int16_t shownRow = static_cast<int16_t>(row - FirstRow());
  if (shownRow >= PanelRows()) return -1;
  const int32_t index = static_cast<int32_t>(view.top) + shownRow;
  return index < Count() ? static_cast<int16_t>(index) : int16_t{-1};
}

void Scroll(int16_t rows) {
  const int16_t count = Count();
  const int16_t shown = PanelRows();
  int32_t top = static_cast<int32_t>(view.top) + rows;
  if (top > count - shown) top = count - shown;
  if (top < 0) top = 0;
  if (top == view.top) return;
  view.top = static_cast<int16_t>(top);
  if (view.current < view.top) view.current = view.top;
  if (view.current >= view.top + shown) view.current = static_cast<int16_t>(view.top + shown - 1);
  DrawPanel();
}

bool MoveKey(int16_t key) {
  const int16_t rows = PanelRows();
  const int16_t at = view.current;
  switch (key) {
    case keycode::kUp:
    case keycode::kExtendedUp:
    case keycode::kGreyUp:
      MoveTo(static_cast<int16_t>(at - 1));
      return true;
    case keycode::kDown:
    case keycode::kExtendedDown:
    case keycode::kGreyDown:
      MoveTo(static_cast<int16_t>(at + 1));
      return true;
    case keycode::kPageUp:
    case keycode::kGreyPageUp:
      MoveTo(static_cast<int16_t>(at - (rows - 1)));
      return true;
    case keycode::kPageDown:
    case keycode::kGreyPageDown:
      MoveTo(static_cast<int16_t>(at + (rows - 1)));
      return true;
    case keycode::kHome:
    case keycode::kGreyHome:
      MoveTo(0);
      return true;
    case keycode::kEnd:
    case keycode::kGreyEnd:
      MoveTo(static_cast<int16_t>(Count() - 1));
      return true;
    case keycode::kInsert:
    case keycode::kGreyInsert:
      if (Count() == 0) return true;
      // .. is never marked: a command on it would act on the parent.
      if (!(at == 0 && IndexOf("..") == 0)) SetMarked(at, !IsMarked(at));
      DrawRow(at);
      MoveTo(static_cast<int16_t>(at + 1));
      return true;
    default:
      break;
  }
  if (key > ' ' && key < 127) {
    char letter = static_cast<char>(key);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const int16_t found = FirstWith(letter);
    if (found >= 0) MoveTo(found);
    return true;
  }
  return false;
}

}  // namespace filer
