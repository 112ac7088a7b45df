# An instruction of 64 LOCK prefixes and a NOP, longer than the 15 bytes a 386 takes. The CPU
# raises a general protection fault; the program's INT 0Dh handler ends it with 13.
.code16
.text
  mov $0x250D, %ax
  mov $handler, %dx
  int $0x21
  .fill 64, 1, 0xF0
  nop
  mov $0x4C00, %ax
  int $0x21
handler:
  mov $0x4C0D, %ax
  int $0x21
