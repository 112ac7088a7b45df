// The video BIOS calls the screen module shares.
#include "internal.h"

namespace scn {

uint32_t VideoAnswer(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  SYSINT_REGS regs{};
  regs.AXregister = static_cast<int16_t>(ax);
  regs.BXregister = static_cast<int16_t>(bx);
  regs.CXregister = static_cast<int16_t>(cx);
  regs.DXregister = static_cast<int16_t>(dx);
  sysint(0x10, &regs, &regs);
  return static_cast<uint32_t>(static_cast<uint16_t>(regs.BXregister)) << 16 |
         static_cast<uint16_t>(regs.AXregister);
}

void Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  VideoAnswer(ax, bx, cx, dx);
}

// Coordinates go to the BIOS as they are, even when inverted: the BIOS decides what that means.
void BiosScroll(uint8_t function, uint8_t lines, int16_t upperRow, int16_t leftColumn,
                int16_t lowerRow, int16_t rightColumn) {
  Video(Word(function, lines), Word(FillAttribute(), 0),
        Word(LowByte(upperRow), LowByte(leftColumn)),
        Word(LowByte(lowerRow), LowByte(rightColumn)));
}

}  // namespace scn
