// String lists: generic lists whose items are NUL-terminated copies.
#include <stddef.h>

#include "lists.h"
#include "runtime/text.h"

static_assert(sizeof(sl_List) == sizeof(lst_List), "string and generic nodes share a layout");
static_assert(offsetof(sl_List, sl_String) == offsetof(lst_List, lst_Storage));
static_assert(offsetof(sl_List, sl_NextString) == offsetof(lst_List, lst_NextList));

namespace {

LIST AsList(STRINGLIST list) {
  return reinterpret_cast<LIST>(list);
}

}  // namespace

STRINGLIST StrLstMake() {
  return reinterpret_cast<STRINGLIST>(ListMake());
}

STRINGLIST StrLstAdd(STRINGLIST List, unsigned char* NewString) {
  const size_t size = strlen(reinterpret_cast<const char*>(NewString)) + 1;
  // A string that does not fit a signed 16-bit size is not added, like any failed add.
  if (size > 0x7FFF) return List;
  return reinterpret_cast<STRINGLIST>(
      ListAdd(AsList(List), reinterpret_cast<ANYTHING*>(NewString), static_cast<int16_t>(size)));
}

unsigned char* StrLstGet(STRINGLIST List, int16_t Index) {
  return reinterpret_cast<unsigned char*>(ListGet(AsList(List), Index));
}

void StrLstFree(STRINGLIST List) {
  ListFree(AsList(List));
}
