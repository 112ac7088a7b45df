// DOS's two levels of open files: the system file table, shared by all processes, and the handle
// table of each process, which maps its handles to entries of the system table. A program can
// write its handle table at will, so every entry read from it is checked before use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "layouts/dos.h"
#include "pc/dos/internal.h"

namespace pc {

class Machine;

class FileTable {
 public:
  // Indices 0 to FEh: FFh in a handle table marks a free handle.
  static constexpr int kEntries = 255;

  // The new entry's index, or -1 when every entry is taken.
  int Add(std::unique_ptr<Dos::OpenFile> file);
  // Null for an index out of range or a free entry.
  Dos::OpenFile* Get(int index) const;
  // One handle more, or one fewer; the file is closed when the last one goes.
  void Retain(int index);
  void Release(int index);
  int used() const;

 private:
  std::array<std::unique_ptr<Dos::OpenFile>, kEntries> entries_;
};

// The handle table of the process whose prefix is at `psp`: its size is the word at 32h, its
// address the far pointer at 34h (the prefix's own 20 bytes at 18h, or a block of 67h).
class HandleTable {
 public:
  static constexpr uint8_t kFree = 0xFF;
  static constexpr uint16_t kInPrefix = layout::psp::kHandlesInPrefix;

  HandleTable(Machine& machine, uint16_t psp) : m_(machine), psp_(psp) {}
  uint16_t size() const;
  FarPtr address() const;
  // The byte a handle holds; kFree for a handle out of range.
  uint8_t Raw(int handle) const;
  void Set(int handle, uint8_t entry);
  // The first free handle, or -1 when none is.
  int FirstFree() const;
  // Points the prefix at a table of `size` handles at `where`.
  void Place(FarPtr where, uint16_t size);

 private:
  Machine& m_;
  uint16_t psp_;
};

}  // namespace pc
