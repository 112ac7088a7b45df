# Never ends.
.code16
.text
1:
  jmp 1b
