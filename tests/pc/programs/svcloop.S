# Calls one native service without end, chosen by the first letter of the command tail:
#   d  INT 21h 30h, a DOS call that does nothing else
#   c  INT 21h 09h, a string of 2,000 characters to the console
#   r  INT 21h 3Fh, 65,535 bytes read from R.DAT (made first) after a seek to its start
#   w  INT 21h 40h, 65,535 bytes written to W.DAT after a seek to its start
#   o  INT 21h 3Dh and 3Eh, SVCLOOP.COM opened and closed
#   h  INT 21h 3Dh with a handle table of 65,535 handles and none free
#   a  INT 21h 43h, the attributes of SVCLOOP.COM
#   m  INT 21h 48h and 49h, a block of one paragraph taken and given back
#   x  INT 21h 4Bh, C:\EXIT42.COM run
#   n  INT 21h 65h, the extended country information
#   v  INT 10h 0Eh, a character by teletype
#   b  INT 10h 09h, 2,000 cells written from the top left corner
#   s  INT 10h 06h, the whole screen scrolled up a line
#   e  INT 10h 00h, mode 3 set, which clears the buffer
#   k  INT 16h 02h, the shift flags
#   t  INT 1Ah 00h, the tick count
.code16
.text
  mov $0x4A, %ah
  mov $0x2000, %bx               # keep 128 KiB: the program and a buffer of 64 KiB
  int $0x21
  mov %cs, %ax
  add $0x1000, %ax
  mov %ax, %es                   # ES: the buffer
  mov 0x82, %al
  cmp $'d', %al
  je dispatch
  cmp $'c', %al
  je console
  cmp $'r', %al
  je reads
  cmp $'w', %al
  je writes
  cmp $'o', %al
  je opens
  cmp $'h', %al
  je fullTable
  cmp $'a', %al
  je attributes
  cmp $'m', %al
  je blocks
  cmp $'x', %al
  je execs
  cmp $'n', %al
  je country
  cmp $'v', %al
  je video
  cmp $'b', %al
  je cells
  cmp $'s', %al
  je scroll
  cmp $'e', %al
  je modes
  cmp $'k', %al
  je keyboard
  cmp $'t', %al
  je ticks
  mov $0x4C01, %ax
  int $0x21

dispatch:
  mov $0x30, %ah
  int $0x21
  jmp dispatch

console:
  mov $0x09, %ah
  mov $text, %dx
  int $0x21
  jmp console

reads:
  mov $rName, %dx
  call fill
1:
  mov $0x4200, %ax
  xor %cx, %cx
  xor %dx, %dx
  int $0x21
  mov $0x3F, %ah
  mov $0xFFFF, %cx
  push %ds
  push %es
  pop %ds
  xor %dx, %dx
  int $0x21
  pop %ds
  jmp 1b

writes:
  mov $wName, %dx
  call fill
1:
  mov $0x4200, %ax
  xor %cx, %cx
  xor %dx, %dx
  int $0x21
  mov $0x40, %ah
  mov $0xFFFF, %cx
  push %ds
  push %es
  pop %ds
  xor %dx, %dx
  int $0x21
  pop %ds
  jmp 1b

opens:
  mov $0x3D00, %ax
  mov $self, %dx
  int $0x21
  mov %ax, %bx
  mov $0x3E, %ah
  int $0x21
  jmp opens

fullTable:
  movw $0xFFFF, 0x32             # the count of handles
  movw $0, 0x34                  # the table: the buffer, all zeros, each handle taken
  mov %es, 0x36
1:
  mov $0x3D00, %ax
  mov $self, %dx
  int $0x21
  jmp 1b

attributes:
  mov $0x4300, %ax
  mov $self, %dx
  int $0x21
  jmp attributes

blocks:
  mov $0x48, %ah
  mov $1, %bx
  int $0x21
  push %es
  mov %ax, %es
  mov $0x49, %ah
  int $0x21
  pop %es
  jmp blocks

execs:
  push %es
  push %ds
  pop %es
  mov %ds, block+4
  mov %ds, block+8
  mov %ds, block+12
  mov $0x4B00, %ax
  mov $child, %dx
  mov $block, %bx
  int $0x21
  pop %es
  jmp execs

country:
  mov $0x6501, %ax
  mov $0xFFFF, %bx
  mov $0xFFFF, %dx
  mov $41, %cx
  xor %di, %di
  int $0x21
  jmp country

video:
  mov $0x0E78, %ax
  xor %bx, %bx
  int $0x10
  jmp video

cells:
  mov $0x0200, %ax
  xor %bx, %bx
  xor %dx, %dx
  int $0x10
  mov $0x0978, %ax
  mov $0x0007, %bx
  mov $2000, %cx
  int $0x10
  jmp cells

scroll:
  mov $0x0601, %ax
  mov $0x07, %bh
  xor %cx, %cx
  mov $0x184F, %dx
  int $0x10
  jmp scroll

modes:
  mov $0x0003, %ax
  int $0x10
  jmp modes

keyboard:
  mov $0x02, %ah
  int $0x16
  jmp keyboard

ticks:
  mov $0x00, %ah
  int $0x1A
  jmp ticks

# Creates the file named at DS:DX with 65,535 bytes of the buffer; leaves its handle in BX.
fill:
  mov $0x3C, %ah
  xor %cx, %cx
  int $0x21
  mov %ax, %bx
  mov $0x40, %ah
  mov $0xFFFF, %cx
  push %ds
  push %es
  pop %ds
  xor %dx, %dx
  int $0x21
  pop %ds
  ret

rName:
  .asciz "R.DAT"
wName:
  .asciz "W.DAT"
self:
  .asciz "SVCLOOP.COM"
child:
  .asciz "C:\\EXIT42.COM"
tailText:
  .byte 0
  .ascii "\r"
block:
  .word 0
  .word tailText, 0
  .word 0x5C, 0, 0x6C, 0
text:
  .fill 2000, 1, 'x'
  .ascii "$"
