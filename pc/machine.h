// The virtual PC: one real-mode machine. The core here is the CPU bridge (memory, registers,
// IN and OUT onto the bus), interrupt dispatch (the interrupt table, native services, traps,
// faults, hardware interrupts from the interrupt controller), the event queue and the run loop.
// The pieces of hardware (display adapter, interrupt and keyboard controllers, timer and speaker,
// real-time clock) are devices on the bus (pc/bus/bus.h), built with the BIOS's parts from one
// list the machine owns; the BIOS and DOS are services. Nothing here is global: a run or a test
// builds its own machine.
//
// Services (BIOS, DOS) are native functions reached through trap stubs in segment F000h: the
// vector of each serviced interrupt points at a stub `INT n; RETF 2`; when the CPU executes that
// INT inside the stub area the native service runs on the CPU's registers, and RETF 2 hands the
// flags it set to the caller. A program that hooks a vector and chains to the old one therefore
// reaches the native service exactly as on a real PC.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layouts/flags.h"
#include "pc/bus/bus.h"
#include "pc/bus/memory_map.h"
#include "pc/cpu/cpu_model.h"
#include "pc/rtc/real_time_clock.h"
#include "pc/scheduler/scheduler.h"
#include "pc/video/adapter_model.h"
#include "pc/video/display_adapter.h"

struct x86emu_s;

namespace pc {

class Dos;
class InterruptController;
class KeyboardBios;
class KeyboardController;
class RealTimeClock;
class TimerSpeaker;
class VideoBios;

// The word of two bytes.
constexpr uint16_t WordOf(uint8_t high, uint8_t low) {
  return uint16_t(high << 8 | low);
}

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t linear() const { return (uint32_t(segment) << 4) + offset; }
  bool operator==(const FarPtr&) const = default;
};

// The 16-bit register block of a software interrupt as the caller loads it.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
};

// Everything a context switch needs: general, index, pointer and segment registers, flags.
struct CpuState {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0, esp = 0;
  uint32_t eip = 0, eflags = 0x0002;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0, fs = 0, gs = 0;
};

enum class Seg { kEs, kCs, kSs, kDs, kFs, kGs };

// Why the machine stopped running.
enum class Stop {
  kNone,
  kExit,              // the root program ended (status = its exit status)
  kFault,             // CPU fault or an exception nobody handles
  kInstructionLimit,  // --max-instructions reached
  kOutOfKeys,         // the key script is used up and the program waits for a key
  kError,             // a host-side failure the machine cannot go on after
  kHost,              // ended from the host: the user's quit key or a signal
  kBroken,            // the program broke what the machine relies on (nesting, BIOS or DOS data)
  kHalted,            // HLT with interrupts off: nothing can wake the CPU
};

// The exit status of a run that ends in HLT with interrupts off.
inline constexpr int kHaltedStatus = 123;

// What a call to a native service counts besides its INT, as a BIOS's entry, dispatch and IRET
// take: the host's own dispatch costs as much as that many emulated instructions.
inline constexpr uint64_t kServiceCallInstructions = 20;

// Calls into services that may be nested (a service calling an interrupt whose handler calls a
// service ...). DOS is not re-entrant either; past this the run ends.
inline constexpr int kMaxNestedCalls = 32;

struct MachineConfig {
  Adapter adapter = Adapter::kVga;
  bool enhancedKeyboard = true;           // 0040:0096 bit 4
  uint64_t maxInstructions = 0;           // 0: no bound
  bool logging = false;                   // interrupt, port, flag and video-access logs
  size_t logLimit = 1u << 20;             // entries kept per log
  CpuModel cpu = CpuModel::k386;          // what PUSHF and POPF make of FLAGS bits 12 to 15
  int64_t clockStart = kFixedClockStart;  // the real-time clock's start
  bool mouse = true;                      // a mouse driver on INT 33h
};

// One software interrupt entering through the interrupt table (from emulated code or from
// native code through CallInterrupt), with the registers at entry.
struct InterruptRecord {
  uint8_t number = 0;
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool native = false;  // issued by native code (the host seam), not by an INT instruction
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax & 0xFF); }
};

// A change of the interrupt flag.
struct FlagEvent {
  bool enabled = false;
  uint64_t instruction = 0;  // emulated instructions executed before it
  bool host = false;         // made by native code through the seam
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Adapter adapter() const { return config_.adapter; }

  // ---- Memory (1 MiB plus the high memory area). Raw access: no accounting.
  uint8_t Read8(uint32_t linear) const { return linear < kMemorySize ? memory_[linear] : 0xFF; }
  uint16_t Read16(uint32_t linear) const;
  void Write8(uint32_t linear, uint8_t value);
  void Write16(uint32_t linear, uint16_t value);
  uint8_t Read8(FarPtr p) const { return Read8(p.linear()); }
  uint16_t Read16(FarPtr p) const { return Read16(p.linear()); }
  void Write8(FarPtr p, uint8_t v) { Write8(p.linear(), v); }
  void Write16(FarPtr p, uint16_t v) { Write16(p.linear(), v); }
  void ReadBlock(uint32_t linear, void* to, size_t count) const;
  void WriteBlock(uint32_t linear, const void* from, size_t count);
  // Copies `count` bytes within memory, as memmove does (the BIOS's scrolls).
  void MoveBlock(uint32_t to, uint32_t from, size_t count);
  std::string ReadString(uint32_t linear, size_t max = 65535) const;  // up to the NUL
  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return (uint32_t(segment) << 4) + offset;
  }
  // Program access: what the CPU and the host seam do. A device watching the address (the
  // display adapter's text buffers, a ROM) sees it first.
  uint8_t ProgramRead8(uint32_t linear) {
    uint8_t v = Read8(linear);
    if (MemoryDevice* device = bus_.MemoryOwner(linear)) device->OnRead(linear, v);
    return v;
  }
  void ProgramWrite8(uint32_t linear, uint8_t value) {
    MemoryDevice* device = bus_.MemoryOwner(linear);
    if (device == nullptr || device->OnWrite(linear, value)) Write8(linear, value);
  }

  // ---- Ports: the CPU's IN and OUT, and a native BIOS's, go onto the bus.
  uint8_t In(uint16_t port) { return bus_.In(port); }
  void Out(uint16_t port, uint8_t value) { bus_.Out(port, value); }
  Bus& bus() { return bus_; }
  const Bus& bus() const { return bus_; }
  // Keeps `device` alive as long as the machine, in its list of devices; returns it.
  template <class T>
  T* Adopt(std::unique_ptr<T> device) {
    T* raw = device.get();
    devices_.push_back({&kDeviceTag<T>, std::shared_ptr<void>(std::move(device))});
    return raw;
  }
  // The machine's device of type T (the first, if there are several), or null.
  template <class T>
  T* find() {
    return static_cast<T*>(FindDevice(&kDeviceTag<T>));
  }
  template <class T>
  const T* find() const {
    return static_cast<const T*>(FindDevice(&kDeviceTag<T>));
  }
  // The same, for a device every machine has.
  template <class T>
  T& device() {
    return *static_cast<T*>(DeviceOf(&kDeviceTag<T>));
  }
  template <class T>
  const T& device() const {
    return *static_cast<const T*>(DeviceOf(&kDeviceTag<T>));
  }

  // ---- CPU registers.
  uint16_t ax() const;
  uint16_t bx() const;
  uint16_t cx() const;
  uint16_t dx() const;
  uint16_t si() const;
  uint16_t di() const;
  uint16_t bp() const;
  uint16_t sp() const;
  uint16_t ip() const;
  uint8_t al() const { return uint8_t(ax() & 0xFF); }
  uint8_t ah() const { return uint8_t(ax() >> 8); }
  uint8_t bl() const { return uint8_t(bx() & 0xFF); }
  uint8_t bh() const { return uint8_t(bx() >> 8); }
  uint8_t cl() const { return uint8_t(cx() & 0xFF); }
  uint8_t ch() const { return uint8_t(cx() >> 8); }
  uint8_t dl() const { return uint8_t(dx() & 0xFF); }
  uint8_t dh() const { return uint8_t(dx() >> 8); }
  void set_ax(uint16_t v);
  void set_bx(uint16_t v);
  void set_cx(uint16_t v);
  void set_dx(uint16_t v);
  void set_si(uint16_t v);
  void set_di(uint16_t v);
  void set_bp(uint16_t v);
  void set_sp(uint16_t v);
  void set_ip(uint16_t v);
  void set_al(uint8_t v) { set_ax(WordOf(ah(), v)); }
  void set_ah(uint8_t v) { set_ax(WordOf(v, al())); }
  void set_bl(uint8_t v) { set_bx(WordOf(bh(), v)); }
  void set_bh(uint8_t v) { set_bx(WordOf(v, bl())); }
  void set_cl(uint8_t v) { set_cx(WordOf(ch(), v)); }
  void set_ch(uint8_t v) { set_cx(WordOf(v, cl())); }
  void set_dl(uint8_t v) { set_dx(WordOf(dh(), v)); }
  void set_dh(uint8_t v) { set_dx(WordOf(v, dl())); }
  uint16_t seg(Seg s) const;
  void set_seg(Seg s, uint16_t value);
  uint16_t cs() const { return seg(Seg::kCs); }
  uint16_t ds() const { return seg(Seg::kDs); }
  uint16_t es() const { return seg(Seg::kEs); }
  uint16_t ss() const { return seg(Seg::kSs); }
  uint16_t flags() const;
  void set_flags(uint16_t v);
  void SetFlag(uint16_t bit, bool on);
  bool Flag(uint16_t bit) const { return (flags() & bit) != 0; }
  // The usual service result: carry clear, or carry set with AX = error code.
  void Succeed() { SetFlag(layout::flags::kCarry, false); }
  void Fail(uint16_t error) {
    set_ax(error);
    SetFlag(layout::flags::kCarry, true);
  }
  Regs regs() const;           // AX..DI, DS, ES
  void set_regs(const Regs&);  // AX..DI, DS, ES
  CpuState SaveCpu() const;
  void RestoreCpu(const CpuState& state);
  void Push16(uint16_t v);
  uint16_t Pop16();
  // Starts execution at cs:ip with the given stack (the other registers are left alone).
  void Jump(uint16_t cs, uint16_t ip);

  // ---- The interrupt table and services.
  FarPtr Vector(uint8_t number) const;
  void SetVector(uint8_t number, FarPtr address);
  using Service = std::function<void(Machine&)>;
  // Serves interrupt `number` natively: its stub in F000h calls `service`, and the vector points
  // at the stub. Installing again replaces the service.
  void InstallService(uint8_t number, Service service);
  FarPtr StubAddress(uint8_t number) const;
  bool HasService(uint8_t number) const;
  // A far address whose execution calls `fn` and then returns as `ret` says.
  enum class TrapReturn { kIret, kRetf, kNone };
  FarPtr AddTrap(std::function<void(Machine&)> fn, TrapReturn ret = TrapReturn::kIret);
  // Issues interrupt `number` through the interrupt table from native code, as an INT
  // instruction at the current CS:IP would, and runs the CPU until the handler returns. Works
  // nested (from inside a service or trap). The CPU state other than the registers of `regs`
  // is left as it was. Returns the flags. When the machine stops meanwhile, returns with
  // `regs` unchanged and the carry flag set.
  uint16_t CallInterrupt(uint8_t number, Regs& regs);
  // Same, with the registers already in the CPU; on return the CPU holds the handler's results
  // and CS:IP is back where it was (used by DOS for console output through INT 10h, and for
  // INT 23h). False when the handler returned with RETF, leaving the flags word on the stack.
  bool CallInterruptWithCpu(uint8_t number);

  // Raises CPU fault `number` at CS:IP as the CPU does: enters its handler with a real-mode
  // frame, or ends the run when the vector is still the BIOS's and nothing serves it.
  void RaiseFault(uint8_t number);

  // ---- Running.
  // Runs from the current CS:IP until the machine stops.
  void Run();
  void RequestStop(Stop reason, int status, std::string message = {});
  bool stopped() const { return stop_ != Stop::kNone; }
  Stop stopReason() const { return stop_; }
  int exitStatus() const { return exitStatus_; }
  const std::string& stopMessage() const { return stopMessage_; }
  // Clears a stop so the machine can run again (the --tsr programs run one after the other).
  void ClearStop();
  uint64_t instructions() const;
  void SetInstructionLimit(uint64_t limit);  // 0: none
  // Counts native work a service does in proportion to what a program asked (a string of 64 KiB
  // characters for one INT, a chain of memory blocks walked) as that many instructions, so that
  // the limit bounds it too. Every call of a service counts kServiceCallInstructions as well.
  void Charge(uint64_t instructions);
  int callDepth() const { return int(calls_.size()); }

  // ---- Interrupt flag, as native code sets it through the seam.
  void SetInterruptFlagFromHost(bool enabled);
  bool InterruptsEnabled() const { return Flag(layout::flags::kInterrupt); }

  // ---- Logs (kept when config.logging is set, or after EnableLogging(true)): interrupts and
  // the interrupt flag here, ports on the bus, text-buffer accesses in the display adapter.
  void EnableLogging(bool on);
  bool logging() const { return logging_; }
  const std::vector<InterruptRecord>& interruptLog() const { return interruptLog_; }
  const std::vector<PortRecord>& portLog() const { return bus_.portLog(); }
  const std::vector<FlagEvent>& flagEvents() const { return flagEvents_; }
  void ClearLogs();  // all of them, and the snow count
  // A line for the --log file ("exec: ...", "exit: ...").
  void LogEvent(std::string line);
  const std::vector<std::string>& events() const { return events_; }
  std::function<void(const std::string&)> onEvent;  // called for each LogEvent line too

  // ---- Shorthands for the devices on the bus and the BIOS's parts every machine has.
  DisplayAdapter& display() { return device<DisplayAdapter>(); }
  const DisplayAdapter& display() const { return device<DisplayAdapter>(); }
  InterruptController& pic() { return *pic_; }
  KeyboardController& keyboardController() { return device<KeyboardController>(); }
  RealTimeClock& rtc() { return device<RealTimeClock>(); }
  TimerSpeaker& timer() { return device<TimerSpeaker>(); }
  VideoBios& video() { return device<VideoBios>(); }
  const VideoBios& video() const { return device<VideoBios>(); }
  KeyboardBios& keyboard() { return device<KeyboardBios>(); }

  // ---- The host's turn. onHostPoll runs between two instructions about every 64 Ki
  // instructions and soon after RequestHostPoll; a front-end draws and reads keys there.
  // RequestHostPoll and RequestStopFromHost are safe from a signal handler or another thread.
  std::function<void(Machine&)> onHostPoll;
  void RequestHostPoll() { hostPoll_.store(true, std::memory_order_relaxed); }
  // Ends the run with `status` at the next instruction boundary or wait (Stop::kHost).
  void RequestStopFromHost(int status) {
    hostStop_.store(status, std::memory_order_relaxed);
    RequestHostPoll();
  }
  // ---- Events and hardware interrupts. Devices schedule their work at instruction counts
  // (the timer raises IRQ 0 at each tick); the run loop runs what is due before each
  // instruction and takes the interrupt controller's request at an instruction boundary when
  // the interrupt flag is set (INT 8 for IRQ 0 unless the controller was given another base).
  // The interrupt log does not list them.
  Scheduler& scheduler() { return scheduler_; }
  // What a wait with interrupts on does while no instruction runs (a front-end waiting for
  // input, as the BIOS waits with interrupts enabled): the events due now, then the requests
  // deliverable now, through the table.
  void DeliverDueInterrupts();

  // Carries out what the host asked for and, when `poll`, gives onHostPoll its turn. A front-end
  // waiting for input calls it without `poll`.
  void ServeHost(bool poll = true);

 private:
  friend struct MachineAccess;
  friend struct CpuAccess;  // the code that runs instructions in the CPU library's place
  friend class Dos;         // sets and finds itself (Dos::Of)
  // One entry of the device list: the device and its type's tag.
  struct Device {
    const void* tag = nullptr;
    std::shared_ptr<void> object;
  };
  template <class T>
  static constexpr char kDeviceTag = 0;  // its address names T
  // Builds a device into the list and onto the bus (its Attach, when it has one).
  template <class T, class... Args>
  T& AddDevice(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *owned;
    if constexpr (requires { made.Attach(bus_); }) made.Attach(bus_);
    Adopt(std::move(owned));
    return made;
  }
  void* FindDevice(const void* tag) const;
  void* DeviceOf(const void* tag) const;  // ends the host process when the machine has none
  struct Call;
  struct Trap {
    std::function<void(Machine&)> fn;
    TrapReturn ret;
  };
  void InstallStubs();
  void RunLoop(Call* until);
  int OnInterrupt(uint8_t number, unsigned type);
  void RaiseFault(uint8_t number, uint16_t fromCs, uint16_t fromIp);
  bool OnCode();  // true: the instruction at CS:IP ran here
  uint8_t FetchByte(uint32_t linear) const;
  void OnReturnTrap();
  void LogInterrupt(uint8_t number, bool native);
  bool InjectHardwareInterrupt();

  MachineConfig config_;
  x86emu_s* emu_ = nullptr;
  std::vector<uint8_t> memory_;
  std::array<Service, 256> services_{};
  std::vector<Trap> traps_;
  std::vector<Call*> calls_;
  FarPtr returnTrap_;
  struct Dispatch {
    uint8_t number = 0;
    uint16_t ss = 0;
    uint16_t sp = 0;
    bool valid = false;
  };
  Dispatch lastDispatch_;  // the last INT logged, to know its stub call when it arrives
  // Addresses of the prefix bytes of the instruction at CS:IP the CPU library fetches as LOCK:
  // the repeats of an operand-size or address-size prefix, which it would toggle the size at.
  std::array<uint32_t, 15> maskedFetches_{};
  size_t maskedCount_ = 0;
  Stop stop_ = Stop::kNone;
  int exitStatus_ = 0;
  std::string stopMessage_;
  bool logging_ = false;
  std::vector<InterruptRecord> interruptLog_;
  std::vector<FlagEvent> flagEvents_;
  std::vector<std::string> events_;
  Bus bus_;
  Scheduler scheduler_{[this] { return instructions(); }};
  std::atomic<bool> hostPoll_{false};
  std::atomic<int> hostStop_{-1};
  uint32_t untilHostPoll_ = 0;
  bool servingHost_ = false;
  std::vector<Device> devices_;         // in the order the machine was assembled
  InterruptController* pic_ = nullptr;  // the run loop's, before each instruction
  Dos* dos_ = nullptr;                  // the DOS running on this machine, if any
};

}  // namespace pc
