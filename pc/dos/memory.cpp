// Memory blocks: a chain of memory control blocks from kFirstMcbSegment to the top of
// conventional memory, as DOS keeps it (signature 'M' or 'Z', owner, size in paragraphs).
// Every block looked at counts as the instructions DOS's own walk spends on it, so that a chain
// of thousands of blocks costs a program what it would on DOS.
#include <algorithm>

#include "layouts/dos.h"
#include "pc/dos/charges.h"
#include "pc/dos/dos.h"
#include "pc/mouse/mouse_driver.h"

namespace pc {

namespace {

namespace mcb = layout::mcb;

struct Mcb {
  uint16_t segment;  // of the header; the block starts one paragraph later
  uint8_t kind;
  uint16_t owner;
  uint16_t size;
};

Mcb ReadMcb(const Machine& m, uint16_t segment) {
  uint32_t at = Machine::Linear(segment, 0);
  return {segment, m.Read8(at + mcb::kKind), m.Read16(at + mcb::kOwner),
          m.Read16(at + mcb::kParagraphs)};
}

void WriteMcb(Machine& m, const Mcb& b) {
  uint32_t at = Machine::Linear(b.segment, 0);
  m.Write8(at + mcb::kKind, b.kind);
  m.Write16(at + mcb::kOwner, b.owner);
  m.Write16(at + mcb::kParagraphs, b.size);
}

// A block that can be in the chain: its signature, and an end past its start and not past the
// top of memory. Every walk stops at the first block that is not, so every walk ends.
bool Sound(const Mcb& b) {
  return (b.kind == mcb::kMiddle || b.kind == mcb::kLast) &&
         uint32_t(b.segment) + b.size + 1 <= kTopOfMemory;
}

uint16_t After(const Mcb& b) {
  return uint16_t(b.segment + b.size + 1);
}

// Calls `f` for each block until it returns true. False when the chain is destroyed.
template <typename F>
bool Walk(Machine& m, F&& f) {
  uint16_t seg = kFirstMcbSegment;
  for (;;) {
    m.Charge(dos_cost::kMcb);
    Mcb b = ReadMcb(m, seg);
    if (!Sound(b)) return false;
    if (f(b)) return true;
    if (b.kind == mcb::kLast) return true;
    seg = After(b);
  }
}

// Joins each free block with the free blocks that follow it. False when the chain is destroyed.
bool Coalesce(Machine& m) {
  uint16_t seg = kFirstMcbSegment;
  for (;;) {
    m.Charge(dos_cost::kMcb);
    Mcb b = ReadMcb(m, seg);
    if (!Sound(b)) return false;
    if (b.kind == mcb::kLast) return true;
    Mcb next = ReadMcb(m, After(b));
    if (!Sound(next)) return false;
    if (b.owner == mcb::kFree && next.owner == mcb::kFree) {
      b.size = uint16_t(b.size + next.size + 1);
      b.kind = next.kind;
      WriteMcb(m, b);
      continue;
    }
    seg = After(b);
  }
}

void SetName(Machine& m, uint16_t segment, const std::string& name) {
  uint32_t at = Machine::Linear(segment, mcb::kName);
  for (int i = 0; i < mcb::kNameSize; ++i) {
    m.Write8(at + i, i < int(name.size()) ? uint8_t(name[i]) : 0);
  }
}

}  // namespace

bool Dos::MemoryChainIntact() const {
  return Walk(m_, [](const Mcb&) { return false; });
}

uint16_t Dos::LargestFree() const {
  uint16_t largest = 0;
  Walk(m_, [&](const Mcb& b) {
    if (b.owner == mcb::kFree && b.size > largest) largest = b.size;
    return false;
  });
  return largest;
}

std::optional<uint16_t> Dos::Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest,
                                      bool* destroyed) {
  // One walk, as DOS's: the first block that fits, the largest free one, and whether the chain
  // holds together to its end.
  std::optional<Mcb> fit;
  uint16_t biggest = 0;
  bool intact = Walk(m_, [&](const Mcb& b) {
    if (b.owner != mcb::kFree) return false;
    biggest = std::max(biggest, b.size);
    if (!fit && b.size >= paragraphs) fit = b;
    return false;
  });
  if (destroyed) *destroyed = !intact;
  if (!intact || !fit) {
    if (largest) *largest = intact ? biggest : 0;
    return std::nullopt;
  }
  Mcb taken = *fit;
  if (fit->size > paragraphs) {
    Mcb rest{uint16_t(fit->segment + paragraphs + 1), fit->kind, mcb::kFree,
             uint16_t(fit->size - paragraphs - 1)};
    WriteMcb(m_, rest);
    SetName(m_, rest.segment, "");
    taken.kind = mcb::kMiddle;
    taken.size = paragraphs;
  }
  taken.owner = owner;
  WriteMcb(m_, taken);
  SetName(m_, taken.segment, "");
  return uint16_t(fit->segment + 1);
}

uint16_t Dos::Free(uint16_t segment) {
  bool ok = false;
  Walk(m_, [&](const Mcb& b) {
    if (uint16_t(b.segment + 1) != segment) return false;
    ok = true;
    Mcb f = b;
    f.owner = mcb::kFree;
    WriteMcb(m_, f);
    return true;
  });
  if (!ok) return dos_error::kInvalidBlock;
  Coalesce(m_);
  return 0;
}

uint16_t Dos::Resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  Mcb b = ReadMcb(m_, uint16_t(segment - 1));
  bool known = false;
  Walk(m_, [&](const Mcb& x) {
    known = known || x.segment == uint16_t(segment - 1);
    return known;
  });
  if (!known || b.owner == mcb::kFree) return dos_error::kInvalidBlock;
  Coalesce(m_);
  b = ReadMcb(m_, uint16_t(segment - 1));
  if (paragraphs <= b.size) {
    if (paragraphs < b.size) {
      Mcb rest{uint16_t(b.segment + paragraphs + 1), b.kind, mcb::kFree,
               uint16_t(b.size - paragraphs - 1)};
      WriteMcb(m_, rest);
      SetName(m_, rest.segment, "");
      b.kind = mcb::kMiddle;
      b.size = paragraphs;
      WriteMcb(m_, b);
      Coalesce(m_);
    }
    return 0;
  }
  // Growing: only into a free block right behind.
  uint32_t available = b.size;
  if (b.kind == mcb::kMiddle) {
    Mcb next = ReadMcb(m_, uint16_t(b.segment + b.size + 1));
    if (next.owner == mcb::kFree) available += uint32_t(next.size) + 1;
    if (paragraphs <= available) {
      uint16_t total = uint16_t(available);
      uint8_t lastKind = next.kind;
      if (paragraphs < total) {
        Mcb rest{uint16_t(b.segment + paragraphs + 1), lastKind, mcb::kFree,
                 uint16_t(total - paragraphs - 1)};
        WriteMcb(m_, rest);
        SetName(m_, rest.segment, "");
        b.kind = mcb::kMiddle;
        b.size = paragraphs;
      } else {
        b.kind = lastKind;
        b.size = total;
      }
      WriteMcb(m_, b);
      return 0;
    }
  }
  if (largest) *largest = uint16_t(available);
  return dos_error::kNoMemory;
}

void Dos::FreeOwnedBy(uint16_t psp) {
  Walk(m_, [&](const Mcb& b) {
    if (b.owner == psp) {
      Mcb f = b;
      f.owner = mcb::kFree;
      WriteMcb(m_, f);
      // A mouse handler the ending program left behind would be called in freed memory.
      if (MouseDriver* mouse = m_.find<MouseDriver>()) {
        mouse->MemoryFreed(Machine::Linear(uint16_t(b.segment + 1), 0),
                           Machine::Linear(uint16_t(b.segment + 1), 0) + uint32_t(b.size) * 16);
      }
    }
    return false;
  });
  Coalesce(m_);
}

void Dos::MemoryFunction(uint8_t function) {
  uint16_t largest = 0;
  bool destroyed = false;
  // The allocation's own walk finds a destroyed chain.
  if (function != 0x58 && function != 0x48 && !MemoryChainIntact()) destroyed = true;
  std::optional<uint16_t> seg;
  if (function == 0x48 && !destroyed) seg = Allocate(m_.bx(), currentPsp_, &largest, &destroyed);
  if (destroyed) {
    m_.set_bx(0);
    m_.Fail(dos_error::kMcbDestroyed);
    return;
  }
  switch (function) {
    case 0x48:
      if (seg) {
        m_.set_ax(*seg);
        m_.Succeed();
      } else {
        m_.set_bx(largest);
        m_.Fail(dos_error::kNoMemory);
      }
      break;
    case 0x49: {
      uint16_t err = Free(m_.es());
      if (err) {
        m_.Fail(err);
      } else {
        m_.Succeed();
      }
      break;
    }
    case 0x4A: {
      uint16_t err = Resize(m_.es(), m_.bx(), &largest);
      if (err) {
        m_.set_bx(largest);
        m_.Fail(err);
      } else {
        m_.Succeed();
      }
      break;
    }
    case 0x58:
      if (m_.al() == 0) {
        m_.set_ax(0);  // first fit
      }
      m_.Succeed();
      break;
  }
}

}  // namespace pc
