# Asks for a handle table of 40 (INT 21h 67h), then opens NUL until DOS refuses (at most 100
# times). Ends with the number of handles it got, or EEh when 67h failed.
.code16
.text
  mov $0x4A, %ah                 # room for the new table
  mov $0x1000, %bx
  int $0x21
  mov $0x67, %ah
  mov $40, %bx
  int $0x21
  jc failed
  xor %si, %si
1:
  mov $0x3D00, %ax
  mov $nul, %dx
  int $0x21
  jc 2f
  inc %si
  cmp $100, %si
  jb 1b
2:
  mov %si, %ax
  mov $0x4C, %ah
  int $0x21
failed:
  mov $0x4CEE, %ax
  int $0x21
nul:
  .asciz "NUL"
