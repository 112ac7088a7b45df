#include "pc/machine.h"

#include <x86emu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/bios/bios.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/cpu/divides.h"
#include "pc/cpu/instruction.h"
#include "pc/cpu/length_limit.h"
#include "pc/cpu/prefixes.h"
#include "pc/cpu/shifts.h"
#include "pc/keyboard_controller/keyboard_controller.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/pic/interrupt_controller.h"
#include "pc/rtc/real_time_clock.h"
#include "pc/timer/timer_speaker.h"

namespace pc {

namespace {

constexpr uint8_t kTrapInt = 0xF0;  // the INT number inside trap slots; never dispatched
constexpr uint32_t kInstructionsPerHostPoll = 1u << 16;

unsigned MemIo(x86emu_t* emu, uint32_t addr, uint32_t* val, unsigned type);
int Intr(x86emu_t* emu, uint8_t num, unsigned type);
int CodeCheck(x86emu_t* emu);

Machine& Of(x86emu_t* emu) {
  return *static_cast<Machine*>(emu->_private);
}

constexpr uint8_t kHlt = 0xF4;

// First bytes of the instructions the code check may run, fault or stop at itself: prefixes,
// the shifts (C0, C1, D2, D3, 0F for SHLD and SHRD), AAM (D4), group 3 (F7, IDIV), PUSHF and
// POPF (9C, 9D) and HLT. Any other first byte settles it with one look.
constexpr std::array<bool, 256> kCheckedLeads = [] {
  std::array<bool, 256> leads{};
  for (int b = 0; b < 256; ++b) leads[size_t(b)] = IsPrefixByte(uint8_t(b));
  for (int b : {0xC0, 0xC1, 0xD2, 0xD3, 0x0F, 0xD4, 0xF7, 0x9C, 0x9D, int(kHlt)}) {
    leads[b] = true;
  }
  return leads;
}();

}  // namespace

struct Machine::Call {
  bool done = false;
  uint16_t returnSp = 0;
};

// Bridges from the C callbacks of the CPU library into the machine's private members.
struct MachineAccess {
  static int Interrupt(Machine& m, uint8_t num, unsigned type) { return m.OnInterrupt(num, type); }
  static bool Code(Machine& m) { return m.OnCode(); }
  static uint8_t Fetch(const Machine& m, uint32_t linear) { return m.FetchByte(linear); }
};

namespace {

unsigned MemIo(x86emu_t* emu, uint32_t addr, uint32_t* val, unsigned type) {
  Machine& m = Of(emu);
  unsigned size = type & 0xFF;
  unsigned kind = type & ~0xFFu;
  unsigned bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
  switch (kind) {
    case X86EMU_MEMIO_R:
    case X86EMU_MEMIO_X: {
      uint32_t v = 0;
      for (unsigned i = 0; i < bytes; ++i) {
        uint32_t a = addr + i;
        uint8_t b = kind == X86EMU_MEMIO_R ? m.ProgramRead8(a) : MachineAccess::Fetch(m, a);
        v |= uint32_t(b) << (8 * i);
      }
      *val = v;
      return 0;
    }
    case X86EMU_MEMIO_W:
      for (unsigned i = 0; i < bytes; ++i) m.ProgramWrite8(addr + i, uint8_t(*val >> (8 * i)));
      return 0;
    case X86EMU_MEMIO_I: {
      uint32_t v = 0;
      for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(m.In(uint16_t(addr + i))) << (8 * i);
      *val = v;
      return 0;
    }
    case X86EMU_MEMIO_O:
      for (unsigned i = 0; i < bytes; ++i) m.Out(uint16_t(addr + i), uint8_t(*val >> (8 * i)));
      return 0;
    default:
      return 1;
  }
}

int Intr(x86emu_t* emu, uint8_t num, unsigned type) {
  return MachineAccess::Interrupt(Of(emu), num, type);
}

// A nonzero result ends the CPU library's run before the instruction at CS:IP.
int CodeCheck(x86emu_t* emu) {
  return MachineAccess::Code(Of(emu)) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Machine::Machine(const MachineConfig& config)
    : config_(config), memory_(kMemorySize, 0), bus_(config.logLimit) {
  emu_ = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
  emu_->_private = this;
  x86emu_set_memio_handler(emu_, MemIo);
  x86emu_set_intr_handler(emu_, Intr);
  x86emu_set_code_handler(emu_, CodeCheck);
  // Real mode, interrupts on, an idle stack in the BIOS data area's neighbourhood.
  set_seg(Seg::kCs, kBiosSegment);
  set_seg(Seg::kSs, 0x0030);
  set_sp(0x0100);
  set_flags(0x0202);
  // The devices on the bus and the BIOS's parts, each built and attached by its line here.
  AddDevice<DisplayAdapter>(*this, config.adapter, config.logLimit);
  pic_ = &AddDevice<InterruptController>();
  AddDevice<KeyboardController>(*this);
  AddDevice<TimerSpeaker>(scheduler_, *pic_);
  AddDevice<RealTimeClock>(*this);
  AddDevice<VideoBios>(*this);
  AddDevice<KeyboardBios>(*this);
  EnableLogging(config.logging);
  InstallStubs();
  returnTrap_ = AddTrap([](Machine& m) { m.OnReturnTrap(); }, TrapReturn::kNone);
  InstallBios(*this);
  if (config.mouse) AddDevice<MouseDriver>(*this);
  SetInstructionLimit(config.maxInstructions);
}

Machine::~Machine() {
  x86emu_done(emu_);
  while (!devices_.empty()) devices_.pop_back();  // the last built first
}

void* Machine::FindDevice(const void* tag) const {
  for (const Device& d : devices_) {
    if (d.tag == tag) return d.object.get();
  }
  return nullptr;
}

void* Machine::DeviceOf(const void* tag) const {
  void* found = FindDevice(tag);
  if (found == nullptr) {
    fprintf(stderr, "dospc: a device every machine has is missing\n");
    std::abort();
  }
  return found;
}

// ---- Memory -----------------------------------------------------------------------------------

uint16_t Machine::Read16(uint32_t linear) const {
  return uint16_t(Read8(linear) | (Read8(linear + 1) << 8));
}

void Machine::Write8(uint32_t linear, uint8_t value) {
  if (linear < kMemorySize) memory_[linear] = value;
}

void Machine::Write16(uint32_t linear, uint16_t value) {
  Write8(linear, uint8_t(value));
  Write8(linear + 1, uint8_t(value >> 8));
}

void Machine::ReadBlock(uint32_t linear, void* to, size_t count) const {
  auto* out = static_cast<uint8_t*>(to);
  for (size_t i = 0; i < count; ++i) out[i] = Read8(uint32_t(linear + i));
}

void Machine::WriteBlock(uint32_t linear, const void* from, size_t count) {
  const auto* in = static_cast<const uint8_t*>(from);
  for (size_t i = 0; i < count; ++i) Write8(uint32_t(linear + i), in[i]);
}

void Machine::MoveBlock(uint32_t to, uint32_t from, size_t count) {
  if (uint64_t(to) + count <= kMemorySize && uint64_t(from) + count <= kMemorySize) {
    std::memmove(memory_.data() + to, memory_.data() + from, count);
    return;
  }
  std::vector<uint8_t> bytes(count);
  ReadBlock(from, bytes.data(), count);
  WriteBlock(to, bytes.data(), count);
}

std::string Machine::ReadString(uint32_t linear, size_t max) const {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    uint8_t c = Read8(uint32_t(linear + i));
    if (c == 0) break;
    s.push_back(char(c));
  }
  return s;
}

void Machine::EnableLogging(bool on) {
  logging_ = on;
  bus_.EnableLogging(on);
  display().EnableLogging(on);
}

// ---- Registers --------------------------------------------------------------------------------

uint16_t Machine::ax() const {
  return emu_->x86.R_AX;
}
uint16_t Machine::bx() const {
  return emu_->x86.R_BX;
}
uint16_t Machine::cx() const {
  return emu_->x86.R_CX;
}
uint16_t Machine::dx() const {
  return emu_->x86.R_DX;
}
uint16_t Machine::si() const {
  return emu_->x86.R_SI;
}
uint16_t Machine::di() const {
  return emu_->x86.R_DI;
}
uint16_t Machine::bp() const {
  return emu_->x86.R_BP;
}
uint16_t Machine::sp() const {
  return emu_->x86.R_SP;
}
uint16_t Machine::ip() const {
  return emu_->x86.R_IP;
}
void Machine::set_ax(uint16_t v) {
  emu_->x86.R_AX = v;
}
void Machine::set_bx(uint16_t v) {
  emu_->x86.R_BX = v;
}
void Machine::set_cx(uint16_t v) {
  emu_->x86.R_CX = v;
}
void Machine::set_dx(uint16_t v) {
  emu_->x86.R_DX = v;
}
void Machine::set_si(uint16_t v) {
  emu_->x86.R_SI = v;
}
void Machine::set_di(uint16_t v) {
  emu_->x86.R_DI = v;
}
void Machine::set_bp(uint16_t v) {
  emu_->x86.R_BP = v;
}
void Machine::set_sp(uint16_t v) {
  emu_->x86.R_ESP = v;
}
void Machine::set_ip(uint16_t v) {
  emu_->x86.R_EIP = v;
}

uint16_t Machine::seg(Seg s) const {
  return emu_->x86.seg[int(s)].sel;
}

void Machine::set_seg(Seg s, uint16_t value) {
  x86emu_set_seg_register(emu_, emu_->x86.seg + int(s), value);
}

uint16_t Machine::flags() const {
  return uint16_t(emu_->x86.R_FLG);
}

void Machine::set_flags(uint16_t v) {
  emu_->x86.R_EFLG = (v & 0x0FD5) | 0x0002;
}

void Machine::SetFlag(uint16_t bit, bool on) {
  if (on) {
    emu_->x86.R_EFLG |= bit;
  } else {
    emu_->x86.R_EFLG &= ~uint32_t(bit);
  }
}

Regs Machine::regs() const {
  return {ax(), bx(), cx(), dx(), si(), di(), ds(), es()};
}

void Machine::set_regs(const Regs& r) {
  set_ax(r.ax);
  set_bx(r.bx);
  set_cx(r.cx);
  set_dx(r.dx);
  set_si(r.si);
  set_di(r.di);
  set_seg(Seg::kDs, r.ds);
  set_seg(Seg::kEs, r.es);
}

CpuState Machine::SaveCpu() const {
  const auto& x = emu_->x86;
  CpuState s;
  s.eax = x.R_EAX;
  s.ebx = x.R_EBX;
  s.ecx = x.R_ECX;
  s.edx = x.R_EDX;
  s.esi = x.R_ESI;
  s.edi = x.R_EDI;
  s.ebp = x.R_EBP;
  s.esp = x.R_ESP;
  s.eip = x.R_EIP;
  s.eflags = x.R_EFLG;
  s.cs = seg(Seg::kCs);
  s.ds = seg(Seg::kDs);
  s.es = seg(Seg::kEs);
  s.ss = seg(Seg::kSs);
  s.fs = seg(Seg::kFs);
  s.gs = seg(Seg::kGs);
  return s;
}

void Machine::RestoreCpu(const CpuState& s) {
  auto& x = emu_->x86;
  x.R_EAX = s.eax;
  x.R_EBX = s.ebx;
  x.R_ECX = s.ecx;
  x.R_EDX = s.edx;
  x.R_ESI = s.esi;
  x.R_EDI = s.edi;
  x.R_EBP = s.ebp;
  x.R_ESP = s.esp;
  x.R_EIP = s.eip;
  x.R_EFLG = s.eflags;
  set_seg(Seg::kCs, s.cs);
  set_seg(Seg::kDs, s.ds);
  set_seg(Seg::kEs, s.es);
  set_seg(Seg::kSs, s.ss);
  set_seg(Seg::kFs, s.fs);
  set_seg(Seg::kGs, s.gs);
}

void Machine::Push16(uint16_t v) {
  uint16_t newSp = uint16_t(sp() - 2);
  set_sp(newSp);
  Write16(Linear(ss(), newSp), v);
}

uint16_t Machine::Pop16() {
  uint16_t v = Read16(Linear(ss(), sp()));
  set_sp(uint16_t(sp() + 2));
  return v;
}

void Machine::Jump(uint16_t csValue, uint16_t ipValue) {
  set_seg(Seg::kCs, csValue);
  emu_->x86.R_EIP = ipValue;
}

// ---- Interrupt table, stubs and traps ----------------------------------------------------------

FarPtr Machine::Vector(uint8_t number) const {
  return {Read16(layout::memory::VectorSegment(number)),
          Read16(layout::memory::VectorOffset(number))};
}

void Machine::SetVector(uint8_t number, FarPtr address) {
  Write16(layout::memory::VectorOffset(number), address.offset);
  Write16(layout::memory::VectorSegment(number), address.segment);
}

FarPtr Machine::StubAddress(uint8_t number) const {
  return {kBiosSegment, uint16_t(number * kStubSize)};
}

void Machine::InstallStubs() {
  for (int n = 0; n < 256; ++n) {
    uint32_t at = Linear(kBiosSegment, uint16_t(n * kStubSize));
    const uint8_t stub[kStubSize] = {0xCD, uint8_t(n), 0xCA, 0x02, 0x00, 0x90, 0x90, 0x90};
    WriteBlock(at, stub, sizeof stub);
    SetVector(uint8_t(n), StubAddress(uint8_t(n)));
  }
  // Reset vector, BIOS date and model byte, as programs sometimes look at them.
  const uint8_t reset[] = {0xEA, 0x00, 0x00, 0x00, 0xF0};
  WriteBlock(Linear(kBiosSegment, 0xFFF0), reset, sizeof reset);
  const char date[] = "01/10/92";
  WriteBlock(Linear(kBiosSegment, 0xFFF5), date, 8);
  Write8(Linear(kBiosSegment, 0xFFFE), 0xFC);
}

void Machine::InstallService(uint8_t number, Service service) {
  services_[number] = std::move(service);
}

bool Machine::HasService(uint8_t number) const {
  return bool(services_[number]);
}

FarPtr Machine::AddTrap(std::function<void(Machine&)> fn, TrapReturn ret) {
  uint16_t offset = uint16_t(kTrapBase + traps_.size() * kTrapSize);
  if (offset + kTrapSize > kTrapLimit) {
    RequestStop(Stop::kError, 126, "dospc: too many traps");
    return {kBiosSegment, kTrapBase};
  }
  traps_.push_back({std::move(fn), ret});
  uint8_t code[kTrapSize] = {0xCD, kTrapInt, 0xCF, 0x90};
  if (ret == TrapReturn::kRetf) code[2] = 0xCB;
  if (ret == TrapReturn::kNone) {
    code[2] = 0xEB;  // jmp $: never reached, the trap stops the CPU
    code[3] = 0xFE;
  }
  WriteBlock(Linear(kBiosSegment, offset), code, sizeof code);
  return {kBiosSegment, offset};
}

void Machine::LogInterrupt(uint8_t number, bool native) {
  if (!logging_ || interruptLog_.size() >= config_.logLimit) return;
  InterruptRecord r;
  r.number = number;
  r.ax = ax();
  r.bx = bx();
  r.cx = cx();
  r.dx = dx();
  r.si = si();
  r.di = di();
  r.ds = ds();
  r.es = es();
  r.native = native;
  interruptLog_.push_back(r);
}

int Machine::OnInterrupt(uint8_t number, unsigned type) {
  const auto& x = emu_->x86;
  uint16_t fromCs = x.saved_cs;
  uint32_t fromIp = x.saved_eip;
  bool fault = (type & 0xFF) == INTR_TYPE_FAULT;
  if (!fault && fromCs == kBiosSegment && fromIp < kTrapLimit) {
    if (fromIp < kTrapBase) {
      // A stub: serve natively. The caller's frame (IP, CS, FLAGS) is on top of the stack;
      // the service runs with the caller's interrupt flag, as a BIOS that enables it would.
      uint16_t callerFlags = Read16(Linear(ss(), uint16_t(sp() + 4)));
      SetFlag(layout::flags::kInterrupt, (callerFlags & layout::flags::kInterrupt) != 0);
      uint8_t vector = uint8_t(fromIp / kStubSize);
      Charge(kServiceCallInstructions);
      // A call that reached the stub without an INT through the table (a far call through the
      // vector, or a handler that calls the old vector) is logged here.
      if (!(lastDispatch_.valid && lastDispatch_.number == vector && lastDispatch_.ss == ss() &&
            lastDispatch_.sp == sp())) {
        LogInterrupt(vector, false);
      }
      lastDispatch_ = {};
      if (services_[vector]) services_[vector](*this);
      return 1;
    }
    size_t index = (fromIp - kTrapBase) / kTrapSize;
    if (index < traps_.size()) {
      auto fn = traps_[index].fn;  // copy: the trap may add traps
      fn(*this);
    }
    return 1;
  }
  if (fault) {
    RaiseFault(number, fromCs, uint16_t(fromIp));
    return 1;
  }
  LogInterrupt(number, false);
  lastDispatch_ = {number, ss(), uint16_t(sp() - 6), true};
  return 0;
}

void Machine::RaiseFault(uint8_t number) {
  // Counted as the instruction that faulted: a handler that is that instruction again must still
  // run into the limit.
  Charge(1);
  RaiseFault(number, cs(), ip());
}

void Machine::RaiseFault(uint8_t number, uint16_t fromCs, uint16_t fromIp) {
  FarPtr v = Vector(number);
  if (v == StubAddress(number) && !services_[number]) {
    char text[96];
    snprintf(text, sizeof text, "dospc: CPU fault %02Xh at %04X:%04X", number, fromCs, fromIp);
    RequestStop(Stop::kFault, 126, text);
    return;
  }
  // A program's own handler, or the BIOS's: enter it with a real-mode frame (no error code).
  Push16(flags());
  Push16(fromCs);
  Push16(fromIp);
  SetFlag(layout::flags::kInterrupt, false);
  Jump(v.segment, v.offset);
}

uint8_t Machine::FetchByte(uint32_t linear) const {
  for (size_t i = 0; i < maskedCount_; ++i) {
    if (maskedFetches_[i] == linear) return 0xF0;  // LOCK
  }
  return Read8(linear);
}

bool Machine::OnCode() {
  maskedCount_ = 0;
  if (logging_) {
    uint8_t op = Read8(emu_->x86.R_CS_BASE + emu_->x86.R_EIP);
    if ((op == 0xFA || op == 0xFB) && flagEvents_.size() < config_.logLimit) {
      flagEvents_.push_back({op == 0xFB, instructions(), false});
    }
  }
  if (instructions() >= scheduler_.next()) scheduler_.RunDue(instructions());
  if (InterruptsEnabled() && pic_->Deliverable() >= 0 && InjectHardwareInterrupt()) return true;
  // The host's turn ends the CPU library's run; RunLoop serves it before the next.
  if (++untilHostPoll_ >= kInstructionsPerHostPoll || hostPoll_.load(std::memory_order_relaxed)) {
    untilHostPoll_ = 0;
    hostPoll_.store(true, std::memory_order_relaxed);
    return true;
  }
  uint8_t lead = Read8(emu_->x86.R_CS_BASE + emu_->x86.R_EIP);
  if (!kCheckedLeads[lead]) return false;
  PrefixRepeats prefixes;
  prefixes.opcode = lead;
  if (IsPrefixByte(lead)) prefixes = RepeatedSizePrefixes(*this);
  if (prefixes.opcode == kHlt && !InterruptsEnabled()) {
    RequestStop(Stop::kHalted, kHaltedStatus, "dospc: halted with interrupts off");
    return true;
  }
  // A shift run here, or a fault raised here, ends the CPU library's run (RunLoop starts the
  // next), so that the instruction after it comes through here too.
  if (RaiseTooLongInstruction(*this) || RunShift(*this) || RaiseHostTrappingDivide(*this) ||
      RunFlagsTransfer(*this)) {
    return true;
  }
  maskedFetches_ = prefixes.at;
  maskedCount_ = prefixes.count;
  return false;
}

uint16_t Machine::CallInterrupt(uint8_t number, Regs& r) {
  if (stopped()) return layout::flags::kCarry;
  CpuState saved = SaveCpu();
  set_regs(r);
  CallInterruptWithCpu(number);
  uint16_t result = flags();
  if (stopped()) {
    result = layout::flags::kCarry;
  } else {
    r = regs();
  }
  RestoreCpu(saved);
  return result;
}

bool Machine::CallInterruptWithCpu(uint8_t number) {
  if (stopped()) return true;
  if (calls_.size() >= size_t(kMaxNestedCalls)) {
    RequestStop(
        Stop::kBroken, 126,
        "dospc: interrupt calls nested more than " + std::to_string(kMaxNestedCalls) + " deep");
    return true;
  }
  uint16_t backCs = cs();
  uint32_t backIp = emu_->x86.R_EIP;
  LogInterrupt(number, true);
  Call call;
  lastDispatch_ = {number, ss(), uint16_t(sp() - 6), true};
  uint16_t before = sp();
  Push16(flags());
  Push16(returnTrap_.segment);
  Push16(returnTrap_.offset);
  SetFlag(layout::flags::kInterrupt, false);
  FarPtr v = Vector(number);
  Jump(v.segment, v.offset);
  // The CPU library keeps the interrupt it is dispatching (ours, when this runs inside a
  // service) pending until the service returns; a nested run must start without it.
  auto& x = emu_->x86;
  unsigned pendingType = x.intr_type;
  uint8_t pendingNumber = x.intr_nr;
  unsigned pendingError = x.intr_errcode;
  uint16_t savedCs = x.saved_cs;
  uint32_t savedEip = x.saved_eip;
  x.intr_type = 0;
  calls_.push_back(&call);
  RunLoop(&call);
  calls_.pop_back();
  x.intr_type = pendingType;
  x.intr_nr = pendingNumber;
  x.intr_errcode = pendingError;
  x.saved_cs = savedCs;
  x.saved_eip = savedEip;
  set_seg(Seg::kCs, backCs);
  emu_->x86.R_EIP = backIp;
  return stopped() || call.returnSp == before;
}

void Machine::OnReturnTrap() {
  if (calls_.empty()) {
    RequestStop(Stop::kFault, 126, "dospc: return to a native caller that is not waiting");
    return;
  }
  calls_.back()->done = true;
  calls_.back()->returnSp = sp();
  x86emu_stop(emu_);
}

// ---- Running ----------------------------------------------------------------------------------

void Machine::RunLoop(Call* until) {
  while (!stopped() && !(until && until->done)) {
    emu_->x86.mode &= ~uint32_t(_MODE_HALTED);
    unsigned flagsToRun = emu_->max_instr ? X86EMU_RUN_MAX_INSTR : 0;
    unsigned why = x86emu_run(emu_, flagsToRun);
    if ((why & X86EMU_RUN_MAX_INSTR) && !stopped()) {
      RequestStop(Stop::kInstructionLimit, 126, "dospc: instruction limit reached");
    }
    if (hostPoll_.load(std::memory_order_relaxed) && !stopped()) ServeHost();
  }
  if (stopped()) {
    x86emu_stop(emu_);  // so that an enclosing run ends too
  } else {
    emu_->x86.mode &= ~uint32_t(_MODE_HALTED);
  }
}

bool Machine::InjectHardwareInterrupt() {
  uint8_t vector = pic_->Acknowledge();
  Push16(flags());
  Push16(cs());
  Push16(ip());
  SetFlag(layout::flags::kInterrupt, false);
  SetFlag(layout::flags::kTrap, false);
  // Marked as dispatched, so that the stub does not log it as a call.
  lastDispatch_ = {vector, ss(), sp(), true};
  FarPtr v = Vector(vector);
  Jump(v.segment, v.offset);
  return true;
}

void Machine::DeliverDueInterrupts() {
  scheduler_.RunWaitHandlers();
  scheduler_.RunDue(instructions());
  while (!stopped() && InterruptsEnabled() && pic_->Deliverable() >= 0) {
    uint8_t vector = pic_->Acknowledge();
    Regs r = regs();
    CallInterrupt(vector, r);
  }
}

void Machine::ServeHost(bool poll) {
  hostPoll_.store(false, std::memory_order_relaxed);
  int status = hostStop_.load(std::memory_order_relaxed);
  if (status >= 0) {
    RequestStop(Stop::kHost, status);
    return;
  }
  // A front-end that calls back into the machine from its poll (Ctrl-Break through INT 1Bh)
  // does not get a second turn inside its first.
  if (!poll || !onHostPoll || servingHost_) return;
  servingHost_ = true;
  onHostPoll(*this);
  servingHost_ = false;
}

void Machine::Run() {
  if (stopped()) return;
  RunLoop(nullptr);
}

void Machine::RequestStop(Stop reason, int status, std::string message) {
  if (stop_ != Stop::kNone) return;
  stop_ = reason;
  exitStatus_ = status;
  stopMessage_ = std::move(message);
  x86emu_stop(emu_);
}

void Machine::ClearStop() {
  stop_ = Stop::kNone;
  exitStatus_ = 0;
  stopMessage_.clear();
  emu_->x86.mode &= ~uint32_t(_MODE_HALTED);
}

uint64_t Machine::instructions() const {
  return emu_->x86.R_TSC;
}

void Machine::Charge(uint64_t count) {
  emu_->x86.R_TSC += count;
}

void Machine::SetInstructionLimit(uint64_t limit) {
  emu_->max_instr = limit;
}

void Machine::SetInterruptFlagFromHost(bool enabled) {
  SetFlag(layout::flags::kInterrupt, enabled);
  if (logging_ && flagEvents_.size() < config_.logLimit) {
    flagEvents_.push_back({enabled, instructions(), true});
  }
}

void Machine::ClearLogs() {
  interruptLog_.clear();
  bus_.ClearLog();
  flagEvents_.clear();
  display().ClearLog();
  events_.clear();
}

void Machine::LogEvent(std::string line) {
  if (onEvent) onEvent(line);
  if (events_.size() < config_.logLimit) events_.push_back(std::move(line));
}

}  // namespace pc
