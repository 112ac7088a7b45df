# Asks for the first file of a pattern (the command tail, or *.* without one) again and again, for
# ever: in a large folder each call must cost the host no more than the instructions it is
# charged.
.code16
.text
  mov $pattern, %dx
  mov $0x81, %si
blank:
  lodsb
  cmp $' ', %al
  je blank
  cmp $'\r', %al
  je start
  lea -1(%si), %dx
end:
  lodsb
  cmp $'\r', %al
  jne end
  movb $0, -1(%si)
start:
  mov $0x4E, %ah
  xor %cx, %cx
  int $0x21
  jmp start
pattern:
  .asciz "*.*"
