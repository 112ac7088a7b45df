# Makes its own memory control block point at itself (size FFFFh: the next block is 10000h
# paragraphs on, which wraps round to the same segment) and ends, so that DOS walks the chain to
# free the program's memory.
.code16
.text
  mov %ds, %ax
  dec %ax
  mov %ax, %es
  movb $'M', %es:0
  movw $0xFFFF, %es:3
  mov $0x4C00, %ax
  int $0x21
