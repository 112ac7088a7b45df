# Calls INT 60h and ends with AL as its exit status (34h when the resident handler answered).
.code16
.text
  xor %ax, %ax
  int $0x60
  mov $0x4C, %ah
  int $0x21
