# Hooks INT 10h with a handler that, on a stack of its own, writes a character through INT 21h
# function 02h, which DOS writes through INT 10h again: each call nests one level deeper, without
# end, and without filling the program's stack. Then writes one character.
.code16
.text
  mov $0x2510, %ax
  mov $handler, %dx
  int $0x21
  mov $0x02, %ah
  mov $'A', %dl
  int $0x21
  mov $0x4C00, %ax
  int $0x21
handler:
  mov $0x8000, %sp
  mov $0x02, %ah
  mov $'B', %dl
  int $0x21
  iret
