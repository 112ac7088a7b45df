# Copies standard input to standard output in capitals until the end of the input (or Ctrl-Z),
# then ends with the number of bytes copied (at most 255).
.code16
.text
  xor %si, %si
1:
  mov $0x3F, %ah
  xor %bx, %bx
  mov $1, %cx
  mov $byte, %dx
  int $0x21
  jc 3f
  test %ax, %ax
  jz 3f
  mov byte, %al
  cmp $0x1A, %al
  je 3f
  cmp $'a', %al
  jb 2f
  cmp $'z', %al
  ja 2f
  sub $0x20, %al
  mov %al, byte
2:
  mov $0x40, %ah
  mov $1, %bx
  mov $1, %cx
  mov $byte, %dx
  int $0x21
  inc %si
  jmp 1b
3:
  mov %si, %ax
  cmp $255, %ax
  jbe 4f
  mov $255, %al
4:
  mov $0x4C, %ah
  int $0x21
byte:
  .byte 0
