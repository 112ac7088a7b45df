// libx86emu reaches the host's own ports when a program is allowed them; dospc never allows it,
// and a build for another machine has no such ports: every read gives all ones.
#pragma once

static inline unsigned char inb(unsigned short port) {
  (void)port;
  return 0xFF;
}
static inline unsigned short inw(unsigned short port) {
  (void)port;
  return 0xFFFF;
}
static inline unsigned int inl(unsigned short port) {
  (void)port;
  return 0xFFFFFFFFu;
}
static inline void outb(unsigned char value, unsigned short port) {
  (void)value;
  (void)port;
}
static inline void outw(unsigned short value, unsigned short port) {
  (void)value;
  (void)port;
}
static inline void outl(unsigned int value, unsigned short port) {
  (void)value;
  (void)port;
}
