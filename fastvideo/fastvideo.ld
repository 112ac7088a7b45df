/* FASTVIDE.COM: one segment from 0. The state lies in the unused part of the prefix; from 100h
   come a jump to the start-up code, the resident code and the private stack, which takes the
   place of the installation code (start-up, installation, vector access) once that has run. Only
   the prefix up to fv_resident_end stays resident. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(fv_com_start)
SECTIONS {
  .psp 0x5C (NOLOAD) : { KEEP(*(.bss.fv_psp)) }
  ASSERT(. <= 0x100, "fastvideo's state must fit the unused part of its prefix")
  . = 0x100;
  .resident : {
    KEEP(*(.text.head))
    KEEP(*(.text.entry))
    . = ALIGN(4);
  }
  /* kPrivateStackSize in state.h: the same number. */
  fv_stack = .;
  fv_resident_end = fv_stack + 288;
  .text : {
    KEEP(*(.text.start))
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
