# Computes for about 105 million instructions (past the key script's limit), then writes "done"
# to standard output and ends with status 0.
.code16
.text
  mov $1600, %dx
1:
  xor %cx, %cx
2:
  loop 2b
  dec %dx
  jnz 1b
  mov $0x09, %ah
  mov $done, %dx
  int $0x21
  mov $0x4C00, %ax
  int $0x21
done:
  .ascii "done\r\n$"
