# Creates G.DAT and writes 512 bytes at FFFFFF00h, where a DOS file must end below 4 GiB. Ends
# with the low byte of the count written (FFh: the 255 bytes that fit).
.code16
.text
  mov $0x3C, %ah
  xor %cx, %cx
  mov $name, %dx
  int $0x21
  mov %ax, %bx
  mov $0x4200, %ax
  mov $0xFFFF, %cx
  mov $0xFF00, %dx
  int $0x21
  mov $0x40, %ah
  mov $512, %cx
  mov $0, %dx
  int $0x21
  mov $0x4C, %ah
  int $0x21
name:
  .asciz "G.DAT"
