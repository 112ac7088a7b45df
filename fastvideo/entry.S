# fastvideo's INT 10h entry. It serves functions 02h, 08h, 09h, 0Ah and 0Eh on its own stack and
# passes every other call, and every call made while it is busy, to the previous handler with a
# far jump, so that handler returns to the caller itself.
#
# The served paths are written out here, instruction by instruction, because what they cost is the
# program's reason to exist (docs/resident-programs.md has the counts); the installation, which
# does not stay resident, is C++ (install.cpp). The entry addresses its data through CS (code and data
# share the one segment), so it decides without touching a register; the one word it puts on the
# caller's stack is the caller's flags, so that a passed-on call reaches the previous handler with
# the flags the caller had. Served calls return with IRET, which gives the caller its own flags.

        .code16

# ---- The resident state, in the program segment prefix ----------------------------------------
# From 5Ch on, the prefix holds the two FCBs and the command tail, which DOS fills when it loads
# the program and never reads again; start.S clears this part before the installation fills it.
        .section .bss.fv_psp, "aw", @nobits
        .globl fv_psp_state, fv_psp_state_end
        .globl fv_cursor, fv_column, fv_row, fv_cell, fv_busy, fv_off_screen
        .globl fv_page_table, fv_row_table, fv_text_segment, fv_previous
        .globl fv_caller_stack, fv_private_stack
fv_psp_state:
fv_cursor:                      # DX of INT 10h 02h: the column low, the row high
fv_column:      .skip 1
fv_row:         .skip 1
fv_cell:        .skip 2
fv_busy:        .skip 1         # fv_busy and fv_off_screen form one word: one test covers both
fv_off_screen:  .skip 1
fv_page_table:  .skip 2 * 4
fv_row_table:   .skip 2 * 25
fv_text_segment: .skip 2
fv_previous:    .skip 4
fv_caller_stack: .skip 6
fv_private_stack: .skip 6
fv_psp_state_end:

        .set CELLS_PER_SCREEN, 25 * 80

# ---- Common steps ---------------------------------------------------------------------------

# Drops the saved flags, marks the program busy and moves to the private stack with interrupts on.
.macro enter_private
        popfw
        movb $1, %cs:fv_busy
        movl %esp, %cs:fv_caller_stack
        movw %ss, %cs:fv_caller_stack + 4
        lssl %cs:fv_private_stack, %esp
        sti
.endm

# The busy flag is cleared with interrupts off, just before the caller's stack comes back.
.macro leave_private
        cli
        movb $0, %cs:fv_busy
        lssl %cs:fv_caller_stack, %esp
        iret
.endm

# Passes the call on while the program is busy, while its cursor is off the screen, or for a page
# above 3: those fall outside the tables, and the BIOS deals with them as it would without us.
.macro drawing_gate
        cmpw $0, %cs:fv_busy
        jne pass_on
        cmpb $3, %bh
        ja pass_on
.endm

# DI = byte offset of the cursor's cell on page BH. BX becomes the page times two, so BH is 0.
.macro cursor_address
        movzbw %bh, %bx
        addw %bx, %bx
        movw %cs:fv_page_table(%bx), %di
        addw %cs:fv_cell, %di
        addw %di, %di
.endm

# CX = min(CX, cells from the cursor to the end of the page): a count never runs past row 24.
.macro clip_count
        movw $CELLS_PER_SCREEN, %dx
        subw %cs:fv_cell, %dx
        cmpw %dx, %cx
        jbe 1f
        movw %dx, %cx
1:
.endm

# ---- Dispatch -------------------------------------------------------------------------------
# 02h first: fastvideo's own cursor moves come back through here while it is busy. Every other
# function reaches the previous handler within twelve instructions.

        .section .text.head, "ax"
        .globl fv_com_start
fv_com_start:                   # a .COM starts at 100h: the installation lies past the resident part
        jmp fv_start

        .section .text.entry, "ax"
        .globl fv_entry
fv_entry:
        pushfw
        cmpb $0x02, %ah
        je set_cursor
        cmpb $0x0E, %ah
        je teletype
        cmpb $0x09, %ah
        je write_cells
        ja above_09
        cmpb $0x08, %ah
        je cold_drawing
pass_on:
        popfw
        ljmpw *%cs:fv_previous
above_09:
        cmpb $0x0A, %ah
        je cold_drawing
        popfw
        ljmpw *%cs:fv_previous

# ---- 02h: store the cursor, then forward the call -------------------------------------------
# Any DH and DL are stored; a place off the screen sets fv_off_screen. The previous handler's AX
# to DX go back to the caller. BP and SI are ours; DS is left to the BIOS, as without us.
set_cursor:
        cmpb $0, %cs:fv_busy
        jne pass_on
        enter_private
        movw %dx, %cs:fv_cursor
        pushw %si
        pushw %bp
        movb $1, %cs:fv_off_screen
        cmpb $24, %dh
        ja 2f
        cmpb $79, %dl
        ja 2f
        movzbw %dl, %si
        movzbw %dh, %bp
        addw %bp, %bp
        addw %cs:fv_row_table(%bp), %si
        movw %si, %cs:fv_cell
        movb $0, %cs:fv_off_screen
2:      int $0x10                       # busy: reaches the previous handler
        popw %bp
        popw %si
        jmp leave

# ---- 0Eh: teletype --------------------------------------------------------------------------
# A glyph is stored with its attribute kept; the column advances and the hardware cursor follows,
# except at column 79, where the column sticks and the next glyph overwrites the cell.
teletype:
        cmpb $0x0D, %al
        jbe teletype_low
teletype_glyph:
        drawing_gate
        enter_private
        pushaw
        pushw %ds                       # some BIOSes destroy DS (and BP) in INT 10h
        pushw %es
        movw %cs:fv_text_segment, %es
        cursor_address
        movb %al, %es:(%di)
        cmpb $79, %cs:fv_column
        je 3f
        incb %cs:fv_column
        incw %cs:fv_cell
        movw %cs:fv_cursor, %dx
        movw $0x0200, %ax               # BH = 0: page 0
        int $0x10
3:      popw %es
        popw %ds
        popaw
        leave_private

# 08h backspace, 09h tab, 0Ah line feed and 0Dh carriage return; the other characters up to 0Dh
# are glyphs.
teletype_low:
        cmpb $0x08, %al
        jb teletype_glyph
        cmpb $0x0A, %al
        jbe cold_drawing
        cmpb $0x0D, %al
        jb teletype_glyph
        jmp cold_drawing

# ---- The other drawing calls: 08h, 0Ah and the teletype controls share one front -------------
cold_drawing:
        drawing_gate
        enter_private
        pushaw
        pushw %ds
        pushw %es
        movw %cs:fv_text_segment, %es
        cursor_address                  # BX = page times two: BH = 0 for the cursor moves
        cmpb $0x0A, %ah
        je write_characters
        jb read_cell

        # Teletype controls.
        cmpb $0x0A, %al
        je line_feed
        ja carriage_return
        cmpb $0x08, %al
        je backspace
        # Tab: below column 72, spaces by the glyph rule on page 0 up to the next multiple of 8
        # (at least one); from 72 on, a space in the cell at the cursor, and the cursor stays.
        cmpb $72, %cs:fv_column
        jae put_space
        movw %cs:fv_cell, %di
        addw %di, %di
6:      movw %cs:fv_text_segment, %es  # the BIOS may have taken ES
        movb $0x20, %es:(%di)
        incw %di
        incw %di
        incb %cs:fv_column
        incw %cs:fv_cell
        movw $0x0200, %ax
        movw %cs:fv_cursor, %dx
        int $0x10
        testb $7, %cs:fv_column
        jnz 6b
        jmp cold_done
backspace:                              # at column 0 only the hardware cursor moves
        cmpb $0, %cs:fv_column
        je move_cursor
        decb %cs:fv_column
        decw %cs:fv_cell
        decw %di
        decw %di
put_space:
        movb $0x20, %es:(%di)
        cmpb $0x09, %al
        je cold_done
        jmp move_cursor
line_feed:                              # on row 24 the screen scrolls and the row stays
        cmpb $24, %cs:fv_row
        je 7f
        incb %cs:fv_row
        addw $80, %cs:fv_cell
        jmp move_cursor
7:      movw %cs:fv_cell, %di           # the new line takes the attribute under the cursor, page 0
        addw %di, %di
        movb %es:1(%di), %bh
        movw $0x0601, %ax
        xorw %cx, %cx
        movw $0x184F, %dx               # rows 0 to 24, columns 0 to 79
        int $0x10
        xorb %bh, %bh
        jmp move_cursor
carriage_return:
        movzbw %cs:fv_column, %cx
        subw %cx, %cs:fv_cell
        movb $0, %cs:fv_column
move_cursor:
        movw $0x0200, %ax
        movw %cs:fv_cursor, %dx
        int $0x10
        jmp cold_done

# 0Ah: the character only, CX times from the cursor; attributes and cursor stay.
write_characters:
        clip_count
        cld
        jcxz cold_done
8:      stosb
        incw %di
        loop 8b
        jmp cold_done

# 08h: character and attribute at the cursor into the caller's AX.
read_cell:
        movw %es:(%di), %ax
        movw %sp, %bp
        movw %ax, 18(%bp)               # AX of PUSHA, under DS and ES
cold_done:
        popw %es
        popw %ds
        popaw
leave:
        leave_private

# ---- 09h: character and attribute, CX times from the cursor; the cursor stays ---------------
write_cells:
        drawing_gate
        enter_private
        pushaw
        pushw %es
        movb %bl, %ah
        movw %cs:fv_text_segment, %es
        cursor_address
        clip_count
        cld
        rep stosw
        popw %es
        popaw
        leave_private
