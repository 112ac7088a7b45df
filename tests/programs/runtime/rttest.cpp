// RTTEST.EXE: the runtime checked from inside a real-mode program. Writes one line per check to
// RTTEST.LOG ("ok name" or "FAIL name"), a summary on the standard error stream, and ends with
// the number of failed checks as its exit status.
//
//   RTTEST               runs every check in the current directory
//   RTTEST /C child F    the child of the command-runner checks: writes what it got to F
//   RTTEST exit N [F]    writes "flushed" to F without closing it, then ends with status N
//   RTTEST break         enters the Ctrl-Break entry through INT 23h; status 0 when the
//                        routine ran once and every register came back as it was
#include <stdint.h>

#include "platform/seam.h"
#include "runtime/runtime.h"

namespace {

rt::Stream* logFile = nullptr;
int failures = 0;

void Check(bool passed, const char* name) {
  rt::PutS(passed ? "ok " : "FAIL ", logFile);
  rt::PutS(name, logFile);
  rt::PutS("\r\n", logFile);
  if (!passed) ++failures;
}

int Number(const char* text) {
  int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
  return value;
}

void AppendNumber(char* text, int value) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  text += strlen(text);
  while (n > 0) *text++ = digits[--n];
  *text = '\0';
}

// The whole content of a file, at most `size` - 1 bytes, NUL-terminated; -1 when it cannot open.
int Slurp(const char* name, char* buffer, size_t size) {
  rt::Stream* s = rt::Open(name, "rb");
  if (s == nullptr) return -1;
  const size_t n = rt::Read(buffer, 1, size - 1, s);
  buffer[n] = '\0';
  rt::Close(s);
  return static_cast<int>(n);
}

bool WriteText(const char* name, const char* mode, const char* text) {
  rt::Stream* s = rt::Open(name, mode);
  if (s == nullptr) return false;
  const bool written = rt::PutS(text, s) == 0;
  return rt::Close(s) == 0 && written;
}

bool FileIs(const char* name, const char* expected) {
  char content[256];
  return Slurp(name, content, sizeof(content)) >= 0 && strcmp(content, expected) == 0;
}

void CheckStreams() {
  Check(WriteText("T1.TXT", "w", "hello\r\nworld"), "write a new file");
  char buffer[64] = {};
  rt::Stream* s = rt::Open("T1.TXT", "r");
  Check(s != nullptr, "open for reading");
  if (s == nullptr) return;
  Check(rt::Read(buffer, 1, sizeof(buffer), s) == 12 && memcmp(buffer, "hello\r\nworld", 12) == 0,
        "short read gives the bytes there are, untranslated");
  Check(rt::GetC(s) == -1, "getc at the end");
  Check(rt::Seek(s, 7, rt::kSeekSet) == 0 && rt::GetC(s) == 'w' && rt::Tell(s) == 8,
        "seek from the start");
  Check(rt::Seek(s, -2, rt::kSeekEnd) == 0 && rt::GetC(s) == 'l' && rt::GetC(s) == 'd',
        "seek from the end");
  Check(rt::Seek(s, -3, rt::kSeekCur) == 0 && rt::GetC(s) == 'r', "seek from the current position");
  Check(rt::Seek(s, -20, rt::kSeekCur) == -1 && rt::Tell(s) == 10,
        "seek before the start fails and stays");
  Check(rt::Seek(s, 0, rt::kSeekSet) == 0 && rt::Read(buffer, 5, 3, s) == 2,
        "items read are whole items");
  Check(rt::Write("x", 1, 1, s) == 0, "no writing to a stream opened for reading");
  Check(rt::Close(s) == 0, "close");

  Check(WriteText("T1.TXT", "a", "!!") && FileIs("T1.TXT", "hello\r\nworld!!"),
        "append to the end");
  s = rt::Open("T1.TXT", "a+");
  Check(s != nullptr && rt::Seek(s, 0, rt::kSeekSet) == 0 && rt::PutC('?', s) == '?' &&
            rt::Close(s) == 0 && FileIs("T1.TXT", "hello\r\nworld!!?"),
        "append writes at the end after a seek");
  Check(WriteText("T2.TXT", "ab", "one") && FileIs("T2.TXT", "one"),
        "append creates a missing file");

  s = rt::Open("T1.TXT", "r+");
  Check(s != nullptr && rt::PutC('J', s) == 'J' && rt::GetC(s) == 'e' &&
            rt::Seek(s, 0, rt::kSeekEnd) == 0 && rt::PutS("#", s) == 0 && rt::Close(s) == 0 &&
            FileIs("T1.TXT", "Jello\r\nworld!!?#"),
        "r+ reads and writes in place");

  s = rt::Open("T3.BIN", "w+b");
  bool sound = s != nullptr;
  for (int i = 0; sound && i < 2000; ++i) sound = rt::PutC(i % 251, s) == i % 251;
  sound = sound && rt::Tell(s) == 2000 && rt::Seek(s, 0, rt::kSeekSet) == 0;
  for (int i = 0; sound && i < 2000; ++i) sound = rt::GetC(s) == i % 251;
  sound = sound && rt::GetC(s) == -1 && rt::Seek(s, 1500, rt::kSeekSet) == 0 &&
          rt::GetC(s) == 1500 % 251;
  Check(sound && rt::Close(s) == 0, "w+ across several buffers, written and read back");
  Check(WriteText("T3.BIN", "w", "") && FileIs("T3.BIN", ""), "w truncates");

  Check(rt::Open("NOSUCH.TXT", "r") == nullptr, "a missing file gives no stream");
  Check(rt::Open("NOSUCH.TXT", "r+") == nullptr, "r+ does not create");
  Check(rt::Open("T1.TXT", "x") == nullptr, "an unknown mode gives no stream");
  Check(rt::Open("NODIR\\T.TXT", "w") == nullptr, "no stream in a missing directory");
  Check(rt::PutS("", rt::StdErr()) == 0 && rt::Flush(rt::StdErr()) == 0, "standard error stream");
}

void CheckHeap() {
  uint8_t* first = static_cast<uint8_t*>(rt::Allocate(100));
  bool zero = first != nullptr;
  for (int i = 0; zero && i < 100; ++i) zero = first[i] == 0;
  if (first != nullptr) memset(first, 0xaa, 100);
  rt::Free(first);
  uint8_t* again = static_cast<uint8_t*>(rt::Allocate(100));
  for (int i = 0; zero && again != nullptr && i < 100; ++i) zero = again[i] == 0;
  Check(zero && again == first, "blocks come zero-filled, and a freed one is reused");
  rt::Free(again);

  void* blocks[80];
  int count = 0;
  while (count < 80 && (blocks[count] = rt::Allocate(1000)) != nullptr) ++count;
  Check(count >= 20 && count < 80, "the heap runs out");
  Check(rt::Allocate(1000) == nullptr && rt::HeapIsSound(),
        "a failed allocation leaves the heap sound");
  for (int i = 0; i < count; i += 2) rt::Free(blocks[i]);
  for (int i = 1; i < count; i += 2) rt::Free(blocks[i]);
  Check(rt::HeapIsSound(), "freeing in any order keeps the heap sound");
  void* big = rt::Allocate(static_cast<size_t>(count) * 1000);
  Check(big != nullptr, "freed neighbours merge into one block");
  rt::Free(big);
  int again2 = 0;
  while (again2 < 80 && (blocks[again2] = rt::Allocate(1000)) != nullptr) ++again2;
  Check(again2 == count, "the same allocations fit again");
  for (int i = 0; i < again2; ++i) rt::Free(blocks[i]);

  rt::FailAllocationsAfter(2);
  void* a = rt::Allocate(10);
  void* b = rt::Allocate(10);
  void* c = rt::Allocate(10);
  rt::FailAllocationsAfter(-1);
  void* d = rt::Allocate(10);
  Check(a != nullptr && b != nullptr && c == nullptr && d != nullptr,
        "allocations made to fail on request");
  rt::Free(a);
  rt::Free(b);
  rt::Free(d);
  Check(rt::Allocate(0xffff) == nullptr && rt::HeapIsSound(),
        "a block larger than the heap is refused");
}

void CheckEnvironment() {
  Check(rt::GetEnv("COMSPEC") != nullptr, "COMSPEC from the environment block");
  Check(rt::GetEnv("RTTEST_NONE") == nullptr, "a missing name");
  Check(rt::PutEnv("RTTEST_VAR=first") == 0 && strcmp(rt::GetEnv("RTTEST_VAR"), "first") == 0,
        "add an entry");
  Check(rt::PutEnv("RTTEST_VAR=hello child") == 0 &&
            strcmp(rt::GetEnv("RTTEST_VAR"), "hello child") == 0,
        "replace an entry");
  Check(rt::PutEnv("RTTEST_GONE=x") == 0 && rt::PutEnv("RTTEST_GONE=") == 0 &&
            rt::GetEnv("RTTEST_GONE") == nullptr,
        "an empty value removes an entry");
  Check(rt::PutEnv("NOEQUALS") == -1 && rt::PutEnv("=x") == -1,
        "an entry without a name is refused");
}

void CheckCommandRunner(const char* self) {
  static char savedProcessor[140] = "COMSPEC=";
  const char* processor = rt::GetEnv("COMSPEC");
  strncpy(savedProcessor + 8, processor != nullptr ? processor : "", sizeof(savedProcessor) - 9);

  // The child is this program, named as the command processor: it sees "/C" and the command.
  static char selfProcessor[140] = "COMSPEC=";
  strncpy(selfProcessor + 8, self, sizeof(selfProcessor) - 9);
  rt::PutEnv(selfProcessor);
  Check(rt::RunCommand("child CHILD.TXT \"two words\"") == 0,
        "the command runner starts the child");
  Check(FileIs("CHILD.TXT", "args=/C|child|CHILD.TXT|two words|var=hello child|gone=none"),
        "the child gets the command and the changed environment");

  // 123 characters reach the child whole; 124 are refused.
  char command[130] = "child C123.TXT ";
  while (strlen(command) < 123) strcat(command, "x");
  char expected[200] = "args=/C|child|C123.TXT|";
  for (size_t i = strlen("child C123.TXT "); i < 123; ++i) strcat(expected, "x");
  strcat(expected, "|var=hello child|gone=none");
  Check(rt::RunCommand(command) == 0 && FileIs("C123.TXT", expected),
        "a command of 123 characters");
  command[9] = '4';  // C124.TXT
  strcat(command, "x");
  Check(rt::RunCommand(command) == -1 && rt::Open("C124.TXT", "r") == nullptr,
        "a command of 124 characters");

  rt::PutEnv("COMSPEC=C:\\NO\\SUCH.COM");
  Check(rt::RunCommand("child CNONE.TXT") == -1, "a command processor that does not start");
  rt::PutEnv("COMSPEC=");
  Check(rt::RunCommand("child CNONE.TXT") == -1 && rt::Open("CNONE.TXT", "r") == nullptr,
        "no command processor variable");

  rt::PutEnv(savedProcessor);
  Check(rt::RunCommand("rem") == 0, "the real command processor");
  Check(rt::HeapIsSound(), "the heap after the children");
}

// Divisions the compiler hands to the 64-bit helpers; the operands are volatile so it cannot
// work them out itself.
void CheckWideDivision() {
  struct Case {
    uint64_t a, b, quotient, remainder;
  };
  static const Case unsignedCases[] = {
      {0x123456789abcdef0ull, 0x12345, 0x100005b00205ull, 0xa497},
      {0xffffffffffffffffull, 0x100000001ull, 0xffffffff, 0},
      {1000, 7, 142, 6},
      {0xffffffffffffffffull, 0x8000000000000001ull, 1, 0x7ffffffffffffffeull},
      {0x8000000000000000ull, 0xffffffffffffffffull, 0, 0x8000000000000000ull},
  };
  for (const Case& c : unsignedCases) {
    volatile uint64_t a = c.a;
    volatile uint64_t b = c.b;
    Check(a / b == c.quotient, "64-bit unsigned division");
    Check(a % b == c.remainder, "64-bit unsigned remainder");
  }
  volatile int64_t x = -1000000000007ll;
  volatile int64_t y = 12345;
  Check(x / y == -81004455 && x % y == -3032, "64-bit division of a negative number");
  x = 7000000000000ll;
  y = -3;
  Check(x / y == -2333333333333ll && x % y == 1, "64-bit division by a negative number");
}

int Child(int argc, char** argv) {
  // argv: path, "/C", "child", file, more...
  rt::Stream* out = rt::Open(argv[3], "w");
  if (out == nullptr) return 1;
  rt::PutS("args=", out);
  for (int i = 1; i < argc; ++i) {
    if (i > 1) rt::PutS("|", out);
    rt::PutS(argv[i], out);
  }
  const char* var = rt::GetEnv("RTTEST_VAR");
  const char* gone = rt::GetEnv("RTTEST_GONE");
  rt::PutS("|var=", out);
  rt::PutS(var != nullptr ? var : "none", out);
  rt::PutS("|gone=", out);
  rt::PutS(gone != nullptr ? gone : "none", out);
  return rt::Close(out) == 0 ? 7 : 1;
}

volatile int breaks = 0;

int16_t OnBreak() {
  breaks = breaks + 1;
  return 1;
}

// Enters the Ctrl-Break entry as DOS would, with every register holding something else than
// the program's own values: the routine must run with the program's data, and every register
// must come back as it was.
int Break() {
  const platform::FarAddress entry = platform::CtrlBreakEntry(&OnBreak);
  platform::Registers regs{};
  regs.ax = 0x2523;
  regs.ds = entry.segment;
  regs.dx = entry.offset;
  platform::Interrupt(0x21, regs);
  const platform::Registers before = {0x1111, 0x2222, 0x3333, 0x4444,
                                      0x5555, 0x6666, 0x0040, 0xb800};
  regs = before;
  platform::Interrupt(0x23, regs);
  const bool same = memcmp(&regs, &before, sizeof(regs)) == 0;
  return breaks == 1 && same ? 0 : 10 + breaks + (same ? 0 : 100);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "/C") == 0 && strcmp(argv[2], "child") == 0)
    return Child(argc, argv);
  if (argc >= 3 && strcmp(argv[1], "exit") == 0) {
    if (argc >= 4) {
      rt::Stream* s = rt::Open(argv[3], "w");
      rt::PutS("flushed", s);
    }
    rt::Exit(Number(argv[2]));
  }

  if (argc >= 2 && strcmp(argv[1], "break") == 0) return Break();

  logFile = rt::Open("RTTEST.LOG", "w");
  if (logFile == nullptr) return 255;
  CheckWideDivision();
  CheckHeap();
  CheckStreams();
  CheckEnvironment();
  CheckCommandRunner(argv[0]);
  Check(rt::HeapIsSound(), "the heap at the end");

  char summary[40] = "RTTEST: failures ";
  AppendNumber(summary, failures);
  strcat(summary, "\r\n");
  rt::PutS(summary, rt::StdErr());
  rt::PutS(summary, logFile);
  return failures;
}
