# Polls the keyboard (INT 16h AH=01h) until a key is there and ends with the number of polls it
# made. With an argument (any command tail) it spends about 40,000 instructions between polls,
# as a program does that looks for type-ahead now and then rather than waiting.
.code16
.text
  xor %bx, %bx
1:
  inc %bx
  mov $0x01, %ah
  push %bx
  int $0x16
  pop %bx
  jnz 3f
  cmpb $0, 0x80
  je 1b
  mov $40000, %cx
2:
  loop 2b
  jmp 1b
3:
  mov %bl, %al
  mov $0x4C, %ah
  int $0x21
