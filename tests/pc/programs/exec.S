# Shrinks its memory, runs C:\EXIT42.COM with EXEC and ends with the child's exit code plus 1
# (so 43), or with 99 when EXEC fails.
.code16
.text
  mov $0x4A, %ah
  mov $0x1000, %bx               # keep 64 KiB
  int $0x21
  mov $0x4B00, %ax
  mov $child, %dx
  mov $block, %bx
  push %ds
  pop %es
  mov %ds, block+4               # the far pointers of the block are in this segment
  mov %ds, block+8
  mov %ds, block+12
  int $0x21
  jc failed
  mov $0x4D, %ah
  int $0x21
  inc %al
  mov $0x4C, %ah
  int $0x21
failed:
  mov $0x4C63, %ax
  int $0x21
child:
  .asciz "C:\\EXIT42.COM"
tailText:
  .byte 3
  .ascii " hi\r"
block:
  .word 0
  .word tailText, 0
  .word 0x5C, 0, 0x6C, 0
