# Divides by zero without a handler.
.code16
.text
  xor %ax, %ax
  xor %bl, %bl
  div %bl
  mov $0x4C00, %ax
  int $0x21
