// Reading keys and mouse events together.
#include "internal.h"
#include "lib/keyboard/keyboard.h"

namespace mou {

State state;

namespace {

void Pop() {
  state.event = state.queue[0];
  --state.queued;
  for (int16_t i = 0; i < state.queued; ++i) state.queue[i] = state.queue[i + 1];
}

}  // namespace

}  // namespace mou

using namespace mou;

int16_t MouGetC() {
  if (!state.present) return KbdGetC();
  for (;;) {
    if (state.queued > 0) {
      MouHide();
      Pop();
      return kMouseKey;
    }
    if (KbdReady()) {
      MouHide();
      return KbdGetC();
    }
    Poll();
    if (state.queued == 0) MouShow();
  }
}

const MouseEvent& MouEvent() {
  return state.event;
}

void MouUnget() {
  if (!state.present) return;
  const int16_t kept = state.queued < kQueueSize ? state.queued : kQueueSize - 1;
  for (int16_t i = kept; i > 0; --i) state.queue[i] = state.queue[i - 1];
  state.queue[0] = state.event;
  state.queued = static_cast<int16_t>(kept + 1);
}
