// What DOS's services count as instructions besides the INT that calls them (Machine::Charge):
// about what MS-DOS spends on the same work, so that the instruction limit bounds the host's
// work too and a program's count compares with what it would run on DOS.
#pragma once

#include <cstdint>

namespace pc::dos_cost {

// INT 21h's entry and exit: the registers saved on the caller's stack, the switch to DOS's own
// stack, the dispatch, and all of it undone.
inline constexpr uint64_t kCall = 40;
// A call that looks a name up on a drive (open, create, delete, rename, attributes, directory
// changes, EXEC, and the same through file control blocks): DOS's search of the directories on the path, which here is the host's.
inline constexpr uint64_t kDirectorySearch = 1500;
// One memory control block looked at in a walk of the chain: its signature, owner and size
// compared, the next block's segment worked out.
inline constexpr uint64_t kMcb = 8;
// One entry of a process's handle table looked at: a step of DOS's scan of it.
inline constexpr uint64_t kHandle = 1;
// One character through the console device, besides the BIOS call that puts it on the screen.
inline constexpr uint64_t kCharacter = 20;
// Bytes moved between a program's memory and a file or device: four to a step, as REP MOVSD.
inline constexpr uint64_t kBytesPerInstruction = 4;

// The INT 21h functions that look a name up on a drive (find-first and find-next count their
// entries themselves).
constexpr bool SearchesADirectory(uint8_t function) {
  switch (function) {
    case 0x0F:  // open a file control block
    case 0x13:  // delete through one
    case 0x16:  // create through one
    case 0x17:  // rename through one
    case 0x23:  // a file's size through one
    case 0x39:  // make directory
    case 0x3A:  // remove directory
    case 0x3B:  // change directory
    case 0x3C:  // create
    case 0x3D:  // open
    case 0x41:  // delete
    case 0x43:  // attributes
    case 0x4B:  // EXEC
    case 0x56:  // rename
    case 0x5A:  // create a unique file
    case 0x5B:  // create a new file
    case 0x6C:  // extended open
      return true;
    default:
      return false;
  }
}

// The instructions that moving `bytes` takes.
constexpr uint64_t Copy(uint64_t bytes) {
  return (bytes + kBytesPerInstruction - 1) / kBytesPerInstruction;
}

}  // namespace pc::dos_cost
