# Writes its environment strings to standard output, each followed by ';', and ends with 0.
.code16
.text
  mov 0x2C, %es
  xor %si, %si
1:
  mov %es:(%si), %dl
  inc %si
  test %dl, %dl
  jnz 2f
  mov $';', %dl
  cmpb $0, %es:(%si)
  je 3f
2:
  mov $2, %ah
  int $0x21
  jmp 1b
3:
  mov $2, %ah
  int $0x21
  mov $0x4C00, %ax
  int $0x21
