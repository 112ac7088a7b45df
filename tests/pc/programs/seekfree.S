# Run with 4096 bytes free on C:. Creates GAP.DAT and writes 100 bytes 10000 bytes past its end
# (the gap does not fit: nothing is written), then nothing 8192 bytes past its end (which would
# need more than is free: refused), then 100 bytes at its start, which fit. Ends with the count
# of that last write (100), or EEh when the first write wrote anything.
.code16
.text
  mov $0x3C, %ah
  xor %cx, %cx
  mov $name, %dx
  int $0x21
  mov %ax, %bx
  mov $0x4200, %ax               # to 10000
  xor %cx, %cx
  mov $10000, %dx
  int $0x21
  mov $0x40, %ah
  mov $100, %cx
  mov $data, %dx
  int $0x21
  test %ax, %ax
  jnz wrote
  mov $0x4200, %ax               # to 8192
  xor %cx, %cx
  mov $8192, %dx
  int $0x21
  mov $0x40, %ah
  xor %cx, %cx
  int $0x21
  mov $0x4200, %ax               # back to 0
  xor %cx, %cx
  xor %dx, %dx
  int $0x21
  mov $0x40, %ah
  mov $100, %cx
  mov $data, %dx
  int $0x21
  mov $0x4C, %ah
  int $0x21
wrote:
  mov $0x4CEE, %ax
  int $0x21
name:
  .asciz "GAP.DAT"
data:
  .fill 100, 1, 'x'
