// F3: the file under the pointer as text on the list's rows. Up and Down move a line, PgUp and
// PgDn a page, Home and End go to the ends, Esc (or F3) goes back. Where each line starts is
// kept in memory from DOS, so a file of any length scrolls at the same cost.
#include "filer/asking.h"
#include "filer/command_parts.h"
#include "filer/panel.h"
#include "filer_texts.h"
#include "lib/keyboard/key_codes.h"
#include "lib/tui.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace filer {

namespace {

namespace texts = filer_texts;

constexpr int16_t kWidth = 78;  // the columns inside the frame; a longer line goes on below
constexpr uint16_t kMostParagraphs = 0x4000;  // 65,536 lines of four bytes
constexpr uint8_t kVertical = 0xBA;
constexpr uint8_t kHorizontal = 0xCD;
constexpr int16_t kTabStop = 8;

struct Text {
  rt::Stream* in = nullptr;
  uint16_t starts = 0;  // the offset of line i at starts:4i, in paragraphs from there
  uint32_t lines = 0;
  uint32_t capacity = 0;
  bool complete = true;
  int32_t size = 0;
};

uint32_t StartOf(const Text& text, uint32_t line) {
  if (line >= text.lines) return static_cast<uint32_t>(text.size);
  uint32_t value = 0;
  platform::CopyFromFar(&value, static_cast<uint16_t>(text.starts + (line >> 2)),
                        static_cast<uint16_t>((line & 3) * 4), 4);
  return value;
}

bool AddStart(Text& text, uint32_t offset) {
  if (text.lines == text.capacity) {
    text.complete = false;
    return false;
  }
  platform::CopyToFar(static_cast<uint16_t>(text.starts + (text.lines >> 2)),
                      static_cast<uint16_t>((text.lines & 3) * 4), &offset, 4);
  ++text.lines;
  return true;
}

// One pass over the file: a line starts after each line feed and after kWidth characters.
void IndexLines(Text& text) {
  uint8_t block[512];
  uint32_t offset = 0;
  int16_t column = 0;
  if (!AddStart(text, 0)) return;
  for (;;) {
    const size_t got = rt::Read(block, 1, sizeof block, text.in);
    for (size_t i = 0; i < got; ++i) {
      ++offset;
      if (block[i] == '\n') {
        column = 0;
      } else if (block[i] != '\r' && ++column < kWidth) {
        continue;
      } else if (block[i] == '\r') {
        continue;
      } else {
        column = 0;
      }
      if (!AddStart(text, offset)) return;
    }
    if (got < sizeof block) break;
  }
  text.size = static_cast<int32_t>(offset);
  // A last line break ends the last line rather than starting an empty one.
  if (text.lines > 1 && StartOf(text, text.lines - 1) == offset) --text.lines;
}

void DrawLine(const Text& text, uint32_t line, int16_t row) {
  ScnPosition(row, 0);
  ScnOutC(kVertical);
  int16_t column = 0;
  if (line < text.lines) {
    const uint32_t start = StartOf(text, line);
    const uint32_t end = StartOf(text, line + 1);
    uint8_t bytes[kWidth + 2];
    uint32_t length = end - start;
    if (length > sizeof bytes) length = sizeof bytes;
    rt::Seek(text.in, static_cast<int32_t>(start), rt::kSeekSet);
    const size_t got = rt::Read(bytes, 1, length, text.in);
    for (size_t i = 0; i < got && column < kWidth; ++i) {
      const uint8_t c = bytes[i];
      if (c == '\r' || c == '\n') continue;
      if (c == '\t') {
        do {
          ScnOutC(' ');
        } while (++column % kTabStop != 0 && column < kWidth);
        continue;
      }
      ScnOutRawC(c);
      ++column;
    }
  }
  for (; column < kWidth; ++column) ScnOutC(' ');
  ScnOutC(kVertical);
}

void AppendNumber(char* to, uint32_t value) {
  char digits[12];
  int16_t at = 11;
  digits[at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  strcat(to, digits + at);
}

void DrawBorder(int16_t row, uint8_t left, uint8_t right, const char* title) {
  ScnPosition(row, 0);
  ScnOutC(left);
  int16_t column = 1;
  if (title[0] != '\0') {
    ScnOutC(kHorizontal);
    ScnOutC(' ');
    for (const char* at = title; *at != '\0' && column < kWidth - 3; ++at, ++column) {
      ScnOutRawC(static_cast<uint8_t>(*at));
    }
    ScnOutC(' ');
    column = static_cast<int16_t>(column + 3);
  }
  for (; column <= kWidth; ++column) ScnOutC(kHorizontal);
  ScnOutC(right);
}

void Draw(const Text& text, const char* name, uint32_t top) {
  const int16_t first = PanelTop();
  const int16_t rows = PanelRows();
  ScnCurOff();
  BoxColours();
  DrawBorder(first, 0xC9, 0xBB, name);
  for (int16_t i = 0; i < rows; ++i) {
    DrawLine(text, top + static_cast<uint32_t>(i), static_cast<int16_t>(first + 1 + i));
  }
  char where[64] = "Lines ";
  AppendNumber(where, text.lines == 0 ? 0 : top + 1);
  strcat(where, "-");
  const uint32_t bottom = top + static_cast<uint32_t>(rows);
  AppendNumber(where, bottom < text.lines ? bottom : text.lines);
  strcat(where, " of ");
  AppendNumber(where, text.lines);
  if (!text.complete) strcat(where, " (no memory for more)");
  DrawBorder(static_cast<int16_t>(first + 1 + rows), 0xC8, 0xBC, where);
}

}  // namespace

void ViewFile(const char* name) {
  Text text;
  text.in = rt::Open(name, "rb");
  if (text.in == nullptr) return Error(texts::ErrorGone);
  uint16_t paragraphs = rt::LargestFar();
  if (paragraphs > kMostParagraphs) paragraphs = kMostParagraphs;
  text.starts = rt::AllocateFar(paragraphs);
  text.capacity = text.starts == 0 ? 0 : static_cast<uint32_t>(paragraphs) * 4;
  IndexLines(text);
  const int16_t rows = PanelRows();
  const uint32_t last = text.lines > static_cast<uint32_t>(rows) ? text.lines - rows : 0;
  uint32_t top = 0;
  for (;;) {
    Draw(text, name, top);
    const int16_t key = KbdGetC();
    switch (key) {
      case keycode::kUp:
      case keycode::kExtendedUp:
      case keycode::kGreyUp:
        if (top > 0) --top;
        break;
      case keycode::kDown:
      case keycode::kExtendedDown:
      case keycode::kGreyDown:
        if (top < last) ++top;
        break;
      case keycode::kPageUp:
      case keycode::kGreyPageUp:
        top = top > static_cast<uint32_t>(rows) ? top - rows : 0;
        break;
      case keycode::kPageDown:
      case keycode::kGreyPageDown:
        top = top + rows < last ? top + rows : last;
        break;
      case keycode::kHome:
      case keycode::kGreyHome:
        top = 0;
        break;
      case keycode::kEnd:
      case keycode::kGreyEnd:
        top = last;
        break;
      case keycode::kEscape:
      case keycode::kF3:
        rt::FreeFar(text.starts);
        rt::Close(text.in);
        return;
      default:
        break;
    }
  }
}

}  // namespace filer
