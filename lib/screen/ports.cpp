// I/O port access for the library.
#include "platform/seam.h"
#include "screen.h"

int16_t InPort(int16_t port) {
  return platform::InPort(static_cast<uint16_t>(port));
}

void OutPort(int16_t port, int16_t b) {
  platform::OutPort(static_cast<uint16_t>(port), static_cast<uint8_t>(b & 0xFF));
}
