# An MZ .EXE with one relocation: the word at `fixup` holds 0 in the file and the load segment
# after loading. Ends with status 42 when it equals CS (the image starts right after the
# prefix, CS = PSP + 10h), and 1 otherwise.
.code16
.text
header:
  .ascii "MZ"
  .word (end - header) % 512
  .word (end - header + 511) / 512
  .word 1                         # relocations
  .word 2                         # header paragraphs
  .word 0x0010                    # minimum extra paragraphs
  .word 0xFFFF                    # maximum
  .word 0                         # SS
  .word stack_top - image         # SP
  .word 0                         # checksum
  .word start - image             # IP
  .word 0                         # CS
  .word relocs - header           # relocation table
  .word 0                         # overlay
relocs:
  .word fixup - image, 0
image:
start:
  .byte 0xB8                      # mov ax, imm16
fixup:
  .word 0
  mov %cs, %bx
  cmp %bx, %ax
  jne bad
  mov %ds, %cx                    # DS is the prefix
  add $0x10, %cx
  cmp %cx, %ax
  jne bad
  mov $0x4C2A, %ax
  int $0x21
bad:
  mov $0x4C01, %ax
  int $0x21
  .fill 64, 1, 0
stack_top:
end:
