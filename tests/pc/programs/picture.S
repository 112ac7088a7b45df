# Writes a known screen through INT 10h and ends with 0: yellow "A" on blue at 0,0, the corner
# of a white-on-red box at 1,1 (with a line to its right and below), a blinking light red "B"
# on blue at 3,0, and the cursor left at 5,10.
.code16
.text
  mov $cells, %si
1:
  mov (%si), %dx          # row, column
  cmp $0xFFFF, %dx
  je 2f
  mov $0x02, %ah
  xor %bh, %bh
  int $0x10
  mov 2(%si), %al         # character
  mov 3(%si), %bl         # attribute
  mov $0x09, %ah
  mov $1, %cx
  int $0x10
  add $4, %si
  jmp 1b
2:
  mov $0x02, %ah
  xor %bh, %bh
  mov $0x050A, %dx
  int $0x10
  mov $0x4C00, %ax
  int $0x21
# column, row, character, attribute
cells:
  .byte 0, 0, 'A', 0x1E
  .byte 1, 1, 0xDA, 0x4F
  .byte 2, 1, 0xC4, 0x4F
  .byte 1, 2, 0xB3, 0x4F
  .byte 0, 3, 'B', 0x9C
  .word 0xFFFF
