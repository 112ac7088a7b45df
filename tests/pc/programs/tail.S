# Writes its command tail to standard output, then writes its own full path (from the end of
# its environment block) and ends with status 0.
.code16
.text
  mov $0x40, %ah
  mov $1, %bx
  xor %ch, %ch
  mov 0x80, %cl
  mov $0x81, %dx
  int $0x21
  mov $0x0E7C, %ax              # '|' between the two, through the video BIOS
  int $0x10
  push %ds
  mov 0x2C, %es                  # environment segment
  xor %di, %di
  xor %al, %al
1:
  cmpb $0, %es:(%di)             # the double NUL ends the strings
  je 2f
  mov $0xFFFF, %cx
  repne scasb
  jmp 1b
2:
  add $3, %di                    # the NUL, then the word 0001h
  mov %di, %dx
  mov %di, %si
3:
  cmpb $0, %es:(%si)
  je 4f
  inc %si
  jmp 3b
4:
  mov %si, %cx
  sub %dx, %cx
  push %es
  pop %ds
  mov $0x40, %ah
  mov $1, %bx
  int $0x21
  pop %ds
  mov $0x4C00, %ax
  int $0x21
