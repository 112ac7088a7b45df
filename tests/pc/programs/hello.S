# Writes a line to standard output through handle 1 (with a code page 437 letter and CR LF), a
# dollar string through function 09h, a line to standard error through handle 2, and ends
# with status 3.
.code16
.text
  mov $0x40, %ah
  mov $1, %bx
  mov $out_end - out, %cx
  mov $out, %dx
  int $0x21
  mov $0x09, %ah
  mov $dollar, %dx
  int $0x21
  mov $0x40, %ah
  mov $2, %bx
  mov $err_end - err, %cx
  mov $err, %dx
  int $0x21
  mov $0x4C03, %ax
  int $0x21
out:
  .ascii "Gr\x81\xE1", "e\r\n"
out_end:
dollar:
  .ascii "two\r\n$"
err:
  .ascii "oops\r\n"
err_end:
