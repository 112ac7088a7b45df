#include "pc/dos/handles.h"

#include "pc/dos/charges.h"
#include "pc/machine.h"

namespace pc {

namespace psp = layout::psp;

int FileTable::Add(std::unique_ptr<Dos::OpenFile> file) {
  for (int i = 0; i < kEntries; ++i) {
    if (!entries_[size_t(i)]) {
      file->refs = 1;
      entries_[size_t(i)] = std::move(file);
      return i;
    }
  }
  return -1;
}

Dos::OpenFile* FileTable::Get(int index) const {
  if (index < 0 || index >= kEntries) return nullptr;
  return entries_[size_t(index)].get();
}

void FileTable::Retain(int index) {
  if (Dos::OpenFile* f = Get(index)) ++f->refs;
}

void FileTable::Release(int index) {
  Dos::OpenFile* f = Get(index);
  if (f && --f->refs <= 0) entries_[size_t(index)].reset();
}

int FileTable::used() const {
  int n = 0;
  for (const auto& e : entries_) n += e ? 1 : 0;
  return n;
}

uint16_t HandleTable::size() const {
  return m_.Read16(Machine::Linear(psp_, psp::kHandleCount));
}

FarPtr HandleTable::address() const {
  return {m_.Read16(Machine::Linear(psp_, psp::kHandleTable + layout::kFarSegment)),
          m_.Read16(Machine::Linear(psp_, psp::kHandleTable))};
}

uint8_t HandleTable::Raw(int handle) const {
  if (handle < 0 || handle >= size()) return kFree;
  return m_.Read8(address().linear() + uint32_t(handle));
}

void HandleTable::Set(int handle, uint8_t entry) {
  if (handle < 0 || handle >= size()) return;
  m_.Write8(address().linear() + uint32_t(handle), entry);
}

int HandleTable::FirstFree() const {
  uint16_t n = size();
  uint32_t at = address().linear();
  uint32_t h = 0;
  while (h < n && m_.Read8(at + h) != kFree) ++h;
  m_.Charge(dos_cost::kHandle * (h + 1));  // a table of 65,535 handles is the program's to make
  return h < n ? int(h) : -1;
}

void HandleTable::Place(FarPtr where, uint16_t size) {
  m_.Write16(Machine::Linear(psp_, psp::kHandleCount), size);
  m_.Write16(Machine::Linear(psp_, psp::kHandleTable), where.offset);
  m_.Write16(Machine::Linear(psp_, psp::kHandleTable + layout::kFarSegment), where.segment);
}

}  // namespace pc
