# Makes BIG.DAT a file of 1 GiB and one byte (a seek far past its end, then a one-byte write)
# and has the command processor copy it to COPY.DAT. Ends with the command processor's exit code.
.code16
.text
  mov $0x4A, %ah
  mov $0x1000, %bx
  int $0x21
  mov $0x3C, %ah
  xor %cx, %cx
  mov $name, %dx
  int $0x21
  mov %ax, %bx
  mov $0x4200, %ax
  mov $0x4000, %cx
  xor %dx, %dx
  int $0x21
  mov $0x40, %ah
  mov $1, %cx
  mov $name, %dx
  int $0x21
  mov $0x3E, %ah
  int $0x21
  mov %ds, block+4
  mov %ds, block+8
  mov %ds, block+12
  push %ds
  pop %es
  mov $block, %bx
  mov $processor, %dx
  mov $0x4B00, %ax
  int $0x21
  mov $0x4D, %ah
  int $0x21
  mov $0x4C, %ah
  int $0x21
name:
  .asciz "BIG.DAT"
processor:
  .asciz "Z:\\COMMAND.COM"
command:
  .byte 2f - command - 1
  .ascii " /C copy BIG.DAT COPY.DAT"
2:
  .byte 13
block:
  .word 0
  .word command, 0
  .word 0x5C, 0, 0x6C, 0
