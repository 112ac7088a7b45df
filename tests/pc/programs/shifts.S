# Runs SHLD, SHRD and the shifts and rotates by CL or by an immediate byte, on registers and
# memory, and 64-bit shifts as g++ -m16 writes them; writes one record per case to SHIFTS.OUT:
# the destination dword after the case and the flags word. Each case loads the flags first:
# ALL has every status flag set, NONE none.
.code16
.text
.set ALL, 0x0AD7
.set NONE, 0x0202

# Keeps \reg and the flags as the next record.
.macro RECORD reg
  pushfw
  mov \reg, (%di)
  popw 4(%di)
  add $6, %di
.endm

# `insn` with EDX = dst, EAX = src and CL = count (CH = 5Ah, which no count may see); dreg and
# sreg name other registers to load instead, as 32-bit registers.
.macro REG insn, dst, src, count, flags, dreg=%edx, sreg=%eax
  mov $(0x5A00 | \count), %cx
  mov $\dst, \dreg
  mov $\src, \sreg
  pushw $\flags
  popfw
  \insn
  RECORD \dreg
.endm

# `insn` on the dword at buf = dst with EAX = 0F1E2D3Ch and CL = count, after `setup` has
# loaded the address registers and segments; `undo` puts the segments back.
.macro MEM insn, dst, count, flags, setup=, undo=
  movl $\dst, buf
  mov $0x0F1E2D3C, %eax
  mov $(0x5A00 | \count), %cx
  \setup
  pushw $\flags
  popfw
  \insn
  pushfw
  \undo
  mov buf, %edx
  mov %edx, (%di)
  popw 4(%di)
  add $6, %di
.endm

# EDX:EAX = 9ABCDEF012345678h shifted by CL = count as the compiler does it: `pair` shifts by
# the count modulo 32, `over` finishes counts of 32 and more. Records EDX, then EAX.
.macro WIDE pair, count, over
  mov $0x9ABCDEF0, %edx
  mov $0x12345678, %eax
  mov $\count, %cl
  \pair
  test $32, %cl
  jz 1f
  \over
1:
  RECORD %edx
  RECORD %eax
.endm

start:
  push %cs
  pop %fs
  mov $records, %di
# 32-bit registers: EDX = B4C3D2E1h, EAX = 0F1E2D3Ch
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 0, ALL
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 1, NONE
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 31, NONE
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 32, ALL
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 33, NONE
  REG "shld %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 63, NONE
  REG "shld $0, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 0, ALL
  REG "shld $1, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 1, ALL
  REG "shld $31, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 31, ALL
  REG "shld $32, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 32, ALL
  REG "shld $33, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 33, ALL
  REG "shld $63, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 63, ALL
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 0, ALL
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 1, NONE
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 31, NONE
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 32, ALL
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 33, NONE
  REG "shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 63, NONE
  REG "shrd $0, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 0, ALL
  REG "shrd $1, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 1, ALL
  REG "shrd $31, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 31, ALL
  REG "shrd $32, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 32, ALL
  REG "shrd $33, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 33, ALL
  REG "shrd $63, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 63, ALL
# 16-bit registers: DX = 9C35h, AX = 6A0Fh, in upper halves that must stay
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 0, ALL
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 1, NONE
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 15, NONE
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 16, NONE
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 32, ALL
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 33, NONE
  REG "shld %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 48, NONE
  REG "shld $0, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 0, ALL
  REG "shld $1, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 1, ALL
  REG "shld $15, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 15, ALL
  REG "shld $16, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 16, ALL
  REG "shld $32, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 32, ALL
  REG "shld $33, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 33, ALL
  REG "shld $48, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 48, ALL
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 0, ALL
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 1, NONE
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 15, NONE
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 16, NONE
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 32, ALL
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 33, NONE
  REG "shrd %cl, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 48, NONE
  REG "shrd $0, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 0, ALL
  REG "shrd $1, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 1, ALL
  REG "shrd $15, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 15, ALL
  REG "shrd $16, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 16, ALL
  REG "shrd $32, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 32, ALL
  REG "shrd $33, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 33, ALL
  REG "shrd $48, %ax, %dx", 0xCAFE9C35, 0xBEEF6A0F, 48, ALL
# Results of zero, and other registers
  REG "shld %cl, %eax, %edx", 0x80000000, 0x7FFFFFFF, 33, NONE
  REG "shrd $1, %ax, %dx", 0xCAFE0001, 0xBEEF0000, 1, NONE
  REG "shld $36, %ebp, %esi", 0xB4C3D2E1, 0x0F1E2D3C, 36, NONE, %esi, %ebp
  REG "shrd %cl, %esi, %ebx", 0xB4C3D2E1, 0x0F1E2D3C, 40, ALL, %ebx, %esi
  REG "shrd %cl, %si, %bp", 0xCAFE9C35, 0xBEEF6A0F, 40, NONE, %ebp, %esi
  REG "shld %cl, %edx, %edx", 0xB4C3D2E1, 0, 40, NONE
  REG "shld $33, %eax, %edx; shrd %cl, %eax, %edx", 0xB4C3D2E1, 0x0F1E2D3C, 33, NONE
# Memory: every addressing form, segment overrides, and BP, EBP and ESP bases that mean SS
# (DS then points 16 bytes further, so a wrong segment misses buf).
  MEM "shldl %cl, %eax, buf", 0xB4C3D2E1, 33, NONE
  MEM "shrdl $63, %eax, 2(%bx,%si)", 0xB4C3D2E1, 63, ALL, "mov $buf-6, %bx; mov $4, %si"
  MEM "shldw %cl, %ax, (%bp)", 0x7E7E9C35, 33, NONE, "mov $buf, %bp; mov %cs, %dx; inc %dx; mov %dx, %ds", "push %cs; pop %ds"
  MEM "shrdw $33, %ax, %es:-16(%bx)", 0x7E7E9C35, 33, ALL, "mov $buf, %bx; mov %cs, %dx; inc %dx; mov %dx, %es", "push %cs; pop %es"
  MEM "shrdl %cl, %eax, 0x1000(%si)", 0xB4C3D2E1, 36, NONE, "mov $buf-0x1000, %si"
  MEM "shldl $1, %eax, buf(,%esi,4)", 0xB4C3D2E1, 1, ALL, "xor %esi, %esi"
  MEM "shrdl %cl, %eax, (%ebx,%esi,2)", 0xB4C3D2E1, 31, NONE, "mov $buf-8, %ebx; mov $4, %esi"
  MEM "shldl %cl, %eax, 0(%ebp)", 0xB4C3D2E1, 63, ALL, "mov $buf, %ebp; mov %cs, %dx; inc %dx; mov %dx, %ds", "push %cs; pop %ds"
  MEM "shrdl $33, %eax, 0x10000(%ebx)", 0xB4C3D2E1, 33, NONE, "mov $buf-0x10000, %ebx"
  MEM "shldw %cl, %ax, %fs:(%ebx)", 0x7E7E9C35, 48, ALL, "mov $buf-16, %ebx; mov %cs, %dx; inc %dx; mov %dx, %fs", "push %cs; pop %fs"
  MEM "shldl $0, %eax, buf", 0xB4C3D2E1, 0, ALL
  # The stack on buf for one instruction, with interrupts off.
  mov %esp, saved_esp
  MEM "mov $buf, %esp; shrdw $1, %ax, (%esp); mov %cs:saved_esp, %esp", 0x7E7E9C35, 1, 0x0002, "mov %cs, %dx; inc %dx; mov %dx, %ds", "push %cs; pop %ds; sti"
# Shifts and rotates by CL and by an immediate byte, in registers and memory.
  REG "shll %cl, %edx", 0xB4C3D2E1, 0, 33, NONE
  REG "shrl $40, %edx", 0xB4C3D2E1, 0, 40, ALL
  REG "sarl %cl, %edx", 0xB4C3D2E1, 0, 63, NONE
  REG "sarb $9, %dl", 0xCAFE9C85, 0, 9, NONE
  REG "sarw %cl, %dx", 0xCAFE9C35, 0, 20, NONE
  REG "shlb %cl, %dh", 0xCAFE9C85, 0, 33, NONE
  REG "rolw $33, %dx", 0xCAFE9C35, 0, 33, NONE
  REG "rorb %cl, %dl", 0xCAFE9C85, 0, 36, ALL
  REG "rcll %cl, %edx", 0xB4C3D2E1, 0, 33, ALL
  REG "rcrw $40, %dx", 0xCAFE9C35, 0, 40, NONE
  REG "rclb %cl, %dl", 0xCAFE9C85, 0, 9, ALL
  REG "shll %cl, %edx", 0xB4C3D2E1, 0, 0, ALL
  MEM "shlw $33, buf", 0x7E7E9C35, 33, NONE
  MEM "shrb %cl, buf", 0x7E7E9CE1, 35, ALL
  MEM "sarl %cl, %es:-16(%bx)", 0xB4C3D2E1, 36, NONE, "mov $buf, %bx; mov %cs, %dx; inc %dx; mov %dx, %es", "push %cs; pop %es"
  MEM "roll $36, buf(,%esi,4)", 0xB4C3D2E1, 36, ALL, "xor %esi, %esi"
# 64-bit shifts of EDX:EAX.
  WIDE "shld %cl, %eax, %edx; shl %cl, %eax", 1, "mov %eax, %edx; xor %eax, %eax"
  WIDE "shld %cl, %eax, %edx; shl %cl, %eax", 31, "mov %eax, %edx; xor %eax, %eax"
  WIDE "shld %cl, %eax, %edx; shl %cl, %eax", 32, "mov %eax, %edx; xor %eax, %eax"
  WIDE "shld %cl, %eax, %edx; shl %cl, %eax", 33, "mov %eax, %edx; xor %eax, %eax"
  WIDE "shld %cl, %eax, %edx; shl %cl, %eax", 63, "mov %eax, %edx; xor %eax, %eax"
  WIDE "shrd %cl, %edx, %eax; shr %cl, %edx", 1, "mov %edx, %eax; xor %edx, %edx"
  WIDE "shrd %cl, %edx, %eax; shr %cl, %edx", 31, "mov %edx, %eax; xor %edx, %edx"
  WIDE "shrd %cl, %edx, %eax; shr %cl, %edx", 32, "mov %edx, %eax; xor %edx, %edx"
  WIDE "shrd %cl, %edx, %eax; shr %cl, %edx", 33, "mov %edx, %eax; xor %edx, %edx"
  WIDE "shrd %cl, %edx, %eax; shr %cl, %edx", 63, "mov %edx, %eax; xor %edx, %edx"
  WIDE "shrd %cl, %edx, %eax; sar %cl, %edx", 1, "mov %edx, %eax; sar $31, %edx"
  WIDE "shrd %cl, %edx, %eax; sar %cl, %edx", 31, "mov %edx, %eax; sar $31, %edx"
  WIDE "shrd %cl, %edx, %eax; sar %cl, %edx", 32, "mov %edx, %eax; sar $31, %edx"
  WIDE "shrd %cl, %edx, %eax; sar %cl, %edx", 33, "mov %edx, %eax; sar $31, %edx"
  WIDE "shrd %cl, %edx, %eax; sar %cl, %edx", 63, "mov %edx, %eax; sar $31, %edx"

  mov $0x3C00, %ax
  xor %cx, %cx
  mov $name, %dx
  int $0x21
  jc fail
  mov %ax, %bx
  mov $0x4000, %ax
  mov %di, %cx
  sub $records, %cx
  mov $records, %dx
  int $0x21
  jc fail
  mov $0x3E00, %ax
  int $0x21
  mov $0x4C00, %ax
  int $0x21
fail:
  mov $0x4C01, %ax
  int $0x21

name:
  .asciz "SHIFTS.OUT"
  .balign 4
saved_esp:
  .long 0
  .space 32  # where a wrong segment reaches
buf:
  .long 0
  .space 32
records:
