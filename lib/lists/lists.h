// Public operations of the lists module: generic lists of private item copies, and string lists
// built on them. A list is known by its head node, which holds the first item itself; an empty
// list is a head with neither storage nor successor.
#pragma once

#include <stdint.h>

#include "lib/types.h"

typedef union _Anything {
  uint8_t _char;
  int16_t _int;
  uint16_t _unsigned;
  float _float;
  double _double;
  union _Anything* _pointer;
} ANYTHING;

struct lst_List {
  ANYTHING* lst_Storage;
  lst_List* lst_NextList;
};
typedef lst_List* LIST;

// Same layout as lst_List: a string list is a generic list whose items are strings.
struct sl_List {
  unsigned char* sl_String;
  sl_List* sl_NextString;
};
typedef sl_List* STRINGLIST;

// A new empty list, or null when memory is exhausted.
LIST ListMake();
// Appends a copy of the `ItemSize` bytes at `Item`. Returns `List` whether or not the item could
// be added (a failed add leaves the list as it was); null for a null list.
LIST ListAdd(LIST List, ANYTHING* Item, int16_t ItemSize);
// The list's own copy of item `Index` (0 and below: the first), or null past the end.
ANYTHING* ListGet(LIST List, int16_t Index);
void ListFree(LIST List);

STRINGLIST StrLstMake();
STRINGLIST StrLstAdd(STRINGLIST List, unsigned char* NewString);
unsigned char* StrLstGet(STRINGLIST List, int16_t Index);
void StrLstFree(STRINGLIST List);
