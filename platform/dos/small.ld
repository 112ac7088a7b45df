/* An MZ .EXE program in the small model: a 32-byte header, the code linked at offset 0 of its
   own segment (CS = PSP + 10h), then the data linked at offset 0 of the segment after it
   (DS = ES = SS = CS + __data_paragraph). No relocations: the start-up code finds the data
   segment from CS. The header asks for the code and exactly one 64 KiB data segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  .header 0x20000 : AT(0) {
    SHORT(0x5a4d)                              /* "MZ" */
    SHORT(__file_size % 512)                   /* bytes in the last page */
    SHORT((__file_size + 511) / 512)           /* pages in the file */
    SHORT(0)                                   /* relocations */
    SHORT(2)                                   /* header paragraphs */
    SHORT(__extra_paragraphs)                  /* minimum memory beyond the image */
    SHORT(__extra_paragraphs)                  /* maximum: the same */
    SHORT(__data_paragraph)                    /* SS, relative */
    SHORT(0xfffc)                              /* SP */
    SHORT(0)                                   /* checksum */
    SHORT(_start)                              /* IP */
    SHORT(0)                                   /* CS, relative */
    SHORT(0x1c)                                /* relocation table */
    SHORT(0)                                   /* overlay */
    LONG(0)
  }
  .text 0 : AT(0x20) {
    KEEP(*(.text.torvane.crt0))
    *(.text.torvane.enter)
    *(.text .text.*)
  }
  __text_end = .;
  __data_paragraph = (__text_end + 15) / 16;
  /* Offset 0 of the data segment is left unused, so no object has the address of a null
     pointer. One output section keeps file positions and addresses in step. */
  .data 0x10 : AT(0x20 + __data_paragraph * 16 + 0x10) {
    *(.rodata .rodata.*)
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

__file_size = 0x20 + __data_paragraph * 16 + __image_end;
__extra_paragraphs = (0x10000 - __image_end + 15) / 16;

ASSERT(__text_end <= 0xFFF0, "code too large for one 64 KiB segment")
ASSERT(__bss_end <= 0xEFFC, "data too large for one 64 KiB segment")
