# Makes BIG.COM a file of 1 GiB and one byte (a seek far past its end, then a one-byte write)
# and runs it. Ends with EXEC's error code (8: not enough memory), or EEh when EXEC succeeded.
.code16
.text
  mov $0x4A, %ah
  mov $0x1000, %bx
  int $0x21
  mov $name, %dx
  call sparse
  mov %ds, block+4
  mov %ds, block+8
  mov %ds, block+12
  push %ds
  pop %es
  mov $block, %bx
  mov $name, %dx
  mov $0x4B00, %ax
  int $0x21
  jc 1f
  mov $0xEE, %al
1:
  mov $0x4C, %ah
  int $0x21

sparse:                          # DS:DX names the file made: 1 GiB of nothing and one byte
  mov $0x3C, %ah
  xor %cx, %cx
  int $0x21
  mov %ax, %bx
  mov $0x4200, %ax
  mov $0x4000, %cx
  xor %dx, %dx
  int $0x21
  mov $0x40, %ah
  mov $1, %cx
  mov $tail, %dx
  int $0x21
  mov $0x3E, %ah
  int $0x21
  ret

name:
  .asciz "BIG.COM"
tail:
  .byte 0xC3
emptyTail:
  .byte 0, 0x0D
block:
  .word 0
  .word emptyTail, 0
  .word 0x5C, 0, 0x6C, 0
