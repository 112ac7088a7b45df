// What lies in a host folder besides ordinary files, and drives a program may only read: FIFOs,
// sockets and devices are no files, a file of 4 GiB or more is read and never written, and a
// read-only drive refuses every change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "dos_test.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kAll = layout::attr::kHidden | layout::attr::kSystem | layout::attr::kDirectory;

class HostFilesTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.drives = "CD", .readOnly = "D"}; }
  // What the host folder of a drive holds: each entry's name, and a regular file's contents.
  std::map<std::string, std::string> HostTree(char drive) const {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(Folder(drive))) {
      std::string name = fs::relative(e.path(), Folder(drive)).string();
      tree[name] = e.is_regular_file() ? test_files::ReadFile(e.path()) : "<dir>";
    }
    return tree;
  }
  // The size find first gives for a name.
  uint32_t FoundSize(const char* path) {
    uint8_t dta[43] = {};
    platform::NearBuffer d(dta, sizeof dta, false);
    Dos21({.ax = 0x1A00, .dx = d.offset(), .ds = d.segment()});
    EXPECT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, path).carry) << path;
    return platform::PeekWord(d.segment(), uint16_t(d.offset() + layout::find::kSize)) |
           uint32_t(platform::PeekWord(d.segment(), uint16_t(d.offset() + layout::find::kSize + 2)))
               << 16;
  }
};

TEST_F(HostFilesTest, FifosSocketsAndDevicesAreNoFiles) {
  WriteFile('C', "FILE.TXT", "file");
  const auto special = test_files::MakeSpecialEntries(Folder('C'));
  ASSERT_GE(special.size(), 2u);  // the device only where this process may make one
  EXPECT_EQ(FindNames("C:\\*.*", kAll), (std::vector<std::string>{"FILE.TXT"}));
  for (const auto& name : special) {
    const std::string path = "C:\\" + name;
    SCOPED_TRACE(path);
    for (uint16_t mode : std::initializer_list<uint16_t>{0, 1, 2}) {
      auto r = Dos21({.ax = uint16_t(0x3D00 | mode)}, path.c_str());
      EXPECT_TRUE(r.carry);
      EXPECT_EQ(r.regs.ax, 2);
    }
    uint16_t error = 0;
    EXPECT_TRUE(FindNames(path.c_str(), kAll, &error).empty());
    EXPECT_EQ(error, 2);
    // What is there under the name stays: it is not created over, deleted or renamed onto.
    EXPECT_EQ(Dos21({.ax = 0x3C00}, path.c_str()).regs.ax, 5);
    EXPECT_EQ(Dos21({.ax = 0x4100}, path.c_str()).regs.ax, 2);
    EXPECT_EQ(Dos21({.ax = 0x3B00}, path.c_str()).regs.ax, 3);
    platform::NearBuffer to(path.c_str(), uint16_t(path.size() + 1));
    EXPECT_EQ(Dos21({.ax = 0x5600, .di = to.offset(), .es = to.segment()}, "C:\\FILE.TXT").regs.ax,
              5);
    EXPECT_FALSE(fs::is_regular_file(Folder('C') / name));
  }
  EXPECT_EQ(ReadFile('C', "FILE.TXT"), "file");
}

TEST_F(HostFilesTest, TheCommandProcessorGoesOnPastThem) {
  WriteFile('C', "FILE.TXT", "file");
  const auto special = test_files::MakeSpecialEntries(Folder('C'));
  for (const auto& name : special) {
    SCOPED_TRACE(name);
    std::string out;
    EXPECT_EQ(Command(dos(), "type C:\\" + name, &out), 1);
    EXPECT_NE(out.find("File not found"), std::string::npos) << out;
    EXPECT_EQ(Command(dos(), "copy C:\\" + name + " C:\\COPY.TXT", &out), 1);
    EXPECT_EQ(Command(dos(), "copy C:\\FILE.TXT C:\\" + name, &out), 1);
    EXPECT_NE(out.find("Access denied"), std::string::npos) << out;
  }
  std::string out;
  EXPECT_EQ(Command(dos(), "copy C:\\*.* D:\\", &out), 1);  // D: is read-only
  EXPECT_EQ(Command(dos(), "dir C:\\", &out), 0);
  EXPECT_NE(out.find("1 file(s)"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(Folder('C') / "COPY.TXT"));
}

// A search and the program's own changes in its folder: the walk goes on after the name it gave
// last, gives each name that was there once, and none made behind it.
TEST_F(HostFilesTest, ASearchGoesOnPastChangesInItsFolder) {
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DAT", i);
    WriteFile('C', name, "f");
  }
  uint8_t dta[43] = {};
  platform::NearBuffer d(dta, sizeof dta, false);
  Dos21({.ax = 0x1A00, .dx = d.offset(), .ds = d.segment()});
  std::vector<std::string> walked;
  for (auto r = Dos21({.ax = 0x4E00, .cx = 0}, "C:\\*.*"); !r.carry; r = Dos21({.ax = 0x4F00})) {
    char name[14] = {};
    platform::CopyFromFar(name, d.segment(), uint16_t(d.offset() + layout::find::kName),
                          layout::find::kNameSize);
    walked.push_back(name);
    ASSERT_FALSE(Dos21({.ax = 0x4100}, ("C:\\" + walked.back()).c_str()).carry);
    auto made = Dos21({.ax = 0x3C00}, ("C:\\A" + walked.back().substr(1)).c_str());
    ASSERT_FALSE(made.carry);
    Dos21({.ax = 0x3E00, .bx = made.regs.ax});
  }
  ASSERT_EQ(walked.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DAT", i);
    EXPECT_EQ(walked[size_t(i)], name);
  }
  EXPECT_EQ(FindNames("C:\\F*.*", 0), std::vector<std::string>{});
  EXPECT_EQ(FindNames("C:\\A*.*", 0).size(), 300u);
}

// A sparse file of five thousand million bytes, as a host may hold and no DOS can address.
TEST_F(HostFilesTest, AFileOfFourGiBOrMoreIsShownCappedReadAndNeverWritten) {
  constexpr uint64_t kSize = 5000000000;
  const fs::path big = Folder('C') / "BIG.DAT";
  {
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(kSize)), 0);
    ASSERT_EQ(pwrite(fd, "edge", 4, off_t(0xFFFFFFFB)), 4);  // its last byte the last DOS sees
    ASSERT_EQ(pwrite(fd, "tail", 4, off_t(kSize - 4)), 4);
    close(fd);
  }
  WriteFile('C', "SMALL.TXT", "small");
  EXPECT_EQ(FoundSize("C:\\BIG.DAT"), 0xFFFFFFFFu);
  EXPECT_EQ(FoundSize("C:\\*.DAT"), 0xFFFFFFFFu);
  std::string out;
  EXPECT_EQ(Command(dos(), "dir C:\\BIG.DAT", &out), 0);
  EXPECT_NE(out.find("BIG      DAT 4,294,967,295 "), std::string::npos) << out;

  // Read-only at most.
  EXPECT_EQ(Dos21({.ax = 0x3D01}, "C:\\BIG.DAT").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x3D02}, "C:\\BIG.DAT").regs.ax, 5);
  EXPECT_EQ(Dos21({.ax = 0x3C00}, "C:\\BIG.DAT").regs.ax, 5);
  EXPECT_EQ(Command(dos(), "copy C:\\SMALL.TXT C:\\BIG.DAT", &out), 1);
  auto opened = Dos21({.ax = 0x3D00}, "C:\\BIG.DAT");
  ASSERT_FALSE(opened.carry);
  const uint16_t h = opened.regs.ax;
  // Its end is where DOS's double word ends; the bytes up to there read as they are.
  auto end = Dos21({.ax = 0x4202, .bx = h});
  EXPECT_EQ(end.regs.dx, 0xFFFF);
  EXPECT_EQ(end.regs.ax, 0xFFFF);
  Dos21({.ax = 0x4200, .bx = h, .cx = 0xFFFF, .dx = 0xFFFB});
  char buffer[16] = {};
  platform::NearBuffer b(buffer, sizeof buffer, true);
  auto read = Dos21({.ax = 0x3F00, .bx = h, .cx = 16, .dx = b.offset(), .ds = b.segment()});
  EXPECT_FALSE(read.carry);
  EXPECT_EQ(read.regs.ax, 4);
  platform::CopyFromFar(buffer, b.segment(), b.offset(), 4);
  EXPECT_EQ(std::string(buffer, 4), "edge");
  platform::NearBuffer data("xy", 2);
  auto write = Dos21({.ax = 0x4000, .bx = h, .cx = 2, .dx = data.offset(), .ds = data.segment()});
  EXPECT_TRUE(write.carry);
  EXPECT_EQ(write.regs.ax, 5);
  Dos21({.ax = 0x3E00, .bx = h});

  EXPECT_EQ(fs::file_size(big), kSize);
  int fd = open(big.c_str(), O_RDONLY);
  char tail[4] = {};
  ASSERT_EQ(pread(fd, tail, 4, off_t(kSize - 4)), 4);
  close(fd);
  EXPECT_EQ(std::string(tail, 4), "tail");
}

TEST_F(HostFilesTest, AReadOnlyDriveRefusesEveryChange) {
  WriteFile('D', "OLD.TXT", "old");
  WriteFile('D', "SUB/IN.TXT", "in");
  const auto before = HostTree('D');
  platform::NearBuffer renamed("D:\\NEW.TXT", 11);
  struct Case {
    const char* what;
    platform::Registers regs;
    const char* path;
  };
  const Case cases[] = {
      {"create", {.ax = 0x3C00}, "D:\\NEW.TXT"},
      {"create over", {.ax = 0x3C00}, "D:\\OLD.TXT"},
      {"open to write", {.ax = 0x3D01}, "D:\\OLD.TXT"},
      {"open to read and write", {.ax = 0x3D02}, "D:\\OLD.TXT"},
      {"delete", {.ax = 0x4100}, "D:\\OLD.TXT"},
      {"rename", {.ax = 0x5600, .di = renamed.offset(), .es = renamed.segment()}, "D:\\OLD.TXT"},
      {"attributes", {.ax = 0x4301, .cx = layout::attr::kHidden}, "D:\\OLD.TXT"},
      {"make a directory", {.ax = 0x3900}, "D:\\NEWDIR"},
      {"remove a directory", {.ax = 0x3A00}, "D:\\SUB"},
  };
  for (const auto& c : cases) {
    auto r = Dos21(c.regs, c.path);
    EXPECT_TRUE(r.carry) << c.what;
    EXPECT_EQ(r.regs.ax, 5) << c.what;
  }
  // Reading is as on any drive, and so is copying from it.
  auto opened = Dos21({.ax = 0x3D00}, "D:\\OLD.TXT");
  EXPECT_FALSE(opened.carry);
  Dos21({.ax = 0x3E00, .bx = opened.regs.ax});
  EXPECT_FALSE(Dos21({.ax = 0x3B00}, "D:\\SUB").carry);
  EXPECT_EQ(FindNames("D:*.*", kAll), (std::vector<std::string>{".", "..", "IN.TXT"}));
  std::string out;
  EXPECT_EQ(Command(dos(), "copy D:*.* C:\\", &out), 0) << out;
  EXPECT_EQ(ReadFile('C', "IN.TXT"), "in");
  // The command processor meets the same refusals.
  for (const char* command : {"copy C:\\IN.TXT D:\\", "del D:\\OLD.TXT", "ren D:\\OLD.TXT X.TXT",
                              "md D:\\NEWDIR", "echo x >D:\\ECHO.TXT"}) {
    EXPECT_NE(Command(dos(), command, &out), 0) << command;
  }
  auto free = Dos21({.ax = 0x3600, .dx = 4});
  EXPECT_EQ(free.regs.bx, 0);  // no free clusters
  EXPECT_EQ(HostTree('D'), before);
}

}  // namespace
