# Prints dots through INT 21h 02h forever, without ever waiting for a key.
.code16
.text
1:
  mov $0x02, %ah
  mov $'.', %dl
  int $0x21
  mov $0x4000, %cx
2:
  loop 2b
  jmp 1b
