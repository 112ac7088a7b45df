#include "filer/dos_services.h"

#include "lib/utils/dos_calls.h"

namespace filer {

void FromFound(const layout::find::Record& found, Entry* entry) {
  entry->attribute = found.attribute;
  entry->date = static_cast<uint16_t>(found.date[0] | (found.date[1] << 8));
  entry->time = static_cast<uint16_t>(found.time[0] | (found.time[1] << 8));
  entry->size = static_cast<uint32_t>(found.size[0]) | (static_cast<uint32_t>(found.size[1]) << 8) |
                (static_cast<uint32_t>(found.size[2]) << 16) |
                (static_cast<uint32_t>(found.size[3]) << 24);
  size_t length = 0;
  while (length < sizeof entry->name - 1 && found.name[length] != '\0') {
    entry->name[length] = found.name[length];
    ++length;
  }
  entry->name[length] = '\0';
}

bool FindFirst(const char* pattern, uint8_t attributes, Entry* entry) {
  utils_dos::FindArea find;
  if (!find.First(pattern, attributes)) return false;
  FromFound(find.Current(), entry);
  return true;
}

int16_t EachEntry(const char* pattern, uint8_t attributes, void (*visit)(const Entry&, void*),
                  void* context) {
  utils_dos::FindArea find;
  int16_t count = 0;
  for (bool found = find.First(pattern, attributes); found; found = find.Next()) {
    Entry entry;
    FromFound(find.Current(), &entry);
    visit(entry, context);
    ++count;
  }
  return count;
}

bool Attributes(const char* path, uint8_t* attributes) {
  platform::NearBuffer name(path, static_cast<uint16_t>(strlen(path) + 1));
  platform::Registers regs{};
  regs.ax = 0x4300;
  regs.ds = name.segment();
  regs.dx = name.offset();
  if (!utils_dos::Call(regs)) return false;
  *attributes = static_cast<uint8_t>(regs.cx);
  return true;
}

bool DeleteOne(const char* path) {
  return utils_dos::Delete(path);
}

namespace {

// A function that takes a path in DS:DX (and ES:DI when `second` is given).
uint16_t PathCall(uint16_t function, const char* path, const char* second = nullptr) {
  platform::NearBuffer name(path, static_cast<uint16_t>(strlen(path) + 1));
  const char* other = second != nullptr ? second : "";
  platform::NearBuffer otherName(other, static_cast<uint16_t>(strlen(other) + 1));
  platform::Registers regs{};
  regs.ax = function;
  regs.ds = name.segment();
  regs.dx = name.offset();
  regs.es = otherName.segment();
  regs.di = otherName.offset();
  return utils_dos::Call(regs) ? 0 : regs.ax;
}

void CountEntry(const Entry& entry, void* context) {
  const bool dots =
      entry.name[0] == '.' && (entry.name[1] == '\0' || strcmp(entry.name, "..") == 0);
  if (!dots) ++*static_cast<int16_t*>(context);
}

}  // namespace

uint16_t MakeFolder(const char* path) {
  return PathCall(0x3900, path);
}

uint16_t RemoveFolder(const char* path) {
  return PathCall(0x3A00, path);
}

uint16_t Rename(const char* from, const char* to) {
  return PathCall(0x5600, from, to);
}

bool IsEmptyFolder(const char* path) {
  char pattern[104];
  if (strlen(path) + 5 > sizeof pattern) return false;
  strcpy(pattern, path);
  strcat(pattern, "\\*.*");
  int16_t others = 0;
  EachEntry(pattern, kHidden | kSystem | kDirectory, CountEntry, &others);
  return others == 0;
}

uint8_t CurrentDrive() {
  return utils_dos::CurrentDrive();
}

// Function 0Eh never fails; whether the drive took shows in the current drive afterwards.
bool SelectDrive(uint8_t drive) {
  platform::Registers regs{};
  regs.ax = 0x0E00;
  regs.dx = drive;
  utils_dos::Call(regs);
  return utils_dos::CurrentDrive() == drive;
}

}  // namespace filer
