// The entries of the current directory, kept in memory from DOS outside the data segment: `..`
// below the root, the sub-directories, then the files, each group in name order, with a mark
// for each entry.
#pragma once

#include <stdint.h>

#include "filer/dos_services.h"

namespace filer {

// Lists the current directory again; the marks go. Count() entries are held, .. among them;
// FolderCount() + FileCount() of the directory's Total(), fewer when DOS had no memory for more.
void LoadEntries();
void ReleaseEntries();
int16_t Count();
int16_t Total();
int16_t FolderCount();
int16_t FileCount();
// The entry at `index` (from 0) in list order.
void EntryAt(int16_t index, Entry* entry);
bool IsFolder(int16_t index);
bool IsMarked(int16_t index);
void SetMarked(int16_t index, bool marked);
int16_t MarkedCount();
// The index of the entry named `name`, or -1.
int16_t IndexOf(const char* name);
// The first file whose name begins with `letter`, else the first folder; -1 when none does.
int16_t FirstWith(char letter);

}  // namespace filer
