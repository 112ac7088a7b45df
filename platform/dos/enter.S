# Common start of both program formats, entered with DS = ES = SS, SP set and DF clear: zeroes
# the static data that has no initial value, runs the static constructors and hands over to the
# runtime, which builds argv, calls main and exits with its result.
	.code16
	.section .text.torvane.enter, "ax"
	.globl torvane_enter
torvane_enter:
	movw %sp, torvane_stack_top
	movw $__bss_start, %di
	movw $__bss_end, %cx
	subw %di, %cx
	xorb %al, %al
	rep stosb
	movw $__init_array_start, %si
1:	cmpw $__init_array_end, %si
	jae 2f
	pushw %si
	calll *(%si)
	popw %si
	addw $4, %si
	jmp 1b
2:	calll torvane_start
	# torvane_start does not return; end with status 255 if it ever does.
	movw $0x4cff, %ax
	int $0x21

	.section .data.torvane_start, "aw"
	.globl torvane_psp_segment, torvane_stack_top
	.balign 2
torvane_psp_segment:
	.word 0
torvane_stack_top:
	.word 0

	.section .note.GNU-stack, "", @progbits
