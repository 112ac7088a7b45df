// TxtSave over arbitrary library files: every text handed out must be exactly the record's bytes
// followed by a NUL, and nothing may be read outside the file or the text's block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/textlib/textlib.h"
#include "memory_runtime.h"

namespace {

void CheckText(const uint8_t* file, size_t size, int32_t designator) {
  unsigned char* text = TxtSave(1, designator);
  const bool recordFits = designator >= 0 && static_cast<size_t>(designator) + 2 <= size;
  int32_t length = -1;
  if (recordFits) length = static_cast<int16_t>(file[designator] | (file[designator + 1] << 8));
  const bool valid =
      recordFits && length >= 0 && static_cast<size_t>(designator) + 2 + length <= size;
  if (valid != (text != nullptr)) std::abort();
  if (text != nullptr) {
    if (std::memcmp(text, file + designator + 2, static_cast<size_t>(length)) != 0) std::abort();
    if (text[length] != 0) std::abort();
  }
  TxtFree(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so a read past the file's end is a read past a heap block.
  std::vector<uint8_t> file(data, data + size);
  file.shrink_to_fit();
  memory_runtime::SetFile(file.data(), file.size());
  TxtStartUp();
  if (TxtOpen(memory_runtime::FileName(), "rb") != 1) std::abort();
  const int32_t end = static_cast<int32_t>(size);
  const int32_t designators[] = {0, 1, 2, end - 3, end - 2, end - 1, end, end + 1, -1, INT32_MAX};
  for (int32_t designator : designators) CheckText(file.data(), file.size(), designator);
  // Follow the chain of records as a library built by txtlib lays them out.
  int32_t designator = 0;
  for (int i = 0; i < 64 && designator >= 0 && static_cast<size_t>(designator) + 2 <= size; ++i) {
    CheckText(file.data(), file.size(), designator);
    const int16_t length = static_cast<int16_t>(file[designator] | (file[designator + 1] << 8));
    if (length < 0) break;
    designator += 2 + length;
  }
  if (TxtShutDown() != 1) std::abort();
  return 0;
}
