# Opens NUL (handle 5), copies that slot of its handle table into slot 6 by hand, so both
# handles name one system file entry, and forces handle 5 onto handle 6 (INT 21h 46h). Writes
# through both and closes both. Ends with 0 when 46h succeeded.
.code16
.text
  mov $0x3D02, %ax
  mov $nul, %dx
  int $0x21
  mov %ax, %bx
  mov 0x18(%bx), %al
  mov %al, 0x19(%bx)
  mov $0x46, %ah
  mov %bx, %cx
  inc %cx
  int $0x21
  sbb %si, %si                   # FFFFh when 46h failed
  push %bx
  mov $0x40, %ah
  mov $1, %cx
  mov $nul, %dx
  int $0x21
  pop %bx
  push %bx
  inc %bx
  mov $0x40, %ah
  mov $1, %cx
  mov $nul, %dx
  int $0x21
  pop %bx
  mov $0x3E, %ah
  int $0x21
  inc %bx
  mov $0x3E, %ah
  int $0x21
  mov %si, %ax
  mov $0x4C, %ah
  int $0x21
nul:
  .asciz "NUL"
