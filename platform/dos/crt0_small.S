# Start-up code of a small-model .EXE program: code in a segment of its own (CS = PSP + 10h at
# entry), data, heap and stack in the 64 KiB segment after it (DS = ES = SS), which the MZ header
# built by small.ld asks for.
	.code16
	.section .text.torvane.crt0, "ax"
	.globl _start
_start:
#include "cpu_check.inc"
	cld
	movw %es, %bx
	movw %cs, %ax
	addw $__data_paragraph, %ax
	movw %ax, %ds
	movw %ax, %ss
	movl $0xfffc, %esp
	movw %bx, torvane_psp_segment
	# Shrink the block to the two segments: 10h paragraphs of PSP, the code and 1000h of data.
	movw %bx, %es
	movw $0x1010, %bx
	addw $__data_paragraph, %bx
	movb $0x4a, %ah
	int $0x21
	movw %ds, %ax
	movw %ax, %es
	jmp torvane_enter

	.section .note.GNU-stack, "", @progbits
