#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"
#include "platform/host/host.h"
#include "platform/host/state.h"

namespace platform::host {

namespace {
State state;
}  // namespace

State& CurrentState() {
  return state;
}

pc::Machine& RequireMachine() {
  if (!state.machine) {
    fprintf(stderr, "platform: no virtual PC attached\n");
    std::abort();
  }
  return *state.machine;
}

void Attach(pc::Machine* machine, const NativeProcess& process) {
  state = State{};
  state.machine = machine;
  state.process = process;
  state.transferTop = kTransferBase;
  if (!machine) return;
  machine->set_seg(pc::Seg::kSs, process.dataSegment);
  machine->set_sp(kStackTop);
  machine->set_seg(pc::Seg::kDs, process.dataSegment);
  machine->set_seg(pc::Seg::kEs, process.dataSegment);
}

void Detach() {
  state = State{};
}

const NativeProcess& AttachedProcess() {
  return state.process;
}

}  // namespace platform::host
