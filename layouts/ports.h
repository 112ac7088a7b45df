// The I/O ports of the PC's devices, and the bits of them that more than one place reads.
#pragma once

#include <stdint.h>

namespace layout::port {

// Interrupt controller (8259A).
inline constexpr uint16_t kPicCommand = 0x20;
inline constexpr uint16_t kPicMask = 0x21;
inline constexpr uint8_t kEndOfInterrupt = 0x20;  // to kPicCommand

// Timer (8253): three channels and the mode register.
inline constexpr uint16_t kTimer0 = 0x40;
inline constexpr uint16_t kTimer1 = 0x41;
inline constexpr uint16_t kTimer2 = 0x42;
inline constexpr uint16_t kTimerMode = 0x43;

// Keyboard controller (8042) at 60h and 64h, and the system control port (port B) between.
inline constexpr uint16_t kKeyboardData = 0x60;
inline constexpr uint16_t kSystemControl = 0x61;
inline constexpr uint16_t kKeyboardStatus = 0x64;
inline constexpr uint8_t kTimer2Gate = 0x01;   // of kSystemControl
inline constexpr uint8_t kSpeakerData = 0x02;  // of kSystemControl
inline constexpr uint8_t kRefresh = 0x10;      // of kSystemControl: flips as memory refreshes

// Real-time clock and CMOS memory: an index (bit 7 masks the NMI), then the byte.
inline constexpr uint16_t kCmosIndex = 0x70;
inline constexpr uint16_t kCmosData = 0x71;

// Monochrome adapter, and an EGA or VGA with its I/O at 3Bxh.
inline constexpr uint16_t kMonoCrtcIndex = 0x3B4;
inline constexpr uint16_t kMonoCrtcData = 0x3B5;
inline constexpr uint16_t kMonoModeSelect = 0x3B8;
inline constexpr uint16_t kMonoStatus = 0x3BA;

// VGA.
inline constexpr uint16_t kAttribute = 0x3C0;  // index and data through one flip-flop
inline constexpr uint16_t kAttributeRead = 0x3C1;
inline constexpr uint16_t kMiscWrite = 0x3C2;
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kPelMask = 0x3C6;
inline constexpr uint16_t kDacReadIndex = 0x3C7;  // read: the DAC state
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kFeatureRead = 0x3CA;
inline constexpr uint16_t kMiscRead = 0x3CC;
inline constexpr uint16_t kGraphicsIndex = 0x3CE;
inline constexpr uint16_t kGraphicsData = 0x3CF;

// Colour adapter, and an EGA or VGA with its I/O at 3Dxh.
inline constexpr uint16_t kColorCrtcIndex = 0x3D4;
inline constexpr uint16_t kColorCrtcData = 0x3D5;
inline constexpr uint16_t kColorModeSelect = 0x3D8;
inline constexpr uint16_t kColorSelect = 0x3D9;
inline constexpr uint16_t kColorStatus = 0x3DA;

// Of kMonoStatus and kColorStatus.
inline constexpr uint8_t kRetrace = 0x01;  // the display is not being drawn: no snow
inline constexpr uint8_t kVerticalRetrace = 0x08;

}  // namespace layout::port
