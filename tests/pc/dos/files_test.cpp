// Files through handles: create, write, read, seek, close, delete, rename, attributes, and the
// names DOS refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "dos_test.h"
#include "layouts/dos.h"
#include "test_files.h"

namespace {

namespace attr = layout::attr;

class FilesTest : public VirtualPcTest {
 protected:
  uint16_t Open(const char* name, uint8_t mode) {
    auto r = Dos21({.ax = uint16_t(0x3D00 | mode)}, name);
    EXPECT_FALSE(r.carry) << name;
    return r.regs.ax;
  }
  uint16_t Write(uint16_t handle, const std::string& text) {
    platform::NearBuffer out(text.data(), uint16_t(text.size()));
    auto r = Dos21({.ax = 0x4000,
                    .bx = handle,
                    .cx = uint16_t(text.size()),
                    .dx = out.offset(),
                    .ds = out.segment()});
    EXPECT_FALSE(r.carry);
    return r.regs.ax;
  }
  std::string Read(uint16_t handle, uint16_t count) {
    std::string text(count, '\0');
    uint16_t got = 0;
    {
      platform::NearBuffer in(text.data(), count, true);
      auto r =
          Dos21({.ax = 0x3F00, .bx = handle, .cx = count, .dx = in.offset(), .ds = in.segment()});
      EXPECT_FALSE(r.carry);
      got = r.regs.ax;
    }
    return text.substr(0, got);
  }
  void Close(uint16_t handle) { EXPECT_FALSE(Dos21({.ax = 0x3E00, .bx = handle}).carry); }
};

TEST_F(FilesTest, CreateWriteReadSeek) {
  auto made = Dos21({.ax = 0x3C00}, "C:\\hello.txt");
  ASSERT_FALSE(made.carry);
  EXPECT_EQ(Write(made.regs.ax, "hello world"), 11);
  Close(made.regs.ax);
  EXPECT_EQ(ReadFile('C', "HELLO.TXT"), "hello world");  // the DOS name on the host
  uint16_t h = Open("HELLO.TXT", 0);
  auto seek = Dos21({.ax = 0x4200, .bx = h, .cx = 0, .dx = 6});
  EXPECT_EQ(seek.regs.ax, 6);
  EXPECT_EQ(Read(h, 100), "world");
  EXPECT_EQ(Read(h, 100), "");  // at the end: nothing, no error
  auto end = Dos21({.ax = 0x4202, .bx = h, .cx = 0xFFFF, .dx = 0xFFFB});  // -5 from the end
  EXPECT_EQ(end.regs.ax, 6);
  Close(h);
  EXPECT_TRUE(Dos21({.ax = 0x3E00, .bx = h}).carry);  // closed twice
}

TEST_F(FilesTest, HostNamesAreMatchedWithoutRegardToCase) {
  WriteFile('C', "sub/ReadMe.txt", "x");
  uint16_t h = Open("C:\\SUB\\README.TXT", 0);
  EXPECT_EQ(Read(h, 10), "x");
  Close(h);
}

TEST_F(FilesTest, RefusedNamesGetDosErrors) {
  WriteFile('C', "a.txt", "x");
  struct Case {
    const char* name;
    uint16_t error;
  };
  const Case cases[] = {
      {"C:\\MISSING.TXT", 2}, {"C:\\NODIR\\A.TXT", 3}, {"C:\\..\\A.TXT", 3},      {"C:\\A?.TXT", 2},
      {"C:\\A|B.TXT", 2},     {"Q:\\A.TXT", 3},        {"C:\\BAD|DIR\\A.TXT", 3},
  };
  for (const auto& c : cases) {
    auto r = Dos21({.ax = 0x3D00}, c.name);
    EXPECT_TRUE(r.carry) << c.name;
    EXPECT_EQ(r.regs.ax, c.error) << c.name;
  }
}

TEST_F(FilesTest, NoPathLeavesTheMappedFolder) {
  // A link inside C: that points outside it is invisible; ".." cannot climb above the root.
  auto outside = Folder('C').parent_path() / "outside.txt";
  { std::ofstream(outside) << "secret"; }
  std::filesystem::create_symlink(outside, Folder('C') / "LINK.TXT");
  std::filesystem::create_directory_symlink(Folder('C').parent_path(), Folder('C') / "UP");
  EXPECT_EQ(Dos21({.ax = 0x3D00}, "C:\\LINK.TXT").regs.ax, 2);
  EXPECT_EQ(Dos21({.ax = 0x3D00}, "C:\\UP\\OUTSIDE.TXT").regs.ax, 3);
  EXPECT_EQ(Dos21({.ax = 0x3D00}, "C:\\SUB\\..\\..\\OUTSIDE.TXT").regs.ax, 3);
  EXPECT_TRUE(Dos21({.ax = 0x3C00}, "C:\\UP\\NEW.TXT").carry);
  EXPECT_FALSE(std::filesystem::exists(Folder('C').parent_path() / "NEW.TXT"));
  // A link that stays inside the folder works.
  WriteFile('C', "REAL.TXT", "ok");
  std::filesystem::create_symlink(Folder('C') / "REAL.TXT", Folder('C') / "ALIAS.TXT");
  uint16_t h = Open("C:\\ALIAS.TXT", 0);
  EXPECT_EQ(Read(h, 10), "ok");
  Close(h);
  std::filesystem::remove(outside);
}

TEST_F(FilesTest, SidecarThatIsALinkOutIsNeitherReadNorWritten) {
  auto outside = Folder('C').parent_path() / "sidecar-outside";
  { std::ofstream(outside) << "A.TXT HS\n"; }
  std::filesystem::create_symlink(outside, Folder('C') / ".DOSATTR");
  WriteFile('C', "A.TXT", "a");
  // Its lines are not believed, nor written.
  EXPECT_EQ(Dos21({.ax = 0x4300}, "C:\\A.TXT").regs.cx, attr::kArchive);
  EXPECT_EQ(Dos21({.ax = 0x4301, .cx = attr::kHidden}, "C:\\A.TXT").regs.ax, 5);
  EXPECT_EQ(test_files::ReadFile(outside), "A.TXT HS\n");
  std::filesystem::remove(outside);
}

TEST_F(FilesTest, ReadOnlyDriveAndFiles) {
  EXPECT_EQ(Dos21({.ax = 0x3C00}, "Z:\\NEW.TXT").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x3D01}, "Z:\\COMMAND.COM").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x4100}, "Z:\\COMMAND.COM").regs.ax, 5);
  uint16_t h = Open("Z:\\COMMAND.COM", 0);  // reading is fine
  Close(h);
  WriteFile('C', "RO.TXT", "x");
  EXPECT_FALSE(Dos21({.ax = 0x4301, .cx = attr::kReadOnly}, "C:\\RO.TXT").carry);
  EXPECT_EQ(Dos21({.ax = 0x3D02}, "C:\\RO.TXT").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x4100}, "C:\\RO.TXT").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x4300}, "C:\\RO.TXT").regs.cx & attr::kReadOnly, attr::kReadOnly);
}

TEST_F(FilesTest, HiddenAndSystemLiveInTheSidecar) {
  WriteFile('C', "H.SYS", "x");
  const uint16_t hiddenSystem = attr::kHidden | attr::kSystem;
  EXPECT_FALSE(Dos21({.ax = 0x4301, .cx = hiddenSystem}, "C:\\H.SYS").carry);
  EXPECT_EQ(Dos21({.ax = 0x4300}, "C:\\H.SYS").regs.cx, hiddenSystem | attr::kArchive);
  EXPECT_EQ(ReadFile('C', ".DOSATTR"), "H.SYS HS\n");
  EXPECT_EQ(Dos21({.ax = 0x3D00}, "C:\\.DOSATTR").regs.ax, 2);  // invisible to DOS
}

TEST_F(FilesTest, DeleteAndRename) {
  WriteFile('C', "OLD.TXT", "x");
  EXPECT_FALSE(Dos21({.ax = 0x4301, .cx = attr::kHidden}, "C:\\OLD.TXT").carry);
  {
    platform::NearBuffer to("C:\\DIR\\NEW.TXT", 15);
    EXPECT_EQ(Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\OLD.TXT").regs.ax,
              3);
  }
  {
    platform::NearBuffer to("C:\\NEW.TXT", 11);
    EXPECT_FALSE(Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\OLD.TXT").carry);
  }
  EXPECT_EQ(ReadFile('C', "NEW.TXT"), "x");
  EXPECT_EQ(Dos21({.ax = 0x4300}, "C:\\NEW.TXT").regs.cx & attr::kHidden,
            attr::kHidden);  // hidden went along
  {
    platform::NearBuffer to("Z:\\NEW.TXT", 11);
    EXPECT_EQ(Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\NEW.TXT").regs.ax,
              17);
  }
  EXPECT_FALSE(Dos21({.ax = 0x4100}, "C:\\NEW.TXT").carry);
  EXPECT_EQ(Dos21({.ax = 0x4100}, "C:\\NEW.TXT").regs.ax, 2);
}

TEST_F(FilesTest, FreeSpaceIsEnforcedLikeAFullDisk) {
  Boot({.freeBytes = {{'C', 10}}});
  auto made = Dos21({.ax = 0x3C00}, "C:\\BIG.DAT");
  ASSERT_FALSE(made.carry);
  uint16_t h = made.regs.ax;
  EXPECT_EQ(Write(h, "0123456789ABCDE"), 10);  // a short count: the disk is full
  EXPECT_EQ(Write(h, "x"), 0);
  Close(h);
  EXPECT_EQ(ReadFile('C', "BIG.DAT"), "0123456789");
  auto space = Dos21({.ax = 0x3600, .dx = 3});
  EXPECT_EQ(space.regs.bx, 0);  // no free cluster left
  EXPECT_FALSE(Dos21({.ax = 0x4100}, "C:\\BIG.DAT").carry);
  made = Dos21({.ax = 0x3C00}, "C:\\SMALL.DAT");
  EXPECT_EQ(Write(made.regs.ax, "12345"), 5);  // deleting gave the space back
  Close(made.regs.ax);
}

TEST_F(FilesTest, WritesAtBeforeAndPastTheEndKeepTheFreeSpace) {
  // 1000 bytes free, less the 100 the file holds before each write.
  struct Case {
    uint32_t at;
    uint16_t count;
    uint16_t written;  // 0xFFFF: the call fails with error 27h
    uint64_t size;
    uint64_t freeAfter;
  };
  const Case cases[] = {
      {100, 50, 50, 150, 850},        // at the end
      {20, 50, 50, 100, 900},         // inside
      {80, 50, 50, 130, 870},         // across the end
      {500, 50, 50, 550, 450},        // past the end: the gap counts
      {100, 1000, 900, 1000, 0},      // more than is free: what fits
      {995, 10, 5, 1000, 0},          // past the end, room for part
      {1100, 10, 0, 100, 900},        // past the end, no room even for the gap
      {1000, 10, 0, 100, 900},        // the gap fills the room exactly: nothing is written
      {500, 0, 0, 500, 500},          // nothing written: the end moves out
      {2000, 0, 0xFFFF, 100, 900},    // ... and cannot: the space stays free
      {20, 0, 0, 20, 980},            // ... or in
      {0xFFFFFFF0, 50, 0, 100, 900},  // near 4 GiB with no room
  };
  Boot({.freeBytes = {{'C', 1000}}});
  const std::string block(1000, 'x');
  for (const auto& c : cases) {
    auto made = Dos21({.ax = 0x3C00}, "C:\\F.DAT");
    ASSERT_FALSE(made.carry);
    uint16_t h = made.regs.ax;
    ASSERT_EQ(Write(h, block.substr(0, 100)), 100);
    Dos21({.ax = 0x4200, .bx = h, .cx = uint16_t(c.at >> 16), .dx = uint16_t(c.at)});
    platform::NearBuffer out(block.data(), c.count);
    auto r = Dos21({.ax = 0x4000, .bx = h, .cx = c.count, .dx = out.offset(), .ds = out.segment()});
    if (c.written == 0xFFFF) {
      EXPECT_TRUE(r.carry) << c.at;
      EXPECT_EQ(r.regs.ax, 0x27) << c.at;
    } else {
      EXPECT_FALSE(r.carry) << c.at;
      EXPECT_EQ(r.regs.ax, c.written) << c.at << "+" << c.count;
    }
    Close(h);
    EXPECT_EQ(std::filesystem::file_size(Folder('C') / "F.DAT"), c.size) << c.at << "+" << c.count;
    EXPECT_EQ(dos().drives().FreeBytes('C'), c.freeAfter) << c.at << "+" << c.count;
    EXPECT_FALSE(Dos21({.ax = 0x4100}, "C:\\F.DAT").carry);
    EXPECT_EQ(dos().drives().FreeBytes('C'), 1000u);
  }
}

TEST_F(FilesTest, PositionsAndSizesStayBelowFourGiB) {
  auto made = Dos21({.ax = 0x3C00}, "C:\\BIG.DAT");
  ASSERT_FALSE(made.carry);
  uint16_t h = made.regs.ax;
  auto seek = Dos21({.ax = 0x4200, .bx = h, .cx = 0xFFFF, .dx = 0xFFFE});
  EXPECT_EQ(seek.regs.dx, 0xFFFF);
  EXPECT_EQ(seek.regs.ax, 0xFFFE);
  EXPECT_EQ(Write(h, "ab"), 1);  // the last byte a DOS file can hold
  EXPECT_EQ(Write(h, "c"), 0);
  auto past = Dos21({.ax = 0x4201, .bx = h, .cx = 0, .dx = 2});  // wraps as a double word
  EXPECT_EQ(past.regs.dx, 0);
  EXPECT_EQ(past.regs.ax, 1);
  Close(h);
  EXPECT_EQ(std::filesystem::file_size(Folder('C') / "BIG.DAT"), 0xFFFFFFFFu);
}

TEST_F(FilesTest, WhatAProgramWritesIsKeptUpToTheLastMegabyte) {
  // Past 2 MiB only the last 1 MiB is kept, however long a program writes.
  std::string block(0xFFFF, 'x');
  block.back() = '!';
  platform::NearBuffer out(block.data(), uint16_t(block.size()));
  for (int i = 0; i < 33; ++i) {
    Dos21({.ax = 0x4000, .bx = 1, .cx = 0xFFFF, .dx = out.offset(), .ds = out.segment()});
  }
  EXPECT_LE(dos().standardOutput().size(), 2u << 20);
  EXPECT_GE(dos().standardOutput().size(), 1u << 20);
  EXPECT_EQ(dos().standardOutput().back(), '!');
}

TEST_F(FilesTest, StandardHandlesAreTheConsole) {
  const char text[] = "on screen";
  platform::NearBuffer out(text, 9);
  EXPECT_FALSE(
      Dos21({.ax = 0x4000, .bx = 1, .cx = 9, .dx = out.offset(), .ds = out.segment()}).carry);
  EXPECT_EQ(RowText(0).substr(0, 9), "on screen");
  EXPECT_FALSE(
      Dos21({.ax = 0x4000, .bx = 2, .cx = 2, .dx = out.offset(), .ds = out.segment()}).carry);
  EXPECT_EQ(dos().standardError(), "on");
  // Each character went through the video BIOS teletype.
  int teletypes = 0;
  for (const auto& r : Interrupts(0x10)) teletypes += r.ah() == 0x0E;
  EXPECT_EQ(teletypes, 11);
  auto info = Dos21({.ax = 0x4400, .bx = 1});
  EXPECT_EQ(info.regs.dx & 0x80, 0x80);  // a device
}

TEST_F(FilesTest, DevicesKeepTheAccessTheyWereOpenedFor) {
  struct Case {
    const char* name;
    uint8_t mode;  // 0 read, 1 write, 2 both
    bool read;     // a read of 10 bytes, else a write of 10
    bool refused;  // error 5
  };
  const Case cases[] = {
      {"AUX", 1, true, true},    {"AUX", 1, false, false},   {"AUX", 0, false, true},
      {"AUX", 2, true, false},   {"CON", 1, true, true},     {"CON", 0, false, true},
      {"NUL", 0, true, false},   {"NUL", 0, false, true},    {"PRN", 1, false, false},
      {"CLOCK$", 1, true, true}, {"CLOCK$", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.name << " mode " << int(c.mode) << (c.read ? " read" : " write"));
    uint16_t h = Open(c.name, c.mode);
    char buffer[10] = {};
    platform::NearBuffer data(buffer, sizeof buffer, c.read);
    ForgetLogs();
    auto r = Dos21({.ax = uint16_t(c.read ? 0x3F00 : 0x4000),
                    .bx = h,
                    .cx = sizeof buffer,
                    .dx = data.offset(),
                    .ds = data.segment()});
    EXPECT_EQ(r.carry, c.refused);
    if (c.refused) {
      EXPECT_EQ(r.regs.ax, 5);
    }
    EXPECT_TRUE(Interrupts(0x16).empty()) << "a key was asked for";
    Close(h);
  }
}

TEST_F(FilesTest, TheClockIsADeviceOfDaysSince1980AndTheTime) {
  // Made, not created: nothing appears on the host, and DOS calls it a device.
  auto made = Dos21({.ax = 0x3C00}, "C:\\CLOCK$");
  ASSERT_FALSE(made.carry);
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "CLOCK$"));
  EXPECT_EQ(Dos21({.ax = 0x4400, .bx = made.regs.ax}).regs.dx & 0x88, 0x88);
  Close(made.regs.ax);
  // The clock starts at Friday 10 January 1992, 12:00: 4,392 days since 1 January 1980.
  uint16_t h = Open("CLOCK$", 2);
  std::string record = Read(h, 6);
  ASSERT_EQ(record.size(), 6u);
  EXPECT_EQ(uint8_t(record[0]) | uint8_t(record[1]) << 8, 4392);
  EXPECT_EQ(uint8_t(record[3]), 12);  // hours
  // Writing a record sets the clock: 29 February 2000 (7,364 days), 13:45:30.50.
  EXPECT_EQ(Write(h, std::string("\xC4\x1C\x2D\x0D\x32\x1E", 6)), 6);
  Close(h);
  auto date = Dos21({.ax = 0x2A00});
  EXPECT_EQ(date.regs.cx, 2000);
  EXPECT_EQ(date.regs.dx, 0x021D);
  auto time = Dos21({.ax = 0x2C00});
  EXPECT_EQ(time.regs.cx, 0x0D2D);
  EXPECT_EQ(time.regs.dx >> 8, 30);
  // With any extension, as every device.
  auto dotted = Dos21({.ax = 0x3C00}, "C:\\CLOCK$.DAT");
  ASSERT_FALSE(dotted.carry);
  Close(dotted.regs.ax);
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "CLOCK$.DAT"));
}

}  // namespace

// Functions of MS-DOS 5 that dospc does not have fail, where MS-DOS's dispatcher would only clear
// AL for a function it does not know: a program must not take what it finds for an answer.
TEST_F(FilesTest, FunctionsMsDos5HasAndDospcLacksFail) {
  for (uint16_t ax : std::initializer_list<uint16_t>{0x0300, 0x1B00, 0x5A00, 0x5C00, 0x6C00}) {
    auto r = Dos21({.ax = ax});
    EXPECT_TRUE(r.carry) << std::hex << ax;
    EXPECT_EQ(r.regs.ax, 1) << std::hex << ax;
  }
}

namespace {

// 15 June 1994, 13:45:30 in DOS's bit fields.
constexpr uint16_t kDate1994 = (14 << 9) | (6 << 5) | 15;
constexpr uint16_t kTime1345 = (13 << 11) | (45 << 5) | 15;

class HandleTimeTest : public FilesTest {
 protected:
  // The date and time find-first reports for `name`.
  std::pair<uint16_t, uint16_t> Found(const char* name) {
    uint8_t dta[43] = {};
    platform::NearBuffer d(dta, sizeof dta, true);
    Dos21({.ax = 0x1A00, .dx = d.offset(), .ds = d.segment()});
    EXPECT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, name).carry) << name;
    return {platform::PeekWord(d.segment(), uint16_t(d.offset() + layout::find::kDate)),
            platform::PeekWord(d.segment(), uint16_t(d.offset() + layout::find::kTime))};
  }
};

TEST_F(HandleTimeTest, TheTimeSetShowsInFindFirstAndOnTheHostAfterLaterWrites) {
  const uint16_t h = Dos21({.ax = 0x3C00}, "C:\\STAMP.TXT").regs.ax;
  Write(h, "before");
  EXPECT_FALSE(Dos21({.ax = 0x5701, .bx = h, .cx = kTime1345, .dx = kDate1994}).carry);
  const auto got = Dos21({.ax = 0x5700, .bx = h});
  EXPECT_FALSE(got.carry);
  EXPECT_EQ(got.regs.dx, kDate1994);
  EXPECT_EQ(got.regs.cx, kTime1345);
  // A write after the time was set does not move it: the close keeps what was set.
  Write(h, " and after");
  Close(h);
  EXPECT_EQ(Found("C:\\STAMP.TXT"), std::make_pair(kDate1994, kTime1345));
  std::tm when{};
  when.tm_year = 94;
  when.tm_mon = 5;
  when.tm_mday = 15;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 30;
  struct stat st {};
  ASSERT_EQ(stat((Folder('C') / "STAMP.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, timegm(&when));
  EXPECT_EQ(ReadFile('C', "STAMP.TXT"), "before and after");
}

TEST_F(HandleTimeTest, GetGivesTheDateAndTimeFindFirstShows) {
  WriteFile('C', "OLD.TXT", "x");
  const uint16_t h = Open("C:\\OLD.TXT", 0);
  const auto got = Dos21({.ax = 0x5700, .bx = h});
  Close(h);
  EXPECT_FALSE(got.carry);
  EXPECT_EQ(Found("C:\\OLD.TXT"), std::make_pair(got.regs.dx, got.regs.cx));
}

TEST_F(HandleTimeTest, ADeviceHasTheClocksDate) {
  const auto got = Dos21({.ax = 0x5700, .bx = 1});  // standard output, the console
  const auto today = Dos21({.ax = 0x2A00});
  EXPECT_FALSE(got.carry);
  const int month = today.regs.dx >> 8;
  const int day = today.regs.dx & 0xFF;
  EXPECT_EQ(got.regs.dx, ((today.regs.cx - 1980) << 9) | (month << 5) | day);
}

TEST_F(HandleTimeTest, ABadHandleOrSubfunctionIsRefused) {
  WriteFile('C', "A.TXT", "x");
  const uint16_t h = Open("C:\\A.TXT", 0);
  struct Case {
    uint16_t ax;
    uint16_t bx;
    uint16_t error;
  };
  const Case cases[] = {
      {0x5700, 0x30, 6},                                       // a handle never opened
      {0x5701, 0x30, 6}, {0x5700, 0xFFFF, 6}, {0x5702, h, 1},  // 5702h and later are not MS-DOS 5's
      {0x57FF, h, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ax);
    const auto r = Dos21({.ax = c.ax, .bx = c.bx, .cx = kTime1345, .dx = kDate1994});
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.regs.ax, c.error);
  }
  Close(h);
  // Closed, the handle is bad too; the file kept its time.
  EXPECT_EQ(Dos21({.ax = 0x5700, .bx = h}).regs.ax, 6);
  EXPECT_NE(Found("C:\\A.TXT").first, kDate1994);
}

}  // namespace
