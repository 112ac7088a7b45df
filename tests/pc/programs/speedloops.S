# The loops an emulator's speed is measured on, each run a number of times and then exit 0, so
# that two runs of different lengths, timed, give the speed without the start-up:
#   SPEEDLP T n   a tight loop: LOOP taken 65,536 times, 256 times over for each n (0 to 9)
#   SPEEDLP C n   a copy loop: 16 KiB copied a word at a time (load, store, two additions,
#                 LOOP), 512 times for each n
.code16
.text
  mov $0x81, %si
  call word
  mov %al, %dl       # the loop's letter
  call word
  sub $'0', %al
  cmp $9, %al
  ja done
  xor %ah, %ah
  mov %ax, %bx       # n
  or %bx, %bx
  jz done
  cmp $'C', %dl
  je copy

tight:
  mov $256, %dx
1:
  xor %cx, %cx
2:
  loop 2b
  dec %dx
  jnz 1b
  dec %bx
  jnz tight
  jmp done

copy:
  mov $512, %dx
1:
  mov $0x1000, %si
  mov $0x6000, %di
  mov $0x2000, %cx
2:
  mov (%si), %ax
  mov %ax, (%di)
  add $2, %si
  add $2, %di
  loop 2b
  dec %dx
  jnz 1b
  dec %bx
  jnz copy

done:
  mov $0x4C00, %ax
  int $0x21

# AL = the next character of the command tail at SI that is not a blank; SI past it.
word:
  lodsb
  cmp $' ', %al
  je word
  ret
