# An MZ .EXE without relocations, with its stack in a segment of its own: ends with 42 when CS
# is the prefix plus 10h and SS is CS plus 1, else 1.
.code16
.text
header:
  .ascii "MZ"
  .word (end - header) % 512
  .word (end - header + 511) / 512
  .word 0                         # relocations
  .word 2                         # header paragraphs
  .word 0x0020                    # minimum extra paragraphs: the stack lies behind the image
  .word 0x0020
  .word 1                         # SS = load segment + 1
  .word 0x0100                    # SP
  .word 0
  .word start - image             # IP
  .word 0                         # CS
  .word 0x1C
  .word 0
  .word 0, 0
image:
start:
  mov %cs, %ax
  mov %ds, %bx
  add $0x10, %bx
  cmp %bx, %ax
  jne bad
  inc %ax
  mov %ss, %bx
  cmp %bx, %ax
  jne bad
  mov $0x4C2A, %ax
  int $0x21
bad:
  mov $0x4C01, %ax
  int $0x21
end:
