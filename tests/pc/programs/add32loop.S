# Never ends: 32-bit additions, whose operand-size prefix the machine's shift check reads past.
.code16
.text
1:
  add %ebx, %eax
  add %ecx, %edx
  add %esi, %edi
  add %eax, %ebp
  jmp 1b
