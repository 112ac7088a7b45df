/* An MZ .EXE program in the tiny model: a 32-byte header, then one image linked at offset 0
   that DOS loads right after the PSP (CS = DS = SS = PSP + 10h). No relocations: the program
   never names its own segment in code. The header asks for exactly the rest of the 64 KiB
   segment, so the stack sits at its top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  /* Its address is of no use; it only has to keep clear of the image's. */
  .header 0x20000 : AT(0) {
    SHORT(0x5a4d)                              /* "MZ" */
    SHORT(__file_size % 512)                   /* bytes in the last page */
    SHORT((__file_size + 511) / 512)           /* pages in the file */
    SHORT(0)                                   /* relocations */
    SHORT(2)                                   /* header paragraphs */
    SHORT(__extra_paragraphs)                  /* minimum memory beyond the image */
    SHORT(__extra_paragraphs)                  /* maximum: the same, one segment */
    SHORT(0)                                   /* SS, relative */
    SHORT(0xfffc)                              /* SP */
    SHORT(0)                                   /* checksum */
    SHORT(_start)                              /* IP */
    SHORT(0)                                   /* CS, relative */
    SHORT(0x1c)                                /* relocation table */
    SHORT(0)                                   /* overlay */
    LONG(0)
  }
  .text 0 : AT(ADDR(.text) + 0x20) {
    /* The start-up code comes first, so no object of the program lies at offset 0. */
    KEEP(*(.text.torvane.crt0))
    *(.text.torvane.enter)
    *(.text .text.*)
  }
  .rodata : AT(ADDR(.rodata) + 0x20) { *(.rodata .rodata.*) }
  .data : AT(ADDR(.data) + 0x20) {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  __image_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

__file_size = __image_end + 0x20;
__extra_paragraphs = (0x10000 - __image_end + 15) / 16;

ASSERT(__bss_end <= 0xEFFC, "program too large for one 64 KiB segment")
