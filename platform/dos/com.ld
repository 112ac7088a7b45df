/* A .COM program: one segment, loaded at PSP:0100h; code, data and stack share it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.torvane.crt0))
    *(.text.torvane.enter)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

/* Leave at least 4 KiB for the stack. */
ASSERT(__bss_end <= 0xEFFC, "program too large for one 64 KiB segment")
