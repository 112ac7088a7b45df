# Reads keys with INT 16h AH=10h and prints each word as four hex digits and a blank through
# INT 21h 02h, until Esc; ends with status 0.
.code16
.text
1:
  mov $0x10, %ah
  int $0x16
  cmp $0x1B, %al
  je 9f
  mov %ax, %bx
  mov $4, %si
2:
  rol $4, %bx
  mov %bl, %dl
  and $0x0F, %dl
  add $'0', %dl
  cmp $'9', %dl
  jbe 3f
  add $7, %dl
3:
  mov $0x02, %ah
  int $0x21
  dec %si
  jnz 2b
  mov $0x02, %ah
  mov $' ', %dl
  int $0x21
  jmp 1b
9:
  mov $0x4C00, %ax
  int $0x21
