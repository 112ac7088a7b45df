# Ends at once with exit status 42.
.code16
.text
  mov $0x4C2A, %ax
  int $0x21
