// The background task that runs while the library waits for a key, and the resident flag.
#include "keyboard.h"

void BgSetPendTask(BgTask task) {
  kbd::state.pendTask = task;
}

void BgPend() {
  if (kbd::state.pendTask != nullptr) kbd::state.pendTask();
}

void BgSetResident(BOOLEAN resident) {
  kbd::state.isResident = resident;
}

BOOLEAN BgResident() {
  return kbd::state.isResident;
}
