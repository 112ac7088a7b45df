# fastvideo's INT 10h entry. It serves functions 02h, 08h, 09h, 0Ah and 0Eh on its own stack and
# passes every other call, and every call made while it is busy, to the previous handler with a
# far jump, so that handler returns to the caller itself.
#
# The entry addresses its data through CS (code and data share the one segment) so that it needs
# no register of its own before it has decided; nothing is written to the caller's stack beyond
# the interrupt frame.

        .code16
        .section .text.entry, "ax"
        .globl fv_entry
fv_entry:
        pushfw                          # the tests below must not show in the flags passed on
        cmpb $0, %cs:fv_busy
        jne pass_on
        cmpb $0x02, %ah
        je serve                        # 02h stores whatever position it is given
        cmpb $0x0E, %ah
        je check_place
        cmpb $0x08, %ah
        jb pass_on
        cmpb $0x0A, %ah
        ja pass_on
check_place:
        # Pages above 3 and a cursor off the 25 x 80 screen lie outside the tables: the BIOS
        # deals with those calls as it would without us.
        cmpb $3, %bh
        ja pass_on
        cmpw $24, %cs:fv_row
        ja pass_on
        cmpw $79, %cs:fv_column
        ja pass_on
serve:
        popfw
        movb $1, %cs:fv_busy
        movl %esp, %cs:fv_caller_stack
        movw %ss, %cs:fv_caller_stack + 4
        lssl %cs:fv_private_stack, %esp
        sti
        pushw %ds
        pushw %es
        pushw %fs
        pushw %gs
        pushal
        # The compiled code expects DS = ES = SS, the direction flag clear and the upper half of
        # ESP zero (the private stack pointer has it zero).
        pushw %cs
        popw %ds
        pushw %cs
        popw %es
        cld
        movl %esp, %eax
        pushl %eax
        calll FvServe
        addl $4, %esp
        cli
        movb $0, %cs:fv_busy
        popal
        popw %gs
        popw %fs
        popw %es
        popw %ds
        lssl %cs:fv_caller_stack, %esp
        iret

pass_on:
        popfw
        ljmpw *%cs:fv_previous
