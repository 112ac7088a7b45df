# Makes directories named CON, NUL and AUX, then opens A.TXT\ and A.TXT\..\B.TXT (the test makes
# A.TXT and B.TXT files). Ends with the number of those calls that succeeded.
.code16
.text
  xor %si, %si
  mov $con, %dx
  call mkdir
  mov $nul, %dx
  call mkdir
  mov $aux, %dx
  call mkdir
  mov $slash, %dx
  call open
  mov $dotdot, %dx
  call open
  mov %si, %ax
  mov $0x4C, %ah
  int $0x21
mkdir:
  mov $0x39, %ah
  int $0x21
  jc 1f
  inc %si
1:
  ret
open:
  mov $0x3D00, %ax
  int $0x21
  jc 1f
  inc %si
1:
  ret
con:
  .asciz "CON"
nul:
  .asciz "NUL"
aux:
  .asciz "AUX"
slash:
  .asciz "A.TXT\\"
dotdot:
  .asciz "A.TXT\\..\\B.TXT"
