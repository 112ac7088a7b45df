// Generic singly linked lists of private item copies.
#include "lists.h"
#include "runtime/runtime.h"
#include "state.h"

namespace {

ANYTHING* CopyOf(const ANYTHING* item, int16_t size) {
  if (size < 0) return nullptr;
  auto* copy = static_cast<ANYTHING*>(rt::Allocate(static_cast<size_t>(size)));
  if (copy != nullptr) memcpy(copy, item, static_cast<size_t>(size));
  return copy;
}

}  // namespace

LIST ListMake() {
  const LIST list = static_cast<LIST>(rt::Allocate(sizeof(lst_List)));
  // A head where a freed list's was must not find that list's nodes.
  if (list != nullptr && (lst::state.last.list == list || lst::state.runStart.list == list)) {
    lst::state = {};
  }
  return list;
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

// Nodes are only ever appended until the list is freed, so a remembered node stays item `index`.
ANYTHING* ListGet(LIST List, int16_t Index) {
  if (Index < 0) Index = 0;
  lst::Position& last = lst::state.last;
  lst::Position& runStart = lst::state.runStart;
  lst::Position from{List, 0, List};
  bool inOrder = false;
  if (List != nullptr && last.list == List && last.index <= Index) {
    from = last;
    inOrder = true;
  } else if (List != nullptr && runStart.list == List && runStart.index <= Index) {
    from = runStart;
  }
  lst_List* node = from.node;
  for (int16_t at = from.index; at < Index && node != nullptr; ++at) node = node->lst_NextList;
  if (node == nullptr) return nullptr;
  last = {List, Index, node};
  if (!inOrder) runStart = last;
  return node->lst_Storage;
}

void ListFree(LIST List) {
  lst::state = {};
  while (List != nullptr) {
    lst_List* next = List->lst_NextList;
    if (List->lst_Storage != nullptr) rt::Free(List->lst_Storage);
    rt::Free(List);
    List = next;
  }
}
