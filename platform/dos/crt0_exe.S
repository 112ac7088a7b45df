# Start-up code of an .EXE program. The MZ header built by exe.ld asks for exactly one 64 KiB
# segment with the image at its start, right after the PSP: CS = PSP + 10h at entry.
	.code16
	.section .text.torvane.crt0, "ax"
	.globl _start
_start:
#include "cpu_check.inc"
	cld
	movw %es, %cs:torvane_psp_segment
	movw %cs, %ax
	movw %ax, %ds
	movw %ax, %ss
	movl $0xfffc, %esp
	movw %ax, %es
	# Shrink the block to the segment: 10h paragraphs of PSP and 1000h of ours.
	movw %cs:torvane_psp_segment, %es
	movw $0x1010, %bx
	movb $0x4a, %ah
	int $0x21
	movw %ds, %ax
	movw %ax, %es
	jmp torvane_enter

	.section .note.GNU-stack, "", @progbits
