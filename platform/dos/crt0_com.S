# Start-up code of a .COM program: DOS loads the file at PSP:0100h with CS = DS = ES = SS = PSP
# and SP at the top of the 64 KiB segment (or of the memory there is).
	.code16
	.section .text.torvane.crt0, "ax"
	.globl _start
_start:
#include "cpu_check.inc"
	cld
	movw %es, %cs:torvane_psp_segment
	movw %sp, %ax
	andw $0xfffc, %ax
	movzwl %ax, %esp
	# Keep only the one segment, so that EXEC has memory for a child.
	movw $0x1000, %bx
	movb $0x4a, %ah
	int $0x21
	jmp torvane_enter

	.section .note.GNU-stack, "", @progbits
