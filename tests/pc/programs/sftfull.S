# Fills the system file table: opens CON again and again, each time setting its handle's slot
# back to FFh so that the entry stays taken, until DOS refuses (at most 300 times). Then fills
# the handle table's free slots with entry 0 and opens CON once more. Ends with the error of
# that open (4: too many open files), E1h when the first refusal was not error 4, or E2h when DOS
# never refused.
.code16
.text
  mov $300, %cx
1:
  push %cx
  mov $0x3D02, %ax
  mov $con, %dx
  int $0x21
  pop %cx
  jc full
  mov %ax, %bx
  movb $0xFF, 0x18(%bx)
  loop 1b
  mov $0x4CE2, %ax
  int $0x21
full:
  cmp $4, %ax
  je 2f
  mov $0x4CE1, %ax
  int $0x21
2:
  push %ds
  pop %es
  mov $0x18, %di
  mov $20, %cx
3:
  cmpb $0xFF, (%di)
  jne 4f
  movb $0, (%di)
4:
  inc %di
  loop 3b
  mov $0x3D02, %ax
  mov $con, %dx
  int $0x21
  jc 5f
  mov $0xEE, %al
5:
  mov $0x4C, %ah
  int $0x21
con:
  .asciz "CON"
