# Never ends: PUSHF and POPF, which the machine runs itself for the CPU of --cpu.
.code16
.text
1:
  pushf
  popf
  pushf
  popf
  jmp 1b
