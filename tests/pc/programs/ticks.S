# Waits with interrupts on until the BIOS tick count at 0040:006C has moved on by 18 ticks
# (about a second), counting the INT 1Ch calls meanwhile through its own hook; ends with
# status 0 when INT 1Ch came once per tick, 1 otherwise.
.code16
.text
  mov $0x351C, %ax
  int $0x21
  mov %bx, old1c
  mov %es, old1c + 2
  mov $0x251C, %ax
  mov $hook, %dx
  int $0x21
  push %ds
  mov $0x40, %ax
  mov %ax, %es
  sti
  mov %es:0x6C, %bx
  movw $0, count
1:
  mov %es:0x6C, %ax
  sub %bx, %ax
  cmp $18, %ax
  jb 1b
  pop %ds
  push %ds
  lds old1c, %dx
  mov $0x251C, %ax
  int $0x21
  pop %ds
  mov $0x4C00, %ax
  cmpw $18, count
  je 2f
  mov $0x4C01, %ax
2:
  int $0x21
hook:
  incw %cs:count
  iret
count:
  .word 0
old1c:
  .word 0, 0
