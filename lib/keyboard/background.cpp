// The background task that runs while the library waits for a key, and the resident flag.
#include "keyboard.h"

namespace {

BgTask pendTask = nullptr;
BOOLEAN isResident = FALSE;

}  // namespace

void BgSetPendTask(BgTask task) {
  pendTask = task;
}

void BgPend() {
  if (pendTask != nullptr) pendTask();
}

void BgSetResident(BOOLEAN resident) {
  isResident = resident;
}

BOOLEAN BgResident() {
  return isResident;
}
