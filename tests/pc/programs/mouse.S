# Resets the mouse driver (INT 33h 00h) and prints AX as four hex digits and a blank, then, until
# Esc is typed, polls the keyboard and the left button's presses (INT 33h 05h) and prints the
# position of each new press as "X,Y " in hex; with a command tail it shows the pointer first.
# Ends with status 0.
.code16
.text
  xor %ax, %ax
  int $0x33
  call hex
  cmpb $0, 0x80
  je 1f
  mov $0x01, %ax
  int $0x33
1:
  mov $0x01, %ah
  int $0x16
  jz 2f
  xor %ah, %ah
  int $0x16
  cmp $0x1B, %al
  je 9f
2:
  mov $0x05, %ax
  xor %bx, %bx
  int $0x33
  test %bx, %bx
  jz 1b
  mov %dx, %di
  mov %cx, %ax
  call digits
  mov $',', %dl
  mov $0x02, %ah
  int $0x21
  mov %di, %ax
  call hex
  jmp 1b
9:
  mov $0x4C00, %ax
  int $0x21

# AX as four hex digits and a blank.
hex:
  call digits
  mov $' ', %dl
  mov $0x02, %ah
  int $0x21
  ret

# AX as four hex digits.
digits:
  mov %ax, %bx
  mov $4, %si
3:
  rol $4, %bx
  mov %bl, %dl
  and $0x0F, %dl
  add $'0', %dl
  cmp $'9', %dl
  jbe 4f
  add $7, %dl
4:
  mov $0x02, %ah
  int $0x21
  dec %si
  jnz 3b
  ret
