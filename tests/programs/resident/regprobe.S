# REGPROBE.COM: issues a list of software interrupts with exact register and flag contents and
# records what each one gives back, then saves the colour text buffer.
#
# CALLS.BIN (or the file named on the command line) holds up to 64 records of 40 bytes (layout in probe_record.h); RESULTS.BIN gets one
# record back for each, and TEXTBUF.BIN the 32 KiB at B800:0000. Exit status 0, or 1 when a file
# could not be read or written.

        .code16
        .section .text.probe, "ax"
        .globl probe_start

        .equ RECORD, 40
        .equ MAX_CALLS, 64
        .equ NAME_ROOM, 80

probe_start:
        cld
        # A name on the command line replaces CALLS.BIN.
        movw $0x81, %si
        movw $calls_name, %di
        movw %di, %dx
1:      lodsb
        cmpb $' ', %al
        je 1b
        cmpb $'\t', %al
        je 1b
        cmpb $'\r', %al
        je 3f
2:      stosb
        lodsb
        cmpb $' ', %al
        jbe 4f
        cmpw $calls_name + NAME_ROOM - 1, %di
        jb 2b
4:      movb $0, (%di)
3:
        movw $0x3D00, %ax               # open for reading
        int $0x21
        jc fail
        movw %ax, %bx
        movw $calls, %dx
        movw $RECORD * MAX_CALLS, %cx
        movb $0x3F, %ah
        int $0x21
        jc fail
        xorw %dx, %dx
        movw $RECORD, %cx
        divw %cx
        movw %ax, count
        movb $0x3E, %ah
        int $0x21

        movw $calls, %si
        movw $results, %di
        movw count, %cx
1:      jcxz 2f
        pushw %cx
        call run_one
        popw %cx
        addw $RECORD, %si
        addw $RECORD, %di
        decw %cx
        jmp 1b

2:      movw count, %ax
        movw $RECORD, %cx
        mulw %cx
        movw %ax, %cx
        movw $results_name, %dx
        movw $results, %si
        call save_file
        movw $textbuf_name, %dx
        pushw %ds
        movw $0xB800, %ax
        movw $0x8000, %cx
        xorw %si, %si
        call save_far_file
        popw %ds
        movw $0x4C00, %ax
        int $0x21
fail:
        movw $0x4C01, %ax
        int $0x21

# Creates the file named at DS:DX and writes CX bytes from DS:SI into it.
save_file:
        movw %ds, %ax
save_far_file:                          # the same, with the data at AX:SI
        pushw %ax
        pushw %cx
        pushw %si
        xorw %cx, %cx
        movb $0x3C, %ah
        int $0x21
        jc fail
        movw %ax, %bx
        popw %dx
        popw %cx
        popw %ds
        movb $0x40, %ah
        int $0x21
        jc fail
        pushw %cs
        popw %ds
        movb $0x3E, %ah
        int $0x21
        ret

# Runs the record at SI, stores the outcome in the record at DI.
run_one:
        pushal
        pushw %es
        movw %sp, saved_sp
        movb 38(%si), %al
        movb %al, int_instruction + 1
        jmp 1f                          # the patched byte must not sit in the prefetch queue
1:      movw 32(%si), %ax
        testw %ax, %ax
        jnz 2f
        movw %ds, %ax
2:      movw %ax, %es
        movl 0(%si), %eax
        movl 4(%si), %ebx
        movl 8(%si), %ecx
        movl 12(%si), %edx
        movl 20(%si), %edi
        movl 24(%si), %ebp
        pushw 28(%si)
        movl 16(%si), %esi
        popfw
int_instruction:
        int $0
        pushfw
        movl %eax, %cs:scratch + 0
        movl %ebx, %cs:scratch + 4
        movl %ecx, %cs:scratch + 8
        movl %edx, %cs:scratch + 12
        movl %esi, %cs:scratch + 16
        movl %edi, %cs:scratch + 20
        movl %ebp, %cs:scratch + 24
        popw %cs:scratch + 28
        movw %ds, %cs:scratch + 30
        movw %es, %cs:scratch + 32
        movw %ss, %cs:scratch + 34
        movw %sp, %ax
        subw %cs:saved_sp, %ax
        movw %ax, %cs:scratch + 36
        movb %cs:int_instruction + 1, %al
        movb %al, %cs:scratch + 38
        movb $0, %cs:scratch + 39
        cld                             # the call may have left the direction flag set
        movw %cs, %ax
        movw %ax, %ds
        movw %ax, %ss
        movw saved_sp, %sp
        popw %es
        popal
        pushw %si
        pushw %di
        pushw %cx
        movw $scratch, %si
        movw $RECORD, %cx
        pushw %es
        pushw %ds
        popw %es
        rep movsb
        popw %es
        popw %cx
        popw %di
        popw %si
        ret

results_name: .asciz "RESULTS.BIN"
textbuf_name: .asciz "TEXTBUF.BIN"

        .section .data.probe, "aw"
calls_name:   .asciz "CALLS.BIN"
        .fill NAME_ROOM - 10, 1, 0

        .section .bss.probe, "aw", @nobits
saved_sp: .skip 2
count:    .skip 2
scratch:  .skip RECORD
calls:    .skip RECORD * MAX_CALLS
results:  .skip RECORD * MAX_CALLS
