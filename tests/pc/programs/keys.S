# Reads keys with INT 16h AH=00h and echoes each through the teletype until Esc; writes "E" to
# standard error and ends with the number of keys read before Esc.
.code16
.text
  xor %bx, %bx
1:
  xor %ah, %ah
  push %bx
  int $0x16
  pop %bx
  cmp $0x1B, %al
  je 2f
  inc %bx
  mov $0x0E, %ah
  push %bx
  xor %bx, %bx
  int $0x10
  pop %bx
  jmp 1b
2:
  push %bx
  mov $0x40, %ah
  mov $2, %bx
  mov $1, %cx
  mov $letter, %dx
  int $0x21
  pop %ax
  mov $0x4C, %ah
  int $0x21
letter:
  .ascii "E"
