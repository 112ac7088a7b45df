# Divisions the host's own divider traps on: AAM 0, and IDIV of the most negative word and
# double-word dividends by -1. A 386 raises a divide error for each; the program's INT 0 handler
# counts them and steps over the instruction. Ends with the count (3).
.code16
.text
  mov $0x2500, %ax
  mov $handler, %dx
  int $0x21
  movb $2, skip
  aam $0
  movb $2, skip
  mov $0x8000, %dx
  xor %ax, %ax
  mov $0xFFFF, %cx
  idiv %cx
  movb $3, skip
  mov $0x80000000, %edx
  xor %eax, %eax
  mov $0xFFFFFFFF, %ecx
  idiv %ecx
  mov count, %al
  mov $0x4C, %ah
  int $0x21
handler:
  push %bp
  mov %sp, %bp
  push %ax
  mov skip, %al
  xor %ah, %ah
  add %ax, 2(%bp)                # the frame's IP: past the division
  incb count
  pop %ax
  pop %bp
  iret
skip:
  .byte 0
count:
  .byte 0
