// The lists module's state: where the last look-up ended, so a walk in order steps on from there
// instead of from the head. One record for every list rather than a field in each node: a list of
// thousands of entries would pay for the field thousands of times.
#pragma once

#include <stdint.h>

#include "lists.h"

namespace lst {

// Item `index` of the list whose head is `list` is held by `node`.
struct Position {
  const lst_List* list = nullptr;
  int16_t index = 0;
  lst_List* node = nullptr;
};

struct State {
  // The last item found, and the first of the run of look-ups in order it ended: a walk goes on
  // from the one, the same window of entries one further down from the other.
  Position last;
  Position runStart;
};

extern State state;

}  // namespace lst
