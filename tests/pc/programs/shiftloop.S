# Never ends: shifts and rotates by CL and by an immediate byte, which the machine runs itself.
.code16
.text
  mov $33, %cl
1:
  shld %cl, %eax, %edx
  shl $4, %ax
  shr %cl, %ebx
  rol $3, %si
  jmp 1b
