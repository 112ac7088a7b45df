// The file list on the screen: a frame over every row between the menu bar and the status line,
// one entry a row, the pointer and the marks, and the keys that move in it.
#pragma once

#include <stdint.h>

namespace filer {

// The rows from the screen's height: the frame from row 1 to the row above the status line.
void PlacePanel(int16_t firstRow, int16_t lastRow);
int16_t PanelTop();   // the frame's top row
int16_t PanelRows();  // entries shown at once
void DrawPanel();
// The command box's colours, and the box cleared with its frame for a sheet.
void BoxColours();
void ClearBox();
int16_t Current();  // from 0; -1 in an empty list
// Puts the pointer on the entry named `name` when the list has it, else on the same index
// (or the last entry), and keeps the scroll position where it can. An empty name starts at the
// top, on the first entry after ..
void Follow(const char* name);
void PointAt(int16_t index);
// The entry shown on a screen cell of the list, or -1.
int16_t EntryAtCell(int16_t row, int16_t column);
// Moves the list by `rows` entries (negative up), the pointer kept on a shown entry.
void Scroll(int16_t rows);
// Up, Down, PgUp, PgDn, Home, End, Insert (marks and moves on) and key letters; true when
// `key` was one of them.
bool MoveKey(int16_t key);

}  // namespace filer
