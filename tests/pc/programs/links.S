# Writes through the symbolic links the test puts in C: (OUT names a file outside the folder,
# DANGLE a name outside that does not exist yet): creates both, has the command processor copy
# onto OUT and redirect its output onto DANGLE, and renames MINE.TXT onto OUT. Ends with the
# number of those DOS calls that succeeded (0: DOS refused every one).
.code16
.text
  mov $0x4A, %ah                 # room for EXEC
  mov $0x1000, %bx
  int $0x21
  xor %si, %si
  mov $out, %dx
  call create
  mov $dangle, %dx
  call create
  mov $copyOnto, %ax
  call shell
  mov $redirectOnto, %ax
  call shell
  mov $0x56, %ah
  mov $mine, %dx
  push %ds
  pop %es
  mov $out, %di
  int $0x21
  jc 1f
  inc %si
1:
  mov %si, %ax
  mov $0x4C, %ah
  int $0x21

create:                          # DS:DX names the file; writes five bytes into it
  mov $0x3C, %ah
  xor %cx, %cx
  int $0x21
  jc 1f
  inc %si
  mov %ax, %bx
  mov $0x40, %ah
  mov $5, %cx
  mov $text, %dx
  int $0x21
  mov $0x3E, %ah
  int $0x21
1:
  ret

shell:                           # AX = command tail for Z:\COMMAND.COM
  push %si
  mov %ax, block+2
  mov %ds, block+4
  mov %ds, block+8
  mov %ds, block+12
  push %ds
  pop %es
  mov $block, %bx
  mov $processor, %dx
  mov $0x4B00, %ax
  int $0x21
  pop %si
  ret

out:
  .asciz "OUT"
dangle:
  .asciz "DANGLE"
mine:
  .asciz "MINE.TXT"
processor:
  .asciz "Z:\\COMMAND.COM"
text:
  .ascii "PWNED"
copyOnto:
  .byte 2f - copyOnto - 1
  .ascii " /C copy MINE.TXT OUT"
2:
  .byte 13
redirectOnto:
  .byte 2f - redirectOnto - 1
  .ascii " /C copy MINE.TXT NEW.TXT >DANGLE"
2:
  .byte 13
block:
  .word 0
  .word 0, 0
  .word 0x5C, 0, 0x6C, 0
