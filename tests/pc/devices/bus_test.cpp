// The bus: ports answer from the device registered last, unregistered ports float high, and
// memory devices see program accesses (not the host's raw ones) inside their range only.
#include "pc/bus/bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/pic/interrupt_controller.h"

namespace {

struct Latch : pc::PortDevice {
  uint8_t value = 0;
  std::vector<uint16_t> seen;
  uint8_t In(uint16_t port) override {
    seen.push_back(port);
    return value;
  }
  void Out(uint16_t port, uint8_t v) override {
    seen.push_back(port);
    value = v;
  }
};

struct Watch : pc::MemoryDevice {
  std::vector<uint32_t> reads, writes;
  bool refuse = false;
  void OnRead(uint32_t linear, uint8_t) override { reads.push_back(linear); }
  bool OnWrite(uint32_t linear, uint8_t) override {
    writes.push_back(linear);
    return !refuse;
  }
};

TEST(Bus, PortsGoToTheDeviceThatRegisteredThemLast) {
  pc::Bus bus(100);
  Latch first, second;
  EXPECT_EQ(bus.In(0x300), 0xFF);  // nobody there
  bus.AttachPorts(0x300, 0x303, &first);
  bus.AttachPort(0x302, &second);
  bus.Out(0x300, 0x11);
  bus.Out(0x302, 0x22);
  bus.Out(0x304, 0x33);  // one past the range: nobody
  EXPECT_EQ(first.value, 0x11);
  EXPECT_EQ(second.value, 0x22);
  EXPECT_EQ(bus.In(0x303), 0x11);
  EXPECT_EQ(bus.In(0x2FF), 0xFF);
  EXPECT_EQ(first.seen, (std::vector<uint16_t>{0x300, 0x303}));
  EXPECT_EQ(second.seen, (std::vector<uint16_t>{0x302}));
  EXPECT_EQ(bus.LastOut(0x304), 0x33);
}

TEST(Bus, TheLogKeepsEveryAccessUpToItsLimit) {
  pc::Bus bus(3);
  bus.EnableLogging(true);
  for (uint8_t v = 0; v < 5; ++v) bus.Out(0x80, v);
  ASSERT_EQ(bus.portLog().size(), 3u);
  EXPECT_EQ(bus.portLog()[2].value, 2);
  EXPECT_TRUE(bus.portLog()[2].write);
  bus.ClearLog();
  EXPECT_EQ(bus.In(0x80), 0xFF);
  ASSERT_EQ(bus.portLog().size(), 1u);
  EXPECT_FALSE(bus.portLog()[0].write);
}

TEST(Bus, AMemoryDeviceSeesProgramAccessesInsideItsRangeOnly) {
  pc::Machine m;
  Watch watch;
  m.bus().AttachMemory(0x20000, 0x20010, &watch);
  for (uint32_t at : {0x1FFFFu, 0x20000u, 0x2000Fu, 0x20010u}) {
    m.ProgramWrite8(at, 0x5A);
    m.ProgramRead8(at);
  }
  EXPECT_EQ(watch.writes, (std::vector<uint32_t>{0x20000, 0x2000F}));
  EXPECT_EQ(watch.reads, (std::vector<uint32_t>{0x20000, 0x2000F}));
  m.Write8(0x20001, 1);  // the host's raw access goes past the device
  EXPECT_EQ(watch.writes.size(), 2u);
  EXPECT_EQ(m.Read8(0x20001), 1);
}

TEST(Bus, ReadOnlyMemoryKeepsItsBytesAgainstPrograms) {
  pc::Machine m({.adapter = pc::Adapter::kCga});  // no fonts of an EGA's or VGA's BIOS at C0000h
  pc::ReadOnlyMemory rom;
  m.Write8(0xC0000, 0x55);
  m.Write8(0xC01FF, 0x77);
  m.Write8(0xC0200, 0x66);
  m.bus().AttachMemory(0xC0000, 0xC0200, &rom);
  m.ProgramWrite8(0xC0000, 0);
  m.ProgramWrite8(0xC01FF, 0);
  m.ProgramWrite8(0xC0200, 0);  // just past the ROM: RAM again
  EXPECT_EQ(m.ProgramRead8(0xC0000), 0x55);
  EXPECT_EQ(m.Read8(0xC0200), 0);
  EXPECT_EQ(m.Read8(0xC01FF), 0x77);
}

TEST(Machine, FindsItsDevicesByTypeAndKeepsOnesAddedLater) {
  pc::Machine machine(pc::MachineConfig{.mouse = false});
  // The shorthands and the lookups give the same objects; the mouse driver is absent.
  EXPECT_EQ(&machine.device<pc::DisplayAdapter>(), &machine.display());
  EXPECT_EQ(machine.find<pc::InterruptController>(), &machine.pic());
  EXPECT_EQ(machine.find<pc::MouseDriver>(), nullptr);
  EXPECT_EQ(machine.find<Latch>(), nullptr);
  // One kept later is found by its type, the first of two of a type.
  Latch* first = machine.Adopt(std::make_unique<Latch>());
  machine.Adopt(std::make_unique<Latch>());
  EXPECT_EQ(machine.find<Latch>(), first);
  const pc::Machine& constant = machine;
  EXPECT_EQ(constant.find<Latch>(), first);
  // It answers on the bus once attached, as the built-in ones do.
  machine.bus().AttachPort(0x300, first);
  first->value = 0x5A;
  EXPECT_EQ(machine.In(0x300), 0x5A);
}

}  // namespace
