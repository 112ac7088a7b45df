# Ends with what AL and AH said at the start: 1 when AL was FFh (the first FCB's drive is not
# there), plus 2 when AH was.
.code16
.text
  xor %bl, %bl
  cmp $0xFF, %al
  jne 1f
  or $1, %bl
1:
  cmp $0xFF, %ah
  jne 2f
  or $2, %bl
2:
  mov %bl, %al
  mov $0x4C, %ah
  int $0x21
