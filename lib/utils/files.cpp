// Opening, closing, renaming and erasing files.
#include "files.h"

#include "dos_calls.h"
#include "runtime/runtime.h"

namespace {

int16_t DeleteFile(unsigned char* name) {
  return utils_dos::Delete(reinterpret_cast<const char*>(name)) ? 0 : -1;
}

}  // namespace

rt::Stream* OpenFile(unsigned char* FileName, unsigned char* Method) {
  if (FileName[0] == '\0') return nullptr;
  return rt::Open(reinterpret_cast<const char*>(FileName), reinterpret_cast<const char*>(Method));
}

int16_t CloseFile(rt::Stream* FilePointer) {
  if (FilePointer == nullptr) return -1;
  return rt::Close(FilePointer) == 0 ? 0 : -1;
}

int16_t RenFile(unsigned char* OldFileName, unsigned char* NewFileName) {
  const char* from = reinterpret_cast<const char*>(OldFileName);
  const char* to = reinterpret_cast<const char*>(NewFileName);
  platform::NearBuffer oldName(from, static_cast<uint16_t>(strlen(from) + 1));
  platform::NearBuffer newName(to, static_cast<uint16_t>(strlen(to) + 1));
  platform::Registers regs{};
  regs.ax = 0x5600;
  regs.ds = oldName.segment();
  regs.dx = oldName.offset();
  regs.es = newName.segment();
  regs.di = newName.offset();
  return utils_dos::Call(regs) ? 0 : -1;
}

void EraseFile(unsigned char* FullFileName) {
  for (unsigned char* c = FullFileName; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<unsigned char>(*c - 'a' + 'A');
  }
  EachFile(FullFileName, DeleteFile);
}
