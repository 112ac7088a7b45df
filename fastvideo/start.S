# Start-up of FASTVIDE.COM. DOS enters a .COM with CS = DS = ES = SS = its prefix and SP near the
# top of the segment; that start-up stack is not kept resident.

        .code16
        .section .text.start, "ax"
        .globl fv_start
fv_start:
        cld
        movzwl %sp, %esp
        movw %ds, fv_prefix_segment
        # DOS loads only the file: the zero-filled data after it must be cleared here.
        movw $__bss_start, %di
        movw $fv_static_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb
        calll FvInstall

        .section .data.start, "aw"
        .globl fv_prefix_segment
fv_prefix_segment:
        .word 0
