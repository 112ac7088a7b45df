# Makes a directory and changes into it, again and again, at most 200 times. Ends with the
# number of levels it made.
.code16
.text
  xor %si, %si
1:
  mov $0x39, %ah
  mov $name, %dx
  int $0x21
  jc 2f
  mov $0x3B, %ah
  mov $name, %dx
  int $0x21
  jc 2f
  inc %si
  cmp $200, %si
  jb 1b
2:
  mov %si, %ax
  mov $0x4C, %ah
  int $0x21
name:
  .asciz "DDDDDDDD"
