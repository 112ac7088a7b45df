# Start-up of FASTVIDE.COM. DOS enters a .COM at 100h with CS = DS = ES = SS = its prefix and SP
# near the top of the segment; entry.S puts a jump to here at 100h. This code, the installation
# and the start-up stack are not kept resident. The resident code takes a 386 as the installation
# does, so the check of the programs' start-up code comes first.

        .code16
        .section .text.start, "ax"
        .globl fv_start
fv_start:
#include "platform/dos/cpu_check.inc"
        cld
        movzwl %sp, %esp
        movw %ds, fv_prefix_segment
        # DOS loads only the file: the zero-filled data after it, and the state in the prefix,
        # must be cleared here.
        xorb %al, %al
        movw $__bss_start, %di
        movw $fv_static_end, %cx
        subw %di, %cx
        rep stosb
        movw $fv_psp_state, %di
        movw $fv_psp_state_end, %cx
        subw %di, %cx
        rep stosb
        calll FvInstall

        .section .data.start, "aw"
        .globl fv_prefix_segment
fv_prefix_segment:
        .word 0
