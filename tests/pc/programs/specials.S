# Opens FIFO, SOCKET and DEVICE for reading, writing and both, reads a byte from each handle it
# gets, and creates over each name. Ends with the number of opens and creates that succeeded.
.code16
.text
  xor %bp, %bp
  mov $names, %si
name:
  cmpb $0, (%si)
  je done
  xor %di, %di
mode:
  mov %di, %ax
  mov $0x3D, %ah
  mov %si, %dx
  int $0x21
  jc next
  inc %bp
  mov %ax, %bx
  mov $0x3F, %ah
  mov $1, %cx
  mov $buffer, %dx
  int $0x21
  mov $0x3E, %ah
  int $0x21
next:
  inc %di
  cmp $3, %di
  jb mode
  mov $0x3C, %ah
  xor %cx, %cx
  mov %si, %dx
  int $0x21
  jc skip
  inc %bp
skip:
  lodsb
  test %al, %al
  jnz skip
  jmp name
done:
  mov %bp, %ax
  mov $0x4C, %ah
  int $0x21
names:
  .asciz "FIFO"
  .asciz "SOCKET"
  .asciz "DEVICE"
  .byte 0
buffer:
  .byte 0
