// Generic singly linked lists of private item copies.
#include "lists.h"
#include "runtime/runtime.h"

namespace {

ANYTHING* CopyOf(const ANYTHING* item, int16_t size) {
  if (size < 0) return nullptr;
  auto* copy = static_cast<ANYTHING*>(rt::Allocate(static_cast<size_t>(size)));
  if (copy != nullptr) memcpy(copy, item, static_cast<size_t>(size));
  return copy;
}

}  // namespace

LIST ListMake() {
  return static_cast<LIST>(rt::Allocate(sizeof(lst_List)));
}

LIST ListAdd(LIST List, ANYTHING* Item, int16_t ItemSize) {
  if (List == nullptr) return nullptr;
  if (List->lst_Storage == nullptr) {
    // The head holds the first item itself.
    List->lst_Storage = CopyOf(Item, ItemSize);
    return List;
  }
  lst_List* last = List;
  while (last->lst_NextList != nullptr) last = last->lst_NextList;
  auto* node = static_cast<lst_List*>(rt::Allocate(sizeof(lst_List)));
  if (node == nullptr) return List;
  node->lst_Storage = CopyOf(Item, ItemSize);
  if (node->lst_Storage == nullptr) {
    // No half-built node stays behind: every node after the head has storage.
    rt::Free(node);
    return List;
  }
  last->lst_NextList = node;
  return List;
}

ANYTHING* ListGet(LIST List, int16_t Index) {
  lst_List* node = List;
  while (Index > 0 && node != nullptr) {
    node = node->lst_NextList;
    --Index;
  }
  return node != nullptr ? node->lst_Storage : nullptr;
}

void ListFree(LIST List) {
  while (List != nullptr) {
    lst_List* next = List->lst_NextList;
    if (List->lst_Storage != nullptr) rt::Free(List->lst_Storage);
    rt::Free(List);
    List = next;
  }
}
