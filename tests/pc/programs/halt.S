# Halts the CPU with interrupts off, where nothing can wake it: the run ends there.
.code16
.text
  cli
  hlt
  mov $0x4C00, %ax
  int $0x21
