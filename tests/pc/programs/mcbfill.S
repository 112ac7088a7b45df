# Keeps 64 KiB, fills the rest of memory with blocks of one paragraph (SI counts them), then asks
# for the largest block without end: each call walks a chain of some 18,000 blocks.
.code16
.text
  mov $0x4A00, %ax
  mov $0x1000, %bx
  int $0x21
  xor %si, %si
1:
  mov $0x48, %ah
  mov $1, %bx
  int $0x21
  jc 2f
  inc %si
  jmp 1b
2:
  mov $0x48, %ah
  mov $0xFFFF, %bx
  int $0x21
  jmp 2b
