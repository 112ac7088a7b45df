# Polls the keyboard (INT 16h AH=01h) until a key is there and ends with the number of polls it
# made. With a command tail it spends instructions between polls, as a program does that looks
# for type-ahead now and then rather than waiting: "near" about 19,990 with what the BIOS call
# counts (just inside the 20,000 that make one wait), "far" about 20,010 (just past it), anything
# else about 40,000.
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
  cmpb $'n', 0x82
  jne 4f
  mov $19958, %cx
4:
  cmpb $'f', 0x82
  jne 2f
  mov $19978, %cx
2:
  loop 2b
  jmp 1b
3:
  mov %bl, %al
  mov $0x4C, %ah
  int $0x21
