# Hooks INT 1Bh and computes without ever calling the keyboard; when Ctrl-Break has run the
# hook and the BIOS break flag (bit 7 of 0040:0071) is set, it ends with status 7.
.code16
.text
  mov $0x251B, %ax
  mov $hook, %dx
  int $0x21
  sti
1:
  inc %cx
  cmpb $0, %cs:broken
  je 1b
  mov $0x40, %ax
  mov %ax, %es
  testb $0x80, %es:0x71
  jz 1b
  mov $0x4C07, %ax
  int $0x21
hook:
  movb $1, %cs:broken
  iret
broken:
  .byte 0
