# INT7FSTU.EXE: points interrupt 7Fh at a lone IRET and stays resident.
#
# The file is the 32-byte MZ header followed by the 48-byte load image. DOS loads the image right
# after the 256-byte prefix, so CS = prefix + 10h at entry and the image starts at offset 0 of
# CS. Every byte of the image is placed by hand: programs built on the library take an E9h at
# offset 0 of the segment that the INT 7Fh vector names as the sign of a multitasker.
#
# The stack is not in the image: the 16 zero bytes at its end are too few for the interrupt frame
# and the nine registers MS-DOS saves on the caller's stack at INT 21h, which would put the saved
# DX onto the routine at 1Eh. SS:SP instead starts at the top of the prefix (prefix:0100h, the
# command tail's 128 bytes below it), which stays resident with the image.

        .code16
        .section .text.stub, "ax"

        .equ HEADER_SIZE, 32
        .equ IMAGE_SIZE, 48
        .equ FILE_SIZE, HEADER_SIZE + IMAGE_SIZE
        .equ CODE_SIZE, 30               # the routine follows the installation code
        .equ PREFIX_PARAGRAPHS, 16
        .equ STACK_SEGMENT, 0x10000 - PREFIX_PARAGRAPHS  # image - 10h: the prefix
        .equ STACK_TOP, PREFIX_PARAGRAPHS * 16           # the prefix's end
        .equ KEPT_PARAGRAPHS, PREFIX_PARAGRAPHS + IMAGE_SIZE / 16   # prefix and image: 13h
        .equ INT7F_OFFSET, 0x7F * 4      # 01FCh in segment 0
        .equ INT7F_SEGMENT, 0x7F * 4 + 2 # 01FEh

header:
        .ascii "MZ"
        .word FILE_SIZE % 512            # bytes used in the last 512-byte page
        .word (FILE_SIZE + 511) / 512    # pages in the file
        .word 0                          # relocations
        .word HEADER_SIZE / 16           # header size in paragraphs
        .word 0                          # extra paragraphs needed
        .word 0xFFFF                     # extra paragraphs wanted: all, so DOS loads it low
        .word STACK_SEGMENT              # SS, relative to the image: the prefix
        .word STACK_TOP                  # SP
        .word 0                          # checksum, unused
        .word entry - image              # IP
        .word 0                          # CS, relative to the image
        .word 0x1C                       # where a relocation table would start
        .word 0                          # overlay number
        .fill HEADER_SIZE - (. - header), 1, 0

image:
entry:
        # A near jump to the very next instruction, spelled out so that the assembler cannot
        # shorten it: its opcode E9h is the signature.
        .byte 0xE9
        .word 0
        xorw %ax, %ax
        movw %ax, %ds
        # No interrupt may see the offset of the new vector with the segment of the old one.
        cli
        movw $routine - image, INT7F_OFFSET
        movw %cs, INT7F_SEGMENT
        sti
        movw $0x3100, %ax                # stay resident, exit status 0
        movw $KEPT_PARAGRAPHS, %dx
        int $0x21
        # Never reached: DOS does not come back from the call above.
        .fill CODE_SIZE - (. - image), 1, 0x90

routine:
        iret

        .fill IMAGE_SIZE - (. - image), 1, 0   # zeros up to the image's 48 bytes
end:

        .if routine - image != 0x1E
        .error "the interrupt routine must sit at image offset 1Eh"
        .endif
        .if end - image != IMAGE_SIZE
        .error "the image must be 48 bytes"
        .endif
        .if KEPT_PARAGRAPHS != 0x13
        .error "the program keeps 19 paragraphs"
        .endif
