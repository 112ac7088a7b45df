// One input is a program file and the DOS structures a program controls around it. Its first
// 40 bytes say how to break them once the program is loaded: the keyboard buffer's head and
// tail, the 20 bytes of the handle table in the prefix, the table's size and address, one memory
// control block. The rest is the file C:\P.EXE, a .COM or an MZ .EXE by its signature, loaded
// by dospc's own loader. The program then runs for a few thousand instructions, and a fixed
// series of BIOS and DOS calls walks what it and the input broke, ending with the program's
// exit. Every call is bounded: the run never waits for a key that does not come, never passes
// its instruction budget, and must not crash or trip a sanitizer.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "layouts/bios_data.h"
#include "layouts/dos.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kControl = 40;
constexpr uint64_t kBudget = 20000;  // instructions for the program, and for each call
constexpr uint16_t kScratch = 0x9000;

enum Edit : uint8_t {
  kKeyBuffer = 1,
  kHandleBytes = 2,
  kHandleTable = 4,
  kMemoryBlock = 8,
  kRunProgram = 16,
  kExecAgain = 32,
};

uint16_t Word(const uint8_t* at) {
  return uint16_t(at[0] | (at[1] << 8));
}

// Keys for a while, then none: a program that keeps reading ends with "out of keys".
class Keys : public pc::KeyFeed {
 public:
  bool OnWait(pc::Machine& machine, bool) override {
    if (++waits_ > 64) return false;
    machine.keyboard().Type(waits_ % 4 == 0 ? 0x1C0D : 0x1E61);
    return true;
  }

 private:
  int waits_ = 0;
};

// Made once for the whole run and removed at its end; kept on the heap so that it outlives the
// static objects the end of the run destroys.
const fs::path& Folder() {
  static const fs::path* folder = [] {
    std::string pattern = (fs::temp_directory_path() / "dos-fuzz-XXXXXX").string();
    auto* root = new fs::path(mkdtemp(pattern.data()));
    fs::create_directories(*root / "z");
    std::ofstream(*root / "z" / "COMMAND.COM") << "stands for the command processor";
    atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return root;
  }();
  return *folder;
}

// The `index`-th block of the chain, walked at most that far and only while it looks like one.
uint16_t BlockAt(const pc::Machine& m, unsigned index) {
  uint16_t seg = pc::kFirstMcbSegment;
  for (unsigned i = 0; i < index; ++i) {
    uint8_t kind = m.Read8(pc::Machine::Linear(seg, layout::mcb::kKind));
    if (kind != layout::mcb::kMiddle) break;
    seg = uint16_t(seg + m.Read16(pc::Machine::Linear(seg, layout::mcb::kParagraphs)) + 1);
  }
  return seg;
}

void Break(pc::Machine& m, uint16_t psp, const uint8_t* control) {
  uint8_t edits = control[0];
  if (edits & kKeyBuffer) {
    m.Write16(layout::bda::Linear(layout::bda::kKeyHead), Word(control + 2));
    m.Write16(layout::bda::Linear(layout::bda::kKeyTail), Word(control + 4));
  }
  if (psp && (edits & kHandleBytes)) {
    m.WriteBlock(pc::Machine::Linear(psp, layout::psp::kHandles), control + 6,
                 layout::psp::kHandlesInPrefix);
  }
  if (psp && (edits & kHandleTable)) {
    const uint16_t table = layout::psp::kHandleTable;
    m.Write16(pc::Machine::Linear(psp, layout::psp::kHandleCount), Word(control + 26));
    m.Write16(pc::Machine::Linear(psp, table + layout::kFarOffset), Word(control + 28));
    if (control[1] & 1) {
      m.Write16(pc::Machine::Linear(psp, table + layout::kFarSegment), Word(control + 30));
    }
  }
  if (edits & kMemoryBlock) {
    uint32_t at = pc::Machine::Linear(BlockAt(m, control[32] % 8), 0);
    m.Write8(at + layout::mcb::kKind, control[33]);
    m.Write16(at + layout::mcb::kOwner, Word(control + 34));
    m.Write16(at + layout::mcb::kParagraphs, Word(control + 36));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t control[kControl] = {};
  size_t head = size < kControl ? size : kControl;
  for (size_t i = 0; i < head; ++i) control[i] = data[i];
  // A fresh C: for each input: what earlier programs made there would slow every listing.
  std::error_code ec;
  fs::remove_all(Folder() / "c", ec);
  fs::create_directories(Folder() / "c");
  std::ofstream(Folder() / "c" / "A.TXT") << "a";
  {
    std::ofstream out(Folder() / "c" / "P.EXE", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + head), std::streamsize(size - head));
  }

  pc::Machine m;
  Keys keys;
  m.keyboard().SetFeed(&keys);
  pc::DosConfig config;
  config.drives.push_back({.letter = 'C', .folders = {Folder() / "c"}, .freeBytes = 1u << 20});
  config.drives.push_back({.letter = 'Z', .folders = {Folder() / "z"}, .readOnly = true});
  config.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}};
  pc::Dos dos(m, config);
  std::string why;
  bool loaded = dos.StartProgram("C:\\P.EXE", "", &why);
  if (!loaded) dos.CreateNativeProcess();
  uint16_t psp = dos.currentPsp();
  Break(m, psp, control);
  if (loaded && (control[0] & kRunProgram)) {
    m.SetInstructionLimit(m.instructions() + kBudget);
    m.Run();
  }

  // Names and an EXEC block where the calls can find them.
  const char name[] = "C:\\P.EXE";
  m.WriteBlock(pc::Machine::Linear(kScratch, 0), name, sizeof name);
  const uint8_t tail[] = {0, 0x0D};
  m.WriteBlock(pc::Machine::Linear(kScratch, 0x20), tail, sizeof tail);
  const layout::exec::ParameterBlock block = {
      0, {0x20, kScratch}, {0x5C, kScratch}, {0x6C, kScratch}};
  m.WriteBlock(pc::Machine::Linear(kScratch, 0x40), &block, sizeof block);
  auto call = [&](uint8_t number, pc::Regs r) {
    if (m.stopped()) m.ClearStop();
    m.SetInstructionLimit(m.instructions() + kBudget);
    m.CallInterrupt(number, r);
  };
  for (uint16_t ax : std::initializer_list<uint16_t>{0x0100, 0x0000, 0x1100, 0x1000, 0x0200})
    call(0x16, {.ax = ax});
  call(0x16, {.ax = 0x0500, .cx = 0x1E61});
  for (uint16_t h : std::initializer_list<uint16_t>{0, 1, 2, 5, 19, 200}) {
    call(0x21, {.ax = 0x4400, .bx = h});
    call(0x21, {.ax = 0x3F00, .bx = h, .cx = 16, .dx = 0x100, .ds = kScratch});
    call(0x21, {.ax = 0x4000, .bx = h, .cx = 16, .dx = 0x100, .ds = kScratch});
    call(0x21, {.ax = 0x4500, .bx = h});
    call(0x21, {.ax = 0x4600, .bx = h, .cx = uint16_t((h + 1) % 20)});
    call(0x21, {.ax = 0x3E00, .bx = h});
  }
  call(0x21, {.ax = 0x3D02, .dx = 0, .ds = kScratch});
  pc::Regs alloc{.ax = 0x4800, .bx = 0x10};
  if (m.stopped()) m.ClearStop();
  m.CallInterrupt(0x21, alloc);
  call(0x21, {.ax = 0x4A00, .bx = 0x20, .es = alloc.ax});
  call(0x21, {.ax = 0x4900, .es = alloc.ax});
  call(0x21, {.ax = 0x4A00, .bx = 0x100, .es = dos.currentPsp()});
  call(0x21, {.ax = 0x6700, .bx = 30});
  if (control[0] & kExecAgain) {
    call(0x21, {.ax = 0x4B00, .bx = 0x40, .dx = 0, .ds = kScratch, .es = kScratch});
  }
  call(0x21, {.ax = 0x4C00});
  return 0;
}
