# Calls INT 21h (get version) on a stack of N bytes, N the two decimal digits of its command
# tail, and ends with status 0 when the bytes below that stack are as they were, 1 when the call
# wrote into them. MS-DOS needs 24 bytes there: the interrupt frame and the nine registers it
# saves below it.
.code16
.text
  cld
  mov $guard, %di               # fill the guard and the stack with A5h
  mov $(top - guard), %cx
  mov $0xA5, %al
  rep stosb
  mov 0x82, %al                 # N from the tail " NN"
  sub $'0', %al
  mov $10, %bl
  mul %bl
  add 0x83, %al
  sub $'0', %al
  xor %ah, %ah
  mov $top, %di
  sub %ax, %di                  # the stack's lowest byte: everything below is the guard
  mov %sp, %bp
  cli
  mov $top, %sp
  sti
  mov $0x3000, %ax
  int $0x21
  cli
  mov %bp, %sp
  sti
  mov $guard, %si
  mov %di, %cx                  # DI survives the call; AX, BX and CX do not
  sub %si, %cx
  jcxz 3f
1:
  lodsb
  cmp $0xA5, %al
  jne 2f
  loop 1b
3:
  mov $0x4C00, %ax
  int $0x21
2:
  mov $0x4C01, %ax
  int $0x21

guard:
  .fill 64, 1, 0
top:
