# Keeps 64 KiB, takes the rest of memory as one block and cuts it into blocks of one paragraph
# by writing their control blocks itself (SI counts them), then asks for the largest block
# without end: each call walks a chain of some 18,000 blocks.
.code16
.text
  mov $0x4A00, %ax
  mov $0x1000, %bx
  int $0x21
  mov $0x48, %ah
  mov $0xFFFF, %bx
  int $0x21                      # fails, with the largest block in BX
  mov $0x48, %ah
  int $0x21
  dec %ax
  mov %ax, %es                   # ES: the block's control block
  mov %bx, %cx
  inc %cx
  shr %cx                        # blocks of two paragraphs: a control block and one
  xor %si, %si
1:
  movb $'M', %es:0
  mov %ds, %es:1                 # owned by this program
  movw $1, %es:3
  inc %si
  mov %es, %ax
  add $2, %ax
  mov %ax, %es
  loop 1b
  sub $2, %ax                    # the last one ends the chain at the top of memory
  mov %ax, %es
  movb $'Z', %es:0
  mov $0x9FFF, %bx
  sub %ax, %bx
  mov %bx, %es:3
2:
  mov $0x48, %ah
  mov $0xFFFF, %bx
  int $0x21
  jmp 2b
