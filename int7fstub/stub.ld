/* The stub is one flat piece: the MZ header and the image, in the order stub.S lays them out. */
OUTPUT_FORMAT(elf32-i386)
SECTIONS {
  . = 0;
  .stub : { KEEP(*(.text.stub)) }
  /DISCARD/ : { *(*) }
}
