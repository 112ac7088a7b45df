# Installs a mouse event handler (INT 33h 0Ch, every event) inside itself and ends without
# taking it back. The handler never returns, so a driver that called it after the program's
# memory was freed would hang the machine.
.code16
.text
  mov $0x0C, %ax
  mov $0x00FF, %cx
  push %cs
  pop %es
  mov $handler, %dx
  int $0x33
  mov $0x4C00, %ax
  int $0x21
  # Far past the program that runs next in the same memory.
  .skip 1024
handler:
  jmp handler
