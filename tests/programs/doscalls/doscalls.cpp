// DOSCALLS.COM: INT 21h functions called as a program calls them, with good and bad input, and
// the registers, flags and memory they leave checked against what MS-DOS 5 gives. Writes one
// line per check to DOSCALLS.LOG in the current directory ("ok name", or "FAIL name" with the
// registers), and ends with the number of failed checks as its exit status.
//
//   DOSCALLS group [second] [/D]
//
// Groups: CREATE (5Bh), PARSE (29h), TRUENAME (60h), LISTS (52h), VERSION (30h, 33h), DEVICES
// (3Dh on NUL, 4401h), FIND (4Eh), CONSOLE (02h, unknown functions), ERRORS (59h), FCB (0Fh to
// 28h), PSP (the prefix: the far call at 5, the FCBs at 5Ch and 6Ch; run with Z:TWO.* as the
// second argument). /D leaves out the checks where DOSBox is not MS-DOS. Each group starts in
// an empty current directory of its own making on drive C:.
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {

rt::Stream* logFile = nullptr;
int failures = 0;
bool dosbox = false;

struct Call {
  platform::Registers r;
  bool carry;
};

void AppendHex(char* text, uint16_t value) {
  const char digits[] = "0123456789ABCDEF";
  text += strlen(text);
  for (int shift = 12; shift >= 0; shift -= 4) *text++ = digits[(value >> shift) & 15];
  *text = '\0';
}

void Log(const char* verdict, const char* name, const Call* call) {
  char line[160] = "";
  strcat(line, verdict);
  strcat(line, name);
  if (call != nullptr) {
    const char* labels[] = {" AX=", " BX=", " CX=", " DX=", " SI=", " DI="};
    const uint16_t values[] = {call->r.ax, call->r.bx, call->r.cx,
                               call->r.dx, call->r.si, call->r.di};
    for (int i = 0; i < 6; ++i) {
      strcat(line, labels[i]);
      AppendHex(line, values[i]);
    }
    strcat(line, call->carry ? " CF=1" : " CF=0");
  }
  strcat(line, "\r\n");
  rt::PutS(line, logFile);
  rt::Flush(logFile);  // what was checked stays, should a later call never come back
}

// A check; `call` is logged with a failure.
void Check(bool passed, const char* name, const Call* call = nullptr) {
  Log(passed ? "ok " : "FAIL ", name, passed ? nullptr : call);
  if (!passed) ++failures;
}

Call Dos(platform::Registers r) {
  const uint16_t flags = platform::Interrupt(0x21, r);
  return {r, (flags & 1) != 0};
}

Call Dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  platform::Registers r{};
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.ds = r.es = platform::DataSegment();
  return Dos(r);
}

// A call with DS:DX at `text` in the program's segment.
Call Named(uint16_t ax, const char* text, uint16_t cx = 0) {
  return Dos(ax, 0, cx, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text)));
}

uint16_t Near(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

bool Failed(const Call& c, uint16_t error) {
  return c.carry && c.r.ax == error;
}

// A 64 KiB block of its own, for pointers that wrap at the end of their segment.
uint16_t WrapSegment() {
  static uint16_t segment = 0;
  if (segment == 0) {
    Call c = Dos(0x4800, 0x1000);
    segment = c.carry ? 0 : c.r.ax;
  }
  return segment;
}

// `text` with its NUL put at `offset` of the wrap segment, its tail running on at offset 0.
void PutWrapped(uint16_t offset, const char* text) {
  const uint16_t segment = WrapSegment();
  for (size_t i = 0; i <= strlen(text); ++i) {
    platform::PokeByte(segment, static_cast<uint16_t>(offset + i), static_cast<uint8_t>(text[i]));
  }
}

void MakeFile(const char* name, const char* content) {
  Call c = Named(0x3C00, name);
  if (c.carry) return;
  const uint16_t handle = c.r.ax;
  Dos(0x4000, handle, static_cast<uint16_t>(strlen(content)), Near(content));
  Dos(0x3E00, handle);
}

bool Exists(const char* name) {
  return !Named(0x4300, name).carry;
}

// ---- 5Bh: create a new file.
void CheckCreate() {
  Call c = Named(0x5B00, "NEW.TXT");
  Check(!c.carry && c.r.ax >= 5, "5Bh makes a file that is not there", &c);
  if (!c.carry) Dos(0x3E00, c.r.ax);
  c = Named(0x5B00, "NEW.TXT");
  Check(Failed(c, 0x50), "5Bh on a file that is there: error 50h", &c);
  c = Named(0x5B00, "NODIR\\NEW.TXT");
  Check(Failed(c, 3), "5Bh in a folder that is not there: error 3", &c);
  // A path on a drive that is not there is a path not found, whatever the function.
  struct {
    const char* name;
    uint16_t ax;
  } const drives[] = {{"5Bh on a drive that is not there: error 3", 0x5B00},
                      {"3Ch on a drive that is not there: error 3", 0x3C00},
                      {"3Dh on a drive that is not there: error 3", 0x3D00},
                      {"41h on a drive that is not there: error 3", 0x4100},
                      {"4300h on a drive that is not there: error 3", 0x4300},
                      {"39h on a drive that is not there: error 3", 0x3900},
                      {"3Bh on a drive that is not there: error 3", 0x3B00}};
  for (const auto& k : drives) {
    c = Named(k.ax, "Q:\\NEW.TXT");
    Check(Failed(c, 3), k.name, &c);
  }
  c = Named(0x3C00, "NEW.TXT");
  Check(!c.carry, "3Ch over the same file truncates it", &c);
  if (!c.carry) Dos(0x3E00, c.r.ax);
  if (!dosbox && WrapSegment() != 0) {
    // DOS reads the name as LODSB does: past FFFFh comes offset 0 of the same segment.
    PutWrapped(0xFFFE, "WRAP.TXT");
    platform::Registers r{};
    r.ax = 0x5B00;
    r.ds = WrapSegment();
    r.dx = 0xFFFE;
    c = Dos(r);
    Check(!c.carry && Exists("WRAP.TXT"), "5Bh reads a name on past the end of its segment", &c);
    if (!c.carry) Dos(0x3E00, c.r.ax);
  }
}

// ---- 29h: parse a file name into an FCB.
struct ParseCase {
  const char* name;
  const char* text;
  uint8_t control;
  const char* before;  // the FCB's first 12 bytes before the call
  uint8_t al;
  uint8_t used;       // characters the parse passes over
  const char* after;  // the first 12 bytes after it; byte 0 is the drive, as a letter code
  bool notDosbox;     // DOSBox 0.74 stops early or leaves the drive: not checked there
};

constexpr ParseCase kParseCases[] = {
    {"29h a plain name", "FILE.TXT", 0, "\x05XXXXXXXXXXX", 0x00, 8,
     "\x00"
     "FILE    TXT"},
    {"29h lower case, a drive, a star", "c:*.b?", 0, "\x05XXXXXXXXXXX", 0x01, 6, "\x03????????B? "},
    {"29h a drive that is not there", "q:x", 0, "\x05XXXXXXXXXXX", 0xFF, 3, "\x11X          ",
     true},
    {"29h a star in the middle", "a*b.c", 0, "\x05XXXXXXXXXXX", 0x01, 5,
     "\x00"
     "A???????C  ",
     true},
    {"29h a name of nine and an extension of four", "ABCDEFGHI.JKLM", 0, "\x05XXXXXXXXXXX", 0x00,
     14,
     "\x00"
     "ABCDEFGHJKL",
     true},
    {"29h a name of exactly eight", "ABCDEFGH.JKL", 0, "\x05XXXXXXXXXXX", 0x00, 12,
     "\x00"
     "ABCDEFGHJKL"},
    {"29h a terminator ends the name", "AB/C", 0, "\x05XXXXXXXXXXX", 0x00, 2,
     "\x00"
     "AB         "},
    {"29h blanks and one separator skipped with bit 0", "  ;NAME", 1, "\x05XXXXXXXXXXX", 0x00, 7,
     "\x00"
     "NAME       ",
     true},
    {"29h a separator ends the parse without bit 0", "  ;NAME", 0, "\x05XXXXXXXXXXX", 0x00, 2,
     "\x00           "},
    {"29h bits 1 and 2 keep the drive and the name", ".NEW", 6, "\x02OLDNAME OLD", 0x00, 4,
     "\x02OLDNAME NEW"},
    {"29h bit 3 keeps the extension", "C:NAME", 8, "\x02OLDNAME OLD", 0x00, 6, "\x03NAME    OLD"},
    {"29h without control bits everything is set", ".NEW", 0, "\x02OLDNAME OLD", 0x00, 4,
     "\x00        NEW"},
    {"29h nothing to parse", "", 0, "\x02OLDNAME OLD", 0x00, 0, "\x00           "},
};

void CheckParse() {
  for (const ParseCase& p : kParseCases) {
    if (dosbox && p.notDosbox) continue;
    uint8_t fcb[37];
    memset(fcb, 0, sizeof(fcb));
    memcpy(fcb, p.before, 12);
    platform::Registers r{};
    r.ax = static_cast<uint16_t>(0x2900 | p.control);
    r.ds = r.es = platform::DataSegment();
    r.si = Near(p.text);
    r.di = Near(fcb);
    Call c = Dos(r);
    const bool passed =
        (c.r.ax & 0xFF) == p.al && c.r.si == Near(p.text) + p.used && memcmp(fcb, p.after, 12) == 0;
    Check(passed, p.name, &c);
    if (!passed) {
      char got[40] = "";
      AppendHex(got, static_cast<uint16_t>(c.r.si - Near(p.text)));
      strcat(got, " ");
      AppendHex(got, fcb[0]);
      strcat(got, " ");
      const size_t end = strlen(got);
      memcpy(got + end, fcb + 1, 11);
      got[end + 11] = '\0';
      Log("  passed over, drive, name: ", got, nullptr);
    }
  }
  if (!dosbox && WrapSegment() != 0) {
    // The text and the FCB both wrap at the end of the segment, as string instructions do.
    PutWrapped(0xFFFE, "ABC.D");
    platform::Registers r{};
    r.ax = 0x2900;
    r.ds = r.es = WrapSegment();
    r.si = 0xFFFE;
    r.di = 0xFFF8;
    Call c = Dos(r);
    char fcb[13] = {};
    for (uint16_t i = 0; i < 12; ++i) {
      fcb[i] =
          static_cast<char>(platform::PeekByte(WrapSegment(), static_cast<uint16_t>(0xFFF8 + i)));
    }
    Check(c.r.si == 0x0003 && memcmp(fcb,
                                     "\x00"
                                     "ABC     D  ",
                                     12) == 0,
          "29h reads and fills on past the end of the segment", &c);
  }
}

// ---- 60h: the true name.
struct NameCase {
  const char* name;
  const char* text;
  const char* truename;  // null: error `error`
  uint16_t error;
  bool notDosbox;  // DOSBox expands no stars, goes above the root, calls a bad character 3
};

constexpr NameCase kNameCases[] = {
    {"60h a folder and its parent drop out", "C:\\PD\\..\\X.TXT", "C:\\X.TXT", 0},
    {"60h a relative name in lower case", "sub\\x.txt", "C:\\DC\\SUB\\X.TXT", 0},
    {"60h dots of the current folder", ".\\.\\A.B", "C:\\DC\\A.B", 0},
    {"60h another drive's current folder", "Z:X", "Z:\\X", 0},
    {"60h a name of nine is cut to eight", "C:\\ABCDEFGHI.TXT", "C:\\ABCDEFGH.TXT", 0},
    {"60h stars become question marks", "C:\\DIR\\A*.T*", "C:\\DIR\\A???????.T??", 0, true},
    {"60h above the root: error 3", "C:\\..\\X", nullptr, 3, true},
    {"60h a drive that is not there: error 3", "Q:\\X", nullptr, 3},
    {"60h a character DOS refuses: error 2", "C:\\A|B\\C", nullptr, 2, true},
};

void CheckTrueName() {
  if (!dosbox && WrapSegment() != 0) {
    // The name and the buffer both wrap at the end of the segment.
    PutWrapped(0xFFFD, "C:\\W.TXT");
    platform::Registers r{};
    r.ax = 0x6000;
    r.ds = r.es = WrapSegment();
    r.si = 0xFFFD;
    r.di = 0xFFFC;
    Call c = Dos(r);
    char out[12] = {};
    for (uint16_t i = 0; i < 11; ++i) {
      out[i] =
          static_cast<char>(platform::PeekByte(WrapSegment(), static_cast<uint16_t>(0xFFFC + i)));
    }
    Check(!c.carry && strcmp(out, "C:\\W.TXT") == 0,
          "60h reads and writes on past the end of the segment", &c);
  }
  for (const NameCase& n : kNameCases) {
    if (dosbox && n.notDosbox) continue;
    char out[128];
    memset(out, 0, sizeof(out));
    platform::Registers r{};
    r.ax = 0x6000;
    r.ds = r.es = platform::DataSegment();
    r.si = Near(n.text);
    r.di = Near(out);
    Call c = Dos(r);
    if (n.truename != nullptr) {
      Check(!c.carry && strcmp(out, n.truename) == 0, n.name, &c);
      if (strcmp(out, n.truename) != 0) Log("  got ", out, nullptr);
    } else {
      Check(Failed(c, n.error), n.name, &c);
    }
  }
}

// ---- 52h: the list of lists.
void CheckLists() {
  Call c = Dos(0x5200);
  const uint16_t first = platform::PeekWord(c.r.es, static_cast<uint16_t>(c.r.bx - 2));
  bool last = false;
  bool mine = false;
  uint16_t segment = first;
  const uint16_t psp = platform::PspSegment();
  for (int blocks = 0; blocks < 1000 && !last; ++blocks) {
    const uint8_t kind = platform::PeekByte(segment, 0);
    if (kind != 'M' && kind != 'Z') break;
    mine = mine || platform::PeekWord(segment, 1) == psp;
    last = kind == 'Z';
    segment = static_cast<uint16_t>(segment + platform::PeekWord(segment, 3) + 1);
  }
  Check(first != 0 && last, "52h: the chain from the word before ES:BX reaches the Z block", &c);
  Check(mine, "52h: the chain holds this program's own block", &c);
}

// ---- 30h and 33h: versions and the break flag.
void CheckVersion() {
  Call c = Dos(0x3000);
  Check((c.r.ax & 0xFF) == 5 && (c.r.bx >> 8) == 0xFF, "3000h: 5 and the OEM number FFh", &c);
  if (!dosbox) {
    c = Dos(0x3001);
    Check((c.r.ax & 0xFF) == 5 && (c.r.bx >> 8) == 0x00,
          "3001h: BH is the version flags, DOS in RAM", &c);
    c = Dos(0x3306, 0xFFFF, 0, 0xFFFF);
    Check(c.r.bx == 0x0005 && c.r.dx == 0x0000 && c.r.ax == 0x3306,
          "3306h: true version 5.00, revision 0, not in ROM or HMA", &c);
  }
  if (!dosbox) {
    c = Dos(0x3307);
    Check((c.r.ax & 0xFF) == 0xFF, "3307h: an unknown subfunction gives AL=FFh", &c);
  }
  Dos(0x3301, 0, 0, 0);
  c = Dos(0x3302, 0, 0, 1);
  Call after = Dos(0x3300);
  Check((c.r.dx & 0xFF) == 0 && (after.r.dx & 0xFF) == 1, "3302h swaps the break flag", &c);
  Dos(0x3301, 0, 0, 0);
}

// ---- NUL in folders, and 4401h.
void CheckDevices() {
  Dos(0x3900, 0, 0, Near("SUBD"));
  struct {
    const char* name;
    const char* path;
    uint16_t error;  // 0: opens
  } const cases[] = {
      {"3Dh NUL", "NUL", 0},
      {"3Dh NUL in a folder that is there", "C:\\DC\\SUBD\\NUL", 0},
      {"3Dh NUL in a folder that is not: error 3", "C:\\MISSING\\NUL", 3},
      {"3Dh NUL under a file: error 3", "C:\\DC\\A.TXT\\NUL", 3},
  };
  MakeFile("A.TXT", "a");
  for (const auto& k : cases) {
    Call c = Named(0x3D00, k.path);
    Check(k.error == 0 ? !c.carry : Failed(c, k.error), k.name, &c);
    if (!c.carry) Dos(0x3E00, c.r.ax);
  }
  Call file = Named(0x3D02, "A.TXT");
  Call c = Dos(0x4401, file.r.ax, 0, 0x0000);
  Check(Failed(c, 1), "4401h on a file: error 1", &c);
  Dos(0x3E00, file.r.ax);
  c = Dos(0x4401, 0x00FF, 0, 0);
  Check(Failed(c, 6), "4401h on a handle that is not open: error 6", &c);
  c = Dos(0x4401, 1, 0, 0x00D3);
  Check(!c.carry, "4401h on CON", &c);
  if (!dosbox) {
    c = Dos(0x4401, 1, 0, 0x01D3);
    Check(Failed(c, 1), "4401h with DH set: error 1", &c);
  }
}

// ---- 4Eh: the volume label bit alone.
void CheckFind() {
  MakeFile("A.TXT", "a");
  Call c{};
  // DOSBox gives its drives a label; dospc's have none.
  if (!dosbox) {
    c = Named(0x4E00, "*.*", 0x08);
    Check(Failed(c, 0x12), "4Eh for the volume label alone finds no file", &c);
  }
  c = Named(0x4E00, "*.*", 0x00);
  Check(!c.carry, "4Eh for ordinary files finds A.TXT", &c);
}

// ---- 02h and an unknown function.
void CheckConsole() {
  Call c = Dos(0x0200, 0, 0, 'x');
  Check((c.r.ax & 0xFF) == 'x', "02h returns the character in AL", &c);
  c = Dos(0x0600, 0, 0, 'y');
  Check((c.r.ax & 0xFF) == 'y', "06h returns the character it wrote in AL", &c);
  if (!dosbox) {
    c = Dos(0x0200, 0, 0, '\t');
    Check((c.r.ax & 0xFF) == ' ', "02h with a tab returns the blank it wrote last", &c);
  }
  Dos(0x0200, 0, 0, '\r');
  Dos(0x0200, 0, 0, '\n');
  // Past MS-DOS 5's last function, and its empty ones, only AL is cleared, whatever the carry.
  const uint16_t unknown[] = {0x80FF, 0x6DFF, 0x18FF, 0x61FF};
  for (const uint16_t function : unknown) {
    for (int carry = 0; carry < 2; ++carry) {
      uint16_t ax = function;
      uint8_t after = 0;
      if (carry) {
        asm volatile("stc\n\tint $0x21\n\tsetc %1" : "+a"(ax), "=qm"(after) : : "cc", "memory");
      } else {
        asm volatile("clc\n\tint $0x21\n\tsetc %1" : "+a"(ax), "=qm"(after) : : "cc", "memory");
      }
      Call seen = {{ax, 0, 0, 0, 0, 0, 0, 0}, after != 0};
      Check(ax == (function & 0xFF00) && after == carry,
            carry ? "an unknown function: AL=0, the carry stays set"
                  : "an unknown function: AL=0, no carry",
            &seen);
    }
  }
}

// ---- 59h after failures.
void CheckErrors() {
  struct {
    const char* name;
    uint16_t ax;
    const char* path;
    uint16_t error;
    uint8_t errorClass, locus;
  } const cases[] = {
      {"59h after opening a missing file: 2, not found, block device", 0x3D00, "NOFILE.XYZ", 2,
       0x08, 0x02},
      {"59h after opening in a missing folder: 3, not found, block device", 0x3D00, "NODIR\\X.XYZ",
       3, 0x08, 0x02},
      {"59h after closing a handle that is not open: 6, application error", 0x3E00, nullptr, 6,
       0x07, 0x01},
  };
  for (const auto& k : cases) {
    if (k.path != nullptr) {
      Named(k.ax, k.path);
    } else {
      Dos(k.ax, 0x00FE);
    }
    Call c = Dos(0x5900, 0);
    // DOSBox answers only the code.
    Check(c.r.ax == k.error &&
              (dosbox || ((c.r.bx >> 8) == k.errorClass && (c.r.cx >> 8) == k.locus)),
          k.name, &c);
  }
}

// ---- The FCB functions.
struct Fcb {
  uint8_t extended[7];  // FFh, five zeros, the attributes: used when `extended[0]` is FFh
  uint8_t drive;
  char name[11];
  uint16_t block;
  uint16_t recordSize;
  uint32_t size;
  uint16_t date, time;
  uint8_t reserved[8];
  uint8_t record;
  uint32_t random;
} __attribute__((packed));
static_assert(sizeof(Fcb) == 7 + 37);

Fcb NewFcb(const char* eleven, uint8_t drive = 0) {
  Fcb f;
  memset(&f, 0, sizeof(f));
  f.drive = drive;
  memcpy(f.name, eleven, 11);
  return f;
}

// An FCB function on `f` (the extended one when its header is marked); AL.
uint8_t FcbCall(uint8_t function, Fcb& f, uint16_t cx = 0, Call* out = nullptr) {
  const void* at = f.extended[0] == 0xFF ? static_cast<const void*>(&f) : &f.drive;
  Call c = Dos(static_cast<uint16_t>(function << 8), 0, cx, Near(at));
  if (out != nullptr) *out = c;
  return static_cast<uint8_t>(c.r.ax);
}

uint8_t dta[512];

void SetDta(uint16_t segment, uint16_t offset) {
  platform::Registers r{};
  r.ax = 0x1A00;
  r.ds = segment;
  r.dx = offset;
  Dos(r);
}

void CheckFcb() {
  SetDta(platform::DataSegment(), Near(dta));
  Call c{};
  Fcb f = NewFcb("FCBTEST DAT");
  Check(FcbCall(0x16, f, 0, &c) == 0 && f.drive == 3 && f.recordSize == 128 && f.size == 0 &&
            f.block == 0,
        "16h creates the file and opens the FCB", &c);
  for (int i = 0; i < 256; ++i) dta[i] = static_cast<uint8_t>(i);
  f.record = 0;
  uint8_t first = FcbCall(0x15, f);
  SetDta(platform::DataSegment(), Near(dta + 128));
  uint8_t second = FcbCall(0x15, f);
  Check(first == 0 && second == 0 && f.size == 256 && f.record == 2 && f.block == 0,
        "15h writes two records and moves on", &c);
  Check(FcbCall(0x10, f) == 0, "10h closes");
  c = Named(0x4E00, "FCBTEST.DAT");
  Check(!c.carry && dta[128 + 0x1A] == 0 && dta[128 + 0x1B] == 1, "the file has 256 bytes", &c);
  SetDta(platform::DataSegment(), Near(dta));

  f = NewFcb("FCBTEST DAT");
  Check(FcbCall(0x0F, f, 0, &c) == 0 && f.size == 256 && f.recordSize == 128 && f.drive == 3,
        "0Fh opens with the size and records of 128", &c);
  memset(dta, 0xEE, sizeof(dta));
  uint8_t r1 = FcbCall(0x14, f);
  bool data1 = dta[0] == 0 && dta[127] == 127;
  uint8_t r2 = FcbCall(0x14, f);
  bool data2 = dta[0] == 128 && dta[127] == 255;
  uint8_t r3 = FcbCall(0x14, f);
  Check(r1 == 0 && data1 && r2 == 0 && data2 && r3 == 1 && f.record == 2,
        "14h reads two records, then the end of the file");

  f.recordSize = 100;
  f.random = 2;
  memset(dta, 0xEE, sizeof(dta));
  uint8_t partial = FcbCall(0x21, f);
  Check(partial == 3 && dta[0] == 200 && dta[55] == 255 && dta[56] == 0 && dta[99] == 0 &&
            dta[100] == 0xEE && f.record == 2 && f.block == 0,
        "21h reads a short last record padded with zeros");
  // DOSBox takes all four bytes of the random record whatever the record size.
  if (!dosbox) {
    f.random = 0x01000002;
    uint8_t high = FcbCall(0x21, f);
    Check(high == 3, "21h with records of 100 takes three bytes of the random record");
  }
  // 24h: block 1, record 5 is record 133 (85h); records under 64 bytes have a four-byte random
  // record, those from 64 on three bytes, the fourth left as it was.
  struct {
    const char* name;
    uint16_t recordSize;
    uint32_t random;
    bool notDosbox;
  } const randoms[] = {
      {"24h with records of 10 sets four bytes", 10, 0x00000085, false},
      {"24h with records of 63 sets four bytes", 63, 0x00000085, false},
      {"24h with records of 64 sets three bytes", 64, 0xAA000085, true},
      {"24h with records of 100 sets three bytes", 100, 0xAA000085, true},
  };
  for (const auto& k : randoms) {
    if (dosbox && k.notDosbox) continue;
    f.block = 1;
    f.record = 5;
    f.recordSize = k.recordSize;
    f.random = 0xAABBCCDD;
    FcbCall(0x24, f);
    Check(f.random == k.random, k.name);
  }
  f.recordSize = 100;
  Check(FcbCall(0x23, f) == 0 && (f.random & 0xFFFFFF) == 3, "23h: 256 bytes are 3 records of 100");
  f.recordSize = 1;
  Check(FcbCall(0x23, f) == 0 && f.random == 256, "23h: 256 records of 1");

  f.recordSize = 100;
  f.random = 1;
  uint8_t truncate = FcbCall(0x28, f, 0, &c);
  f.recordSize = 1;
  FcbCall(0x23, f);
  Check(truncate == 0 && c.r.cx == 0 && f.random == 100, "28h with CX=0 sets the size", &c);
  f.recordSize = 10;
  f.random = 0;
  uint8_t block = FcbCall(0x27, f, 20, &c);
  // DOSBox leaves CX as it was.
  Check(block == 1 && (dosbox || c.r.cx == 10) && f.random == 10 && f.record == 10 && dta[99] == 99,
        "27h reads the ten records there are", &c);
  f.random = 2;
  SetDta(platform::DataSegment(), Near(dta));
  for (int i = 0; i < 30; ++i) dta[i] = 'w';
  block = FcbCall(0x28, f, 3, &c);
  Check(block == 0 && c.r.cx == 3 && f.random == 5, "28h writes three records", &c);
  f.block = 0;
  f.record = 0;
  f.recordSize = 128;
  // The records must fit the DTA's segment: 128 bytes from FF80h do, from FF81h they do not.
  if (!dosbox && WrapSegment() != 0) {
    SetDta(WrapSegment(), 0xFF80);
    uint8_t fits = FcbCall(0x14, f);
    SetDta(WrapSegment(), 0xFF81);
    uint8_t wraps = FcbCall(0x14, f);
    Check(fits == 3 && wraps == 2, "14h: a DTA at FF80h holds a record, at FF81h it wraps");
    SetDta(platform::DataSegment(), Near(dta));
  }
  Check(FcbCall(0x10, f) == 0, "10h closes again");

  // Searches.
  Dos(0x3900, 0, 0, Near("SUBD"));
  Fcb find = NewFcb("FCB?????DAT");
  uint8_t found = FcbCall(0x11, find);
  Check(found == 0 && dta[0] == 3 && memcmp(dta + 1, "FCBTEST DAT", 11) == 0,
        "11h finds the file and puts its name in the DTA");
  // DOSBox puts the size where an opened FCB has it, not where the directory entry does.
  if (!dosbox) Check(dta[1 + 28] == 100 && dta[1 + 29] == 0, "11h: the size of the entry");
  Check(FcbCall(0x12, find) == 0xFF, "12h: no more");
  Fcb folder = NewFcb("????????   ");
  folder.extended[0] = 0xFF;
  folder.extended[6] = 0x10;
  found = FcbCall(0x11, folder);
  bool sawFolder = false;
  for (int n = 0; n < 10 && found == 0; ++n) {
    sawFolder = sawFolder || (memcmp(dta + 8, "SUBD       ", 11) == 0 && dta[0] == 0xFF &&
                              (dosbox || (dta[6] == 0x10 && (dta[8 + 11] & 0x10) != 0)));
    found = FcbCall(0x12, folder);
  }
  Check(sawFolder, "11h with an extended FCB for folders finds SUBD");
  Fcb plain = NewFcb("SUBD       ");
  Check(FcbCall(0x11, plain) == 0xFF, "11h without the folder bit does not find SUBD");
  Fcb label = NewFcb("???????????");
  label.extended[0] = 0xFF;
  label.extended[6] = 0x08;
  if (!dosbox) Check(FcbCall(0x11, label) == 0xFF, "11h for the volume label alone: none");

  // Rename and delete, with wildcards. DOSBox's rename takes the question marks as they are.
  if (!dosbox) {
    Fcb rename = NewFcb("FCBTEST DAT");
    memcpy(reinterpret_cast<char*>(&rename.drive) + 0x11, "????OLD ???", 11);
    Check(FcbCall(0x17, rename) == 0 && Exists("FCBTOLD.DAT") && !Exists("FCBTEST.DAT"),
          "17h renames, question marks keeping the old characters");
    MakeFile("OTHER.DAT", "o");
    Fcb clash = NewFcb("FCBTOLD DAT");
    memcpy(reinterpret_cast<char*>(&clash.drive) + 0x11, "OTHER   DAT", 11);
    Check(FcbCall(0x17, clash) == 0xFF && Exists("FCBTOLD.DAT"), "17h onto a name that is there");
  }
  Fcb gone = NewFcb("NOSUCH  DAT");
  memcpy(reinterpret_cast<char*>(&gone.drive) + 0x11, "OTHER2  DAT", 11);
  Check(FcbCall(0x17, gone) == 0xFF, "17h of a file that is not there");
  Fcb erase = NewFcb("????????DAT");
  Check(FcbCall(0x13, erase) == 0 && !Exists("FCBTOLD.DAT") && !Exists("OTHER.DAT"),
        "13h deletes every match");
  Check(FcbCall(0x13, erase) == 0xFF, "13h with nothing to delete");

  // Bad input.
  Fcb missing = NewFcb("NOSUCH  DAT");
  Check(FcbCall(0x0F, missing) == 0xFF, "0Fh of a file that is not there");
  Fcb badDrive = NewFcb("X       DAT", 17);
  Check(FcbCall(0x0F, badDrive) == 0xFF && FcbCall(0x16, badDrive) == 0xFF,
        "0Fh and 16h on a drive that is not there");
  Fcb badName = NewFcb("A|B     DAT");
  Check(FcbCall(0x16, badName) == 0xFF, "16h with a character DOS refuses");
  Check(FcbCall(0x23, missing) == 0xFF, "23h of a file that is not there");
  // DOSBox makes files with question marks in their names, and its FCBs cannot open a
  // read-only file.
  if (dosbox) return;
  // dospc's drives take no volume label, which MS-DOS makes this way.
  Fcb newLabel = NewFcb("LABEL      ");
  newLabel.extended[0] = 0xFF;
  newLabel.extended[6] = 0x08;
  Check(FcbCall(0x16, newLabel) == 0xFF && !Exists("LABEL"), "16h of a volume label is refused");
  Fcb wild = NewFcb("A???????DAT");
  Check(FcbCall(0x16, wild) == 0xFF, "16h with question marks");
  MakeFile("RO.DAT", "r");
  Dos(0x4301, 0, 0x01, Near("RO.DAT"));
  Fcb readOnly = NewFcb("RO      DAT");
  uint8_t opened = FcbCall(0x0F, readOnly);
  uint8_t wrote = FcbCall(0x15, readOnly);
  Check(opened == 0 && wrote == 1, "15h on a read-only file: nothing written");
  FcbCall(0x10, readOnly);
  Dos(0x4301, 0, 0x00, Near("RO.DAT"));
  if (!dosbox && WrapSegment() != 0) {
    // An FCB across the end of its segment is read and written there, wrapping.
    const uint16_t at = 0xFFF0;
    const Fcb whole = NewFcb("WRAPFCB DAT");
    for (uint16_t i = 0; i < 37; ++i) {
      platform::PokeByte(WrapSegment(), static_cast<uint16_t>(at + i),
                         reinterpret_cast<const uint8_t*>(&whole.drive)[i]);
    }
    platform::Registers r{};
    r.ax = 0x1600;
    r.ds = WrapSegment();
    r.dx = at;
    c = Dos(r);
    const uint16_t recordSize = platform::PeekWord(WrapSegment(), static_cast<uint16_t>(at + 0x0E));
    Check((c.r.ax & 0xFF) == 0 && recordSize == 128 && Exists("WRAPFCB.DAT"),
          "16h on an FCB that wraps at the end of its segment", &c);
    r.ax = 0x1000;
    Dos(r);
  }
}

// ---- The prefix.
void CheckPrefix() {
  const uint16_t psp = platform::PspSegment();
  uint8_t call[5];
  platform::CopyFromFar(call, psp, 5, sizeof(call));
  const uint8_t expected[5] = {0x9A, 0xF0, 0xFE, 0x1D, 0xF0};
  if (!dosbox) Check(memcmp(call, expected, 5) == 0, "offset 5 holds MS-DOS's far call F01D:FEF0");
  // CALL 5 with the function in CL: 19h, the current drive; 24h, the last one served, on an
  // FCB at DS:DX; one past it, 25h, only clears AL.
  struct {
    const char* name;
    uint16_t cx;
    uint8_t al;   // what AL must be, unless `random`
    bool random;  // the FCB's random record must be 7
  } const cases[] = {{"CALL 5 with CL=19h: the current drive", 0x0019, 2, false},
                     {"CALL 5 with CL=24h sets the random record", 0x0024, 0, true},
                     {"CALL 5 with CL=25h: AL=0, nothing done", 0x0025, 0, false}};
  for (const auto& k : cases) {
    if (dosbox) break;
    Fcb f = NewFcb("ANY     TXT");
    f.record = 7;
    f.recordSize = 128;
    f.random = 0x12345678;
    uint16_t ax = 0xAAAA;
    uint16_t target = 5;
    asm volatile("callw *%%bx"
                 : "+a"(ax)
                 : "b"(target), "c"(k.cx), "d"(Near(&f.drive))
                 : "memory", "cc");
    Call seen = {{ax, 0, k.cx, 0, 0, 0, 0, 0}, false};
    Check(k.random ? f.random == 0x12000007 : (ax & 0xFF) == k.al && f.random == 0x12345678, k.name,
          &seen);
  }
  uint8_t fcb1[12];
  uint8_t fcb2[12];
  platform::CopyFromFar(fcb1, psp, 0x5C, 12);
  platform::CopyFromFar(fcb2, psp, 0x6C, 12);
  Check(memcmp(fcb1, "\x00PSP        ", 12) == 0, "the first argument is the FCB at 5Ch");
  Check(memcmp(fcb2, "\x1ATWO     ???", 12) == 0, "the second argument is the FCB at 6Ch");
}

struct Group {
  const char* name;
  void (*run)();
};

constexpr Group kGroups[] = {
    {"CREATE", CheckCreate}, {"PARSE", CheckParse},     {"TRUENAME", CheckTrueName},
    {"LISTS", CheckLists},   {"VERSION", CheckVersion}, {"DEVICES", CheckDevices},
    {"FIND", CheckFind},     {"CONSOLE", CheckConsole}, {"ERRORS", CheckErrors},
    {"FCB", CheckFcb},       {"PSP", CheckPrefix},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 255;
  for (int i = 2; i < argc; ++i) dosbox = dosbox || strcmp(argv[i], "/D") == 0;
  for (const Group& g : kGroups) {
    if (strcmp(argv[1], g.name) != 0) continue;
    logFile = rt::Open("DOSCALLS.LOG", "w");
    if (logFile == nullptr) return 254;
    // A folder of the group's own, made empty, as the current directory.
    Dos(0x3900, 0, 0, Near("\\DC"));
    Dos(0x3B00, 0, 0, Near("\\DC"));
    g.run();
    Dos(0x3B00, 0, 0, Near("\\"));
    rt::Close(logFile);
    return failures > 250 ? 250 : failures;
  }
  return 253;
}
