// Installation: fill the tables, take the BIOS cursor, hook INT 10h and stay resident. None of
// this stays resident: the private stack takes its place.
#include "layouts/memory.h"
#include "lib/keyboard/vectors.h"
#include "machine.h"
#include "state.h"

extern "C" {
void fv_entry();  // entry.S
// The prefix segment as DOS handed it to the program (start.S).
extern uint16_t fv_prefix_segment;
[[noreturn]] void FvInstall();
}

namespace {

constexpr uint16_t kColourTextSegment = layout::memory::kColorTextSegment;
constexpr uint8_t kVideoInterrupt = 0x10;

uint16_t NearOffset(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// The cursor's cell, or that it lies off the screen, as entry.S keeps them for every 02h.
void PlaceCursor() {
  fv_off_screen = fv_row >= kRows || fv_column >= kColumns;
  if (!fv_off_screen) fv_cell = static_cast<uint16_t>(fv_row_table[fv_row] + fv_column);
}

}  // namespace

extern "C" [[noreturn]] void FvInstall() {
  for (int16_t page = 0; page < kPages; ++page) {
    fv_page_table[page] = static_cast<int16_t>(page * kCellsPerPage);
  }
  for (int16_t row = 0; row < kRows; ++row) {
    fv_row_table[row] = static_cast<int16_t>(row * kColumns);
  }
  fv_text_segment = kColourTextSegment;

  // Read the cursor of page 0. INT 10h is not hooked yet, so this is the BIOS itself.
  fv::VideoRegisters cursor{0x0300, 0x0000, 0, 0};
  fv::Video(cursor);
  fv_cursor = cursor.dx;
  PlaceCursor();

  const uint16_t data = fv::DataSegment();
  fv_private_stack = StackPointer{NearOffset(fv_resident_end), data};

  IntrGetVector(kVideoInterrupt, &fv_previous);
  IntrSetVector(kVideoInterrupt,
                VECTOR{NearOffset(reinterpret_cast<const void*>(&fv_entry)), data});

  // Keep the prefix, the resident code and the private stack, rounded up to whole paragraphs;
  // the installation code under the stack and the start-up stack go.
  const uint16_t paragraphs =
      static_cast<uint16_t>((NearOffset(fv_resident_end) + 15) / 16 + data - fv_prefix_segment);
  fv::StayResident(paragraphs, 0);
}
