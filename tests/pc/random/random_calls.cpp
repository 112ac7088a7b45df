// Issues INT 10h, 16h and 21h with random registers, drawn from a seed, in a virtual PC with DOS
// (one call in four as an INT instruction behind a random run of prefixes, repeats and all):
// C: on a temporary folder with a few files, a link out of it and 16 MiB of free space; a
// neighbour folder that nothing may touch. Buffers point at random memory or at names DOS
// knows. Each call may take 1,000,000 instructions and 20 seconds; a machine that stops (the
// native process ended, the limit, a fault) is replaced by a fresh one.
//
//   random_calls [--seed N] [--calls N]      N calls per interrupt (default 1000)
//
// Prints the seed first and ends with 0 when nothing went wrong; on a crash, a sanitizer report,
// a hang or a host file touched it names the seed and the call, so that the run can be repeated.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "pc/bios/keyboard_bios.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kInstructionsPerCall = 1'000'000;
constexpr unsigned kSecondsPerCall = 20;
constexpr uint16_t kNames = 0x9000;  // segment of the names buffers may point at
constexpr uint16_t kCode = 0x9F00;   // segment of the prefixed INT instructions
constexpr uint8_t kCodeVector = 0x60;

// INT 21h functions dospc serves, drawn more often than the rest.
constexpr std::array<uint8_t, 76> kDosFunctions = {
    0x00, 0x01, 0x02, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1A, 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2A,
    0x2C, 0x2F, 0x30, 0x31, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
    0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
    0x4F, 0x50, 0x51, 0x52, 0x56, 0x58, 0x59, 0x5B, 0x60, 0x62, 0x65, 0x67};

const char* const kNamesDosKnows[] = {"C:\\A.TXT",
                                      "B.TXT",
                                      "SUB\\X.TXT",
                                      "C:\\SUB",
                                      "CON",
                                      "NUL",
                                      "AUX",
                                      "C:\\NEW.TXT",
                                      "NEW",
                                      "..\\A.TXT",
                                      "A.TXT\\",
                                      "SUB\\..\\B.TXT",
                                      "Z:\\COMMAND.COM",
                                      "P.COM",
                                      "*.*",
                                      "C:\\*.TXT",
                                      "OUT",
                                      "OUT\\X",
                                      "DANGLE",
                                      "C:\\SUB\\DEEP\\",
                                      "Q:\\X",
                                      "C:\\..",
                                      ".",
                                      "C:\\SUB\\*.*",
                                      "C:\\DDDDDDDD\\DDDDDDDD",
                                      "",
                                      "LPT1.TXT",
                                      "A?C.*",
                                      "C:\\SUB\\X.TXT\\Y",
                                      "P.EXE"};

// FCB names (11 characters) of the same files, and patterns, for the FCB functions.
const char* const kFcbNamesDosKnows[] = {"A       TXT", "B       TXT", "SUB        ", "????????TXT",
                                         "NEW     TXT", "OUT        ", "DANGLE     ", "P       COM",
                                         "X       TXT", "CON        ", "           "};

// What a crash or a hang report names.
char current[160] = "before the first call";
uint64_t seed = 0;

void Report(const char* what) {
  char line[320];
  int n = snprintf(line, sizeof line, "random calls: seed %llu: %s at %s\n",
                   static_cast<unsigned long long>(seed), what, current);
  if (n > 0) {
    ssize_t ignored = write(2, line, size_t(n));
    (void)ignored;
  }
}

void OnAlarm(int) {
  Report("hang");
  _exit(3);
}

void OnCrash(int signal) {
  Report(strsignal(signal));
  ::signal(signal, SIG_DFL);
  raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void OnSanitizerDeath() {
  Report("sanitizer report");
}
#endif

// A key for every wait, from the same generator.
class RandomKeys : public pc::KeyFeed {
 public:
  explicit RandomKeys(std::mt19937_64& rng) : rng_(rng) {}
  bool OnWait(pc::Machine& machine, bool) override {
    uint16_t key = uint16_t(rng_());
    if (rng_() % 4 == 0) key = 0x1C0D;  // Enter, so that line input ends
    machine.keyboard().Type(key);
    return true;
  }

 private:
  std::mt19937_64& rng_;
};

class World {
 public:
  explicit World(std::mt19937_64& rng) : rng_(rng), keys_(rng) {
    std::string pattern = (fs::temp_directory_path() / "random-calls-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "c" / "SUB");
    fs::create_directories(root_ / "z");
    fs::create_directories(root_ / "outside");
    Put("c/A.TXT", "a");
    Put("c/B.TXT", std::string(3000, 'b'));
    Put("c/SUB/X.TXT", "x");
    Put("c/P.COM", std::string("\xB8\x00\x4C\xCD\x21", 5));  // mov ax, 4C00h; int 21h
    Put("z/COMMAND.COM", "stands for the command processor");
    Put("outside/SECRET.TXT", "secret");
    fs::create_symlink("../outside/SECRET.TXT", root_ / "c" / "OUT");
    fs::create_symlink("../outside/NEW.TXT", root_ / "c" / "DANGLE");
  }
  ~World() {
    dos_.reset();
    machine_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  pc::Machine& machine() {
    if (!machine_ || machine_->stopped()) Boot();
    return *machine_;
  }
  uint64_t machines() const { return machines_; }

  bool OutsideUntouched() const {
    std::ifstream in(root_ / "outside" / "SECRET.TXT");
    std::stringstream s;
    s << in.rdbuf();
    size_t entries = 0;
    for (auto it = fs::directory_iterator(root_ / "outside"); it != fs::directory_iterator();
         ++it) {
      ++entries;
    }
    return s.str() == "secret" && entries == 1;
  }

  void RestoreVectors() { machine_->WriteBlock(0, vectors_.data(), vectors_.size()); }

 private:
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  void Boot() {
    dos_.reset();
    machine_.reset();
    pc::MachineConfig config;
    config.adapter = pc::Adapter(rng_() % 6);
    machine_ = std::make_unique<pc::Machine>(config);
    machine_->keyboard().SetFeed(&keys_);
    pc::DosConfig dosConfig;
    dosConfig.drives.push_back({.letter = 'C', .folders = {root_ / "c"}, .freeBytes = 16u << 20});
    dosConfig.drives.push_back({.letter = 'Z', .folders = {root_ / "z"}, .readOnly = true});
    dosConfig.environment = {{"COMSPEC", "Z:\\COMMAND.COM"}, {"PATH", "C:\\"}};
    dos_ = std::make_unique<pc::Dos>(*machine_, dosConfig);
    dos_->CreateNativeProcess();
    machine_->ReadBlock(0, vectors_.data(), vectors_.size());
    ++machines_;
  }

  std::mt19937_64& rng_;
  RandomKeys keys_;
  fs::path root_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<pc::Dos> dos_;
  std::array<uint8_t, 1024> vectors_{};
  uint64_t machines_ = 0;
};

// A segment:offset for a buffer: a name DOS knows (written at kNames:offset), or anywhere.
void Pointer(std::mt19937_64& rng, pc::Machine& m, uint16_t* segment, uint16_t* offset) {
  if (rng() % 2) {
    *segment = uint16_t(rng());
    *offset = uint16_t(rng());
    return;
  }
  const char* name = kNamesDosKnows[rng() % std::size(kNamesDosKnows)];
  *segment = kNames;
  *offset = uint16_t((rng() % 64) * 128);
  m.WriteBlock(pc::Machine::Linear(*segment, *offset), name, strlen(name) + 1);
}

// Up to 14 prefixes that leave an INT as it is on a 386, each any number of times: segment
// overrides, 67h, REP and REPNE (LOCK makes INT an invalid opcode, and 66h would change the frame
// the CPU library pushes).
std::vector<uint8_t> PrefixRun(std::mt19937_64& rng) {
  static constexpr uint8_t kPrefixes[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x67, 0xF2, 0xF3};
  std::vector<uint8_t> run(rng() % 15);
  for (uint8_t& b : run) b = kPrefixes[rng() % std::size(kPrefixes)];
  return run;
}

pc::Regs Draw(std::mt19937_64& rng, pc::Machine& m, uint8_t number) {
  pc::Regs r;
  r.ax = uint16_t(rng());
  r.bx = uint16_t(rng());
  r.cx = uint16_t(rng());
  r.dx = uint16_t(rng());
  r.si = uint16_t(rng());
  r.di = uint16_t(rng());
  r.ds = uint16_t(rng());
  r.es = uint16_t(rng());
  if (number == 0x21 && rng() % 4 != 0) {
    r.ax = uint16_t((kDosFunctions[rng() % kDosFunctions.size()] << 8) | (rng() % 4));
  } else if (number != 0x21 && rng() % 4 != 0) {
    r.ax = uint16_t(((rng() % 0x20) << 8) | (r.ax & 0xFF));
  }
  if (rng() % 2) r.bx = uint16_t(rng() % 24);  // a handle, a page
  // 1130h: the fonts, BH one of them or past them.
  if (number == 0x10 && (r.ax >> 8) == 0x11 && rng() % 2) {
    r.ax = 0x1130;
    r.bx = uint16_t((rng() % 10) << 8);
  }
  if (rng() % 2) r.cx = uint16_t(rng() % 300);
  Pointer(rng, m, &r.ds, &r.dx);
  if (rng() % 2) Pointer(rng, m, &r.es, &r.di);
  if (number == 0x21 && rng() % 3 == 0) {
    // An FCB at DS:DX: a name DOS knows, maybe behind an extended header, the other fields
    // drawn; a second name where a rename looks for the new one.
    uint8_t fcb[44];
    for (uint8_t& b : fcb) b = uint8_t(rng());
    size_t at = 0;
    if (rng() % 3 == 0) {
      fcb[0] = 0xFF;
      at = 7;
    }
    fcb[at] = uint8_t(rng() % 4);
    memcpy(fcb + at + 1, kFcbNamesDosKnows[rng() % std::size(kFcbNamesDosKnows)], 11);
    memcpy(fcb + at + 0x11, kFcbNamesDosKnows[rng() % std::size(kFcbNamesDosKnows)], 11);
    m.WriteBlock(pc::Machine::Linear(r.ds, r.dx), fcb, sizeof fcb);
  }
  if (rng() % 4 == 0) r.si = r.dx;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t callsPerInterrupt = 1000;
  seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--seed") {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (option == "--calls") {
      callsPerInterrupt = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      fprintf(stderr, "usage: random_calls [--seed N] [--calls N]\n");
      return 2;
    }
  }
  printf("random calls: seed %llu, %llu calls per interrupt\n",
         static_cast<unsigned long long>(seed), static_cast<unsigned long long>(callsPerInterrupt));
  fflush(stdout);
  signal(SIGALRM, OnAlarm);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, OnCrash);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(OnSanitizerDeath);
#endif

  std::mt19937_64 rng(seed);
  World world(rng);
  const uint8_t interrupts[] = {0x10, 0x16, 0x21};
  for (uint64_t call = 0; call < callsPerInterrupt * 3; ++call) {
    uint8_t number = interrupts[call % 3];
    pc::Machine& m = world.machine();
    pc::Regs r = Draw(rng, m, number);
    std::vector<uint8_t> prefixes;
    if (rng() % 4 == 0) prefixes = PrefixRun(rng);
    snprintf(current, sizeof current,
             "call %llu: INT %02Xh AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X DS=%04X "
             "ES=%04X, %zu prefixes",
             static_cast<unsigned long long>(call), number, r.ax, r.bx, r.cx, r.dx, r.si, r.di,
             r.ds, r.es, prefixes.size());
    m.SetInstructionLimit(m.instructions() + kInstructionsPerCall);
    alarm(kSecondsPerCall);
    if (prefixes.empty()) {
      m.CallInterrupt(number, r);
    } else {
      // The prefixes, INT number, IRET: entered through a vector of its own.
      std::vector<uint8_t> code = prefixes;
      code.insert(code.end(), {0xCD, number, 0xCF});
      m.WriteBlock(pc::Machine::Linear(kCode, 0), code.data(), code.size());
      m.SetVector(kCodeVector, {kCode, 0});
      m.CallInterrupt(kCodeVector, r);
    }
    alarm(0);
    if (!m.stopped()) world.RestoreVectors();
  }
  if (!world.OutsideUntouched()) {
    Report("a file outside the drives touched");
    return 1;
  }
  printf("random calls: seed %llu: %llu calls, %llu machines, nothing went wrong\n",
         static_cast<unsigned long long>(seed),
         static_cast<unsigned long long>(callsPerInterrupt * 3),
         static_cast<unsigned long long>(world.machines()));
  return 0;
}
