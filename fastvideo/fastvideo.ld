/* FASTVIDE.COM: one segment from 100h, the start-up code first. Everything up to fv_static_end
   stays resident. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(fv_start)
SECTIONS {
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    KEEP(*(.text.entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
  }
  fv_static_end = .;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.init_array*) *(.fini_array*) }
}
