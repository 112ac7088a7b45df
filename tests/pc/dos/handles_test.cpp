// The system file table and the handle tables of processes: their limits, duplication, and
// handle tables that a program wrote itself.
#include "pc/dos/handles.h"

#include <fcntl.h>
#include <unistd.h>

#include "dos_test.h"
#include "layouts/dos.h"

namespace {

// An open file on a fresh descriptor (of /dev/null), to see when the table closes it.
std::unique_ptr<pc::Dos::OpenFile> HostFile(int* fd) {
  auto f = std::make_unique<pc::Dos::OpenFile>();
  f->fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  *fd = f->fd;
  return f;
}

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

TEST(FileTable, FillsToItsLastEntryAndRefusesOneMore) {
  pc::FileTable table;
  for (int i = 0; i < pc::FileTable::kEntries; ++i) {
    ASSERT_EQ(table.Add(std::make_unique<pc::Dos::OpenFile>()), i);
  }
  EXPECT_EQ(table.used(), 255);
  EXPECT_EQ(table.Add(std::make_unique<pc::Dos::OpenFile>()), -1);
  table.Release(17);
  EXPECT_EQ(table.Add(std::make_unique<pc::Dos::OpenFile>()), 17);  // the freed one, first
}

TEST(FileTable, EntriesOutOfRangeOrFreeAreNone) {
  pc::FileTable table;
  ASSERT_EQ(table.Add(std::make_unique<pc::Dos::OpenFile>()), 0);
  for (int index : {-1, 1, 254, 255, 256, 0xFFFF}) EXPECT_EQ(table.Get(index), nullptr) << index;
  table.Retain(255);  // nothing there: nothing happens
  table.Release(-1);
  EXPECT_NE(table.Get(0), nullptr);
}

TEST(FileTable, TheLastHandleClosesTheFile) {
  pc::FileTable table;
  int fd = -1;
  int s = table.Add(HostFile(&fd));
  table.Retain(s);
  table.Release(s);
  EXPECT_TRUE(IsOpen(fd));
  table.Release(s);
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_EQ(table.Get(s), nullptr);
  table.Release(s);  // once more: the entry is gone, nothing happens
  EXPECT_EQ(table.used(), 0);
}

class HandleTableTest : public VirtualPcTest {
 protected:
  pc::HandleTable Table() { return pc::HandleTable(machine(), platform::PspSegment()); }
  uint32_t Slot(uint16_t handle) {
    return pc::Machine::Linear(platform::PspSegment(), layout::psp::kHandles) + handle;
  }
};

TEST_F(HandleTableTest, TwentyInThePrefixWithTheFiveStandardHandles) {
  auto t = Table();
  EXPECT_EQ(t.size(), 20);
  EXPECT_EQ(t.address(), (pc::FarPtr{platform::PspSegment(), layout::psp::kHandles}));
  EXPECT_EQ(t.FirstFree(), 5);
  for (int h : {-1, 20, 21, 0xFFFF}) EXPECT_EQ(t.Raw(h), pc::HandleTable::kFree) << h;
  uint8_t after = machine().Read8(Slot(20));  // the environment's segment follows
  t.Set(20, uint8_t(after + 1));              // past the end: not written
  EXPECT_EQ(machine().Read8(Slot(20)), after);
  for (int h = 5; h < 20; ++h) t.Set(h, 0);
  EXPECT_EQ(t.FirstFree(), -1);
}

TEST_F(HandleTableTest, ATableTheProgramMovedIsFollowed) {
  auto t = Table();
  t.Place({0x9000, 0x10}, 3);
  machine().Write8(pc::Machine::Linear(0x9000, 0x11), 0x07);
  EXPECT_EQ(t.size(), 3);
  EXPECT_EQ(t.Raw(1), 0x07);
  EXPECT_EQ(t.Raw(3), pc::HandleTable::kFree);
  t.Place({0x9000, 0x10}, 0);
  EXPECT_EQ(t.FirstFree(), -1);
}

// The same tables through INT 21h.
class HandlesTest : public VirtualPcTest {
 protected:
  pc::HandleTable Table() { return pc::HandleTable(machine(), platform::PspSegment()); }
  uint16_t OpenNul() {
    auto r = Dos21({.ax = 0x3D02}, "NUL");
    EXPECT_FALSE(r.carry);
    return r.regs.ax;
  }
  DosResult Dup(uint16_t h) { return Dos21({.ax = 0x4500, .bx = h}); }
  DosResult Force(uint16_t from, uint16_t to) {
    return Dos21({.ax = 0x4600, .bx = from, .cx = to});
  }
  DosResult Close(uint16_t h) { return Dos21({.ax = 0x3E00, .bx = h}); }
  uint32_t Slot(uint16_t handle) {
    return pc::Machine::Linear(platform::PspSegment(), layout::psp::kHandles) + handle;
  }
};

TEST_F(HandlesTest, DuplicatesShareTheEntryUntilTheLastCloses) {
  uint16_t a = OpenNul();
  auto b = Dup(a);
  ASSERT_FALSE(b.carry);
  EXPECT_EQ(machine().Read8(Slot(b.regs.ax)), machine().Read8(Slot(a)));
  EXPECT_FALSE(Close(a).carry);
  EXPECT_EQ(Dos21({.ax = 0x4400, .bx = b.regs.ax}).regs.dx & 0x80, 0x80);  // still open
  EXPECT_FALSE(Close(b.regs.ax).carry);
  EXPECT_EQ(Close(b.regs.ax).regs.ax, 6);
}

TEST_F(HandlesTest, ForceDuplicateEdges) {
  uint16_t a = OpenNul();
  uint16_t other = OpenNul();
  EXPECT_FALSE(Force(a, a).carry);      // onto itself: nothing to do
  EXPECT_EQ(Force(a, 20).regs.ax, 6);   // past the table
  EXPECT_EQ(Force(19, 7).regs.ax, 6);   // from a closed handle
  EXPECT_FALSE(Force(a, other).carry);  // an open target is closed first
  EXPECT_EQ(machine().Read8(Slot(other)), machine().Read8(Slot(a)));
  machine().Write8(Slot(12), machine().Read8(Slot(a)));  // a copy made by hand
  EXPECT_FALSE(Force(a, 12).carry);
  EXPECT_FALSE(Close(a).carry);
  EXPECT_FALSE(Close(other).carry);
  // The entry was counted for a and other only: the hand-made copy names a closed file now.
  EXPECT_EQ(Close(12).regs.ax, 6);
}

TEST_F(HandlesTest, HandleTablesTheProgramWroteNameNothing) {
  for (uint8_t junk : {uint8_t(0xFE), uint8_t(200), uint8_t(60)}) {
    machine().Write8(Slot(9), junk);
    EXPECT_EQ(Close(9).regs.ax, 6) << int(junk);
    EXPECT_EQ(Dup(9).regs.ax, 6) << int(junk);
    EXPECT_EQ(Dos21({.ax = 0x4000, .bx = 9}).regs.ax, 6) << int(junk);
  }
}

TEST_F(HandlesTest, FullHandleTableRefusesOpensAndDuplicates) {
  for (int h = 5; h < 20; ++h) OpenNul();
  EXPECT_EQ(Dos21({.ax = 0x3D02}, "NUL").regs.ax, 4);
  EXPECT_EQ(Dup(1).regs.ax, 4);
  WriteFile('C', "A.TXT", "a");
  EXPECT_EQ(Dos21({.ax = 0x3D00}, "C:\\A.TXT").regs.ax, 4);
  EXPECT_EQ(Dos21({.ax = 0x3C00}, "C:\\B.TXT").regs.ax, 4);
}

TEST_F(HandlesTest, HandleCountGrowsShrinksAndRefusesToLoseOpenHandles) {
  EXPECT_FALSE(Dos21({.ax = 0x6700, .bx = 10}).carry);  // 20 or fewer: the prefix's table stays
  EXPECT_EQ(Table().size(), 20);
  ASSERT_FALSE(Dos21({.ax = 0x6700, .bx = 30}).carry);
  EXPECT_EQ(Table().size(), 30);
  EXPECT_EQ(Table().address().offset, 0);
  EXPECT_EQ(Table().Raw(1), machine().Read8(Slot(1)));  // the open handles came along
  uint16_t h = 0;
  for (int i = 5; i < 30; ++i) h = OpenNul();
  EXPECT_EQ(h, 29);
  EXPECT_EQ(Dos21({.ax = 0x3D02}, "NUL").regs.ax, 4);
  EXPECT_EQ(Dos21({.ax = 0x6700, .bx = 20}).regs.ax, 4);  // handle 29 is open
  for (int i = 20; i < 30; ++i) EXPECT_FALSE(Close(uint16_t(i)).carry);
  ASSERT_FALSE(Dos21({.ax = 0x6700, .bx = 20}).carry);
  EXPECT_EQ(Table().address(), (pc::FarPtr{platform::PspSegment(), layout::psp::kHandles}));
  uint16_t largest = Dos21({.ax = 0x4800, .bx = 0xFFFF}).regs.bx;
  ASSERT_FALSE(Dos21({.ax = 0x4800, .bx = largest}).carry);
  EXPECT_EQ(Dos21({.ax = 0x6700, .bx = 40}).regs.ax, 8);  // no memory left for the table
  EXPECT_EQ(Table().size(), 20);
}

}  // namespace
