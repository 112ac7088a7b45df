/* A flat .COM from 100h for the hand-written test probes. */
OUTPUT_FORMAT(elf32-i386)
SECTIONS {
  . = 0x100;
  .text : { KEEP(*(.text.probe)) *(.text .text.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { *(.bss .bss.*) }
  /DISCARD/ : { *(.comment) *(.note*) }
}
