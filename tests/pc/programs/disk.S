# Twice: waits for a key, then writes the first byte of A:\ID.TXT (or '-' when it cannot be
# opened) to standard output. Ends with 0.
.code16
.text
  mov $2, %cx
1:
  push %cx
  xor %ah, %ah
  int $0x16
  mov $0x3D00, %ax
  mov $name, %dx
  int $0x21
  mov $'-', %dl
  jc 2f
  mov %ax, %bx
  mov $0x3F, %ah
  mov $1, %cx
  mov $byte, %dx
  int $0x21
  mov $0x3E, %ah
  int $0x21
  mov byte, %dl
2:
  mov $2, %ah
  int $0x21
  pop %cx
  loop 1b
  mov $0x4C00, %ax
  int $0x21
name:
  .asciz "A:\\ID.TXT"
byte:
  .byte 0
