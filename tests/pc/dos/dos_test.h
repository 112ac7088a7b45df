// Helpers for DOS tests: INT 21h calls with near buffers, as native code makes them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "platform/seam.h"
#include "virtual_pc.h"

struct DosResult {
  platform::Registers regs;
  bool carry;
};

// INT 21h with the registers of `regs`, and DS:DX pointing at `text` (a NUL-terminated copy)
// when given.
inline DosResult Dos21(platform::Registers regs, const char* text = nullptr) {
  if (text) {
    platform::NearBuffer buffer(text, uint16_t(std::strlen(text) + 1));
    regs.ds = buffer.segment();
    regs.dx = buffer.offset();
    uint16_t flags = platform::Interrupt(0x21, regs);
    return {regs, (flags & layout::flags::kCarry) != 0};
  }
  uint16_t flags = platform::Interrupt(0x21, regs);
  return {regs, (flags & layout::flags::kCarry) != 0};
}

// EXEC of `program` with command tail `tail` from native code, as the runtime's command runner
// does it. Returns the carry flag; `*code` gets the child's return code (function 4Dh).
inline bool Exec(const std::string& program, const std::string& tail, uint16_t* code) {
  std::string t = tail.substr(0, layout::psp::kTailCapacity - 1);
  uint8_t tailBytes[1 + layout::psp::kTailCapacity] = {};
  tailBytes[0] = uint8_t(t.size());
  std::memcpy(tailBytes + 1, t.data(), t.size());
  tailBytes[1 + t.size()] = '\r';
  platform::NearBuffer path(program.c_str(), uint16_t(program.size() + 1));
  platform::NearBuffer tailBuffer(tailBytes, sizeof tailBytes);
  const layout::exec::ParameterBlock block = {0,
                                              {tailBuffer.offset(), tailBuffer.segment()},
                                              {layout::psp::kFcb1, platform::PspSegment()},
                                              {layout::psp::kFcb2, platform::PspSegment()}};
  platform::NearBuffer blockBuffer(&block, sizeof block);
  platform::Registers r{};
  r.ax = 0x4B00;
  r.ds = path.segment();
  r.dx = path.offset();
  r.es = blockBuffer.segment();
  r.bx = blockBuffer.offset();
  bool carry = platform::Interrupt(0x21, r) & layout::flags::kCarry;
  platform::Registers q{};
  q.ax = 0x4D00;
  platform::Interrupt(0x21, q);
  if (code) *code = q.ax;
  return carry;
}

// Every name find first and find next give for a pattern and attributes, through a DTA of its
// own; `*error` gets the code that ended the search.
inline std::vector<std::string> FindNames(const char* pattern, uint16_t attributes,
                                          uint16_t* error = nullptr) {
  std::vector<std::string> names;
  uint8_t dta[43] = {};
  platform::NearBuffer d(dta, sizeof dta, false);
  Dos21({.ax = 0x1A00, .dx = d.offset(), .ds = d.segment()});
  auto r = Dos21({.ax = 0x4E00, .cx = attributes}, pattern);
  while (!r.carry) {
    char name[14] = {};
    platform::CopyFromFar(name, d.segment(), uint16_t(d.offset() + layout::find::kName),
                          layout::find::kNameSize);
    names.push_back(name);
    r = Dos21({.ax = 0x4F00});
  }
  if (error) *error = r.regs.ax;
  return names;
}

// Runs "Z:\COMMAND.COM /C command" as a program's command runner does: the command processor's
// exit code, and what it wrote to standard output in `*output`.
inline uint16_t Command(pc::Dos& dos, const std::string& command, std::string* output = nullptr) {
  uint16_t code = 0xFFFF;
  size_t before = dos.standardOutput().size();
  EXPECT_FALSE(Exec("Z:\\COMMAND.COM", " /C " + command, &code));
  if (output) *output = dos.standardOutput().substr(before);
  return code & 0xFF;
}
