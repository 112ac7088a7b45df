# Breaks the keyboard buffer: fills it with F11 keys (which INT 16h function 00h passes over),
# puts its head at the start and its tail at an odd offset the head never reaches, and reads a
# key.
.code16
.text
  mov $0x40, %ax
  mov %ax, %es
  mov $0x1E, %di
  mov $16, %cx
  mov $0x8500, %ax
  rep stosw
  movw $0x1E, %es:0x1A
  movw $0x21, %es:0x1C
  xor %ah, %ah
  int $0x16
  mov $0x4C00, %ax
  int $0x21
