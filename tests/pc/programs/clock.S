# Prints DOS's date and time, INT 21h 2Ah (CX year, DH month, DL day) and 2Ch (CH hour, CL
# minute, DH second, DL hundredths), as four words of four hex digits and a blank each:
# "07D1 0203 0405 0600 " for 3 February 2001, 04:05:06.00. Ends with status 0.
.code16
.text
  mov $0x2A, %ah
  int $0x21
  push %dx
  mov %cx, %bx
  call 1f
  pop %bx
  call 1f
  mov $0x2C, %ah
  int $0x21
  push %dx
  mov %cx, %bx
  call 1f
  pop %bx
  call 1f
  mov $0x4C00, %ax
  int $0x21
# BX as four hex digits and a blank.
1:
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
  ret
