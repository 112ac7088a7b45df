# Points INT 60h at a routine that answers AX = 1234h, then stays resident with 17 paragraphs
# (the prefix and its first 16 bytes of code), exit status 7.
.code16
.text
  jmp install
handler:
  mov $0x1234, %ax
  iret
install:
  mov $0x2560, %ax
  mov $handler, %dx
  int $0x21
  mov $0x3107, %ax
  mov $17, %dx
  int $0x21
