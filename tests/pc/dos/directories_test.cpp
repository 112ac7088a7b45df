// Directories, current drive and directory, the transfer area, and find first / find next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "dos_test.h"
#include "layouts/dos.h"

namespace {

class DirectoriesTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions o;
    o.drives = "CD";
    return o;
  }
  std::string Cwd(uint8_t drive) {
    char buffer[64] = {};
    platform::NearBuffer b(buffer, sizeof buffer, true);
    auto r = Dos21({.ax = 0x4700, .dx = drive, .si = b.offset(), .ds = b.segment()});
    EXPECT_FALSE(r.carry);
    platform::CopyFromFar(buffer, b.segment(), b.offset(), sizeof buffer);
    return buffer;
  }
  std::vector<std::string> Find(const char* pattern, uint16_t attributes,
                                uint16_t* error = nullptr) {
    return FindNames(pattern, attributes, error);
  }
};

TEST_F(DirectoriesTest, MakeChangeAndRemove) {
  EXPECT_FALSE(Dos21({.ax = 0x3900}, "C:\\TRV").carry);
  EXPECT_TRUE(std::filesystem::is_directory(Folder('C') / "TRV"));
  EXPECT_EQ(Dos21({.ax = 0x3900}, "C:\\TRV").regs.ax, 5);  // already there
  EXPECT_EQ(Dos21({.ax = 0x3900}, "C:\\NO\\SUB").regs.ax, 3);
  EXPECT_FALSE(Dos21({.ax = 0x3900}, "C:\\TRV\\SUB").carry);
  EXPECT_FALSE(Dos21({.ax = 0x3B00}, "C:\\TRV\\SUB").carry);
  EXPECT_EQ(Cwd(0), "TRV\\SUB");
  EXPECT_EQ(Cwd(4), "");                                         // D: is still at its root
  EXPECT_EQ(Dos21({.ax = 0x3A00}, "C:\\TRV\\SUB").regs.ax, 16);  // the current directory
  EXPECT_FALSE(Dos21({.ax = 0x3B00}, "..").carry);
  EXPECT_EQ(Cwd(0), "TRV");
  EXPECT_FALSE(Dos21({.ax = 0x3A00}, "SUB").carry);
  EXPECT_EQ(Dos21({.ax = 0x3A00}, "C:\\TRV\\SUB").regs.ax, 3);
  EXPECT_EQ(Dos21({.ax = 0x3B00}, "C:\\MISSING").regs.ax, 3);
  EXPECT_EQ(Dos21({.ax = 0x3900}, "Z:\\DIR").regs.ax, 5);
}

TEST_F(DirectoriesTest, PathsOfDirectoriesEndAt64Characters) {
  // Six names of eight make \DDDDDDDD... of 54 characters; a 7.1 name makes 64, a 7.2 name 65.
  std::string path = "C:";
  for (int i = 0; i < 6; ++i) {
    path += "\\DDDDDDDD";
    ASSERT_FALSE(Dos21({.ax = 0x3900}, path.c_str()).carry) << path;
  }
  EXPECT_FALSE(Dos21({.ax = 0x3900}, (path + "\\DDDDDDD.D").c_str()).carry);
  EXPECT_EQ(Dos21({.ax = 0x3900}, (path + "\\DDDDDDD.DD").c_str()).regs.ax, 3);
  ASSERT_FALSE(Dos21({.ax = 0x3B00}, (path + "\\DDDDDDD.D").c_str()).carry);
  EXPECT_EQ(Cwd(0).size(), 63u);                  // without the backslash in front
  auto made = Dos21({.ax = 0x3C00}, "LAST.TXT");  // a file in the deepest one is fine
  EXPECT_FALSE(made.carry);
  Dos21({.ax = 0x3E00, .bx = made.regs.ax});
  // A folder the host made deeper is out of reach, for directories and files alike.
  std::string host = "DDDDDDDD/DDDDDDDD/DDDDDDDD/DDDDDDDD/DDDDDDDD/DDDDDDDD/DDDDDDD.DD";
  WriteFile('C', host + "/F.TXT", "f");
  EXPECT_EQ(Dos21({.ax = 0x3B00}, (path + "\\DDDDDDD.DD").c_str()).regs.ax, 3);
  EXPECT_EQ(Dos21({.ax = 0x3D00}, (path + "\\DDDDDDD.DD\\F.TXT").c_str()).regs.ax, 3);
}

TEST_F(DirectoriesTest, DeviceNamesAreDevicesOnEveryPath) {
  WriteFile('C', "SUB/X.TXT", "x");
  struct Case {
    uint8_t function;
    const char* path;
    uint16_t error;
  };
  const Case cases[] = {
      {0x39, "C:\\CON", 5},      {0x39, "C:\\SUB\\NUL", 5},   {0x39, "AUX.DIR", 5},
      {0x39, "C:\\LPT1\\X", 3},  {0x3B, "C:\\PRN", 3},        {0x3A, "C:\\COM1", 3},
      {0x41, "C:\\SUB\\CON", 2}, {0x3D, "C:\\NUL\\X.TXT", 3},
  };
  for (const auto& c : cases) {
    auto r = Dos21({.ax = uint16_t(c.function << 8)}, c.path);
    EXPECT_TRUE(r.carry) << c.path;
    EXPECT_EQ(r.regs.ax, c.error) << int(c.function) << " " << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "CON"));
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "AUX.DIR"));
  // A host file with a device's name is the device to DOS under that name: it shows under an
  // alias, and its own name opens the device.
  WriteFile('C', "nul.txt", "host file");
  EXPECT_EQ(Find("C:\\*.*", 0), (std::vector<std::string>{"NUL~1.TXT"}));
}

TEST_F(DirectoriesTest, DotsAndTrailingSeparatorsNeedADirectory) {
  WriteFile('C', "A.TXT", "a");
  WriteFile('C', "B.TXT", "b");
  WriteFile('C', "SUB/X.TXT", "x");
  struct Case {
    uint8_t function;
    const char* path;
    uint16_t error;  // 0: succeeds
  };
  const Case cases[] = {
      {0x3D, "A.TXT\\", 3},        {0x3D, "A.TXT\\..\\B.TXT", 3},
      {0x3D, "A.TXT\\.", 3},       {0x3D, "NONE\\..\\B.TXT", 3},
      {0x3D, "SUB\\..\\B.TXT", 0}, {0x3D, "SUB\\.\\X.TXT", 0},
      {0x3D, "SUB\\", 5},          {0x39, "NEW\\", 3},
      {0x3B, "SUB\\", 0},          {0x3C, "A.TXT\\C.TXT", 3},
      {0x3C, "NONE\\C.TXT", 3},    {0x3C, "A+B.TXT", 3},
      {0x3D, "A+B.TXT", 2},        {0x41, "B.TXT\\", 3},
  };
  for (const auto& c : cases) {
    auto r = Dos21({.ax = uint16_t(c.function << 8)}, c.path);
    EXPECT_EQ(r.carry, c.error != 0) << int(c.function) << " " << c.path;
    if (c.error) {
      EXPECT_EQ(r.regs.ax, c.error) << int(c.function) << " " << c.path;
    } else if (c.function == 0x3D) {
      Dos21({.ax = 0x3E00, .bx = r.regs.ax});
    }
  }
  EXPECT_TRUE(std::filesystem::exists(Folder('C') / "B.TXT"));
}

TEST_F(DirectoriesTest, CurrentDrive) {
  EXPECT_EQ(Dos21({.ax = 0x1900}).regs.ax & 0xFF, 2);  // C:
  Dos21({.ax = 0x0E00, .dx = 3});
  EXPECT_EQ(Dos21({.ax = 0x1900}).regs.ax & 0xFF, 3);
  Dos21({.ax = 0x0E00, .dx = 17});  // R: is not there: nothing changes
  EXPECT_EQ(Dos21({.ax = 0x1900}).regs.ax & 0xFF, 3);
  EXPECT_EQ(Dos21({.ax = 0x4700, .dx = 9}).regs.ax, 15);
}

TEST_F(DirectoriesTest, FindWithWildcardsAndAttributes) {
  WriteFile('C', "A.TXT", "1");
  WriteFile('C', "B.TXT", "22");
  WriteFile('C', "C.BAK", "3");
  WriteFile('C', "HIDE.TXT", "4");
  WriteFile('C', "SUB/X.TXT", "5");
  WriteFile('C', "not-dos-name.text", "6");
  Dos21({.ax = 0x4301, .cx = layout::attr::kHidden}, "C:\\HIDE.TXT");
  EXPECT_EQ(Find("C:\\*.TXT", 0), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Find("C:\\*.TXT", layout::attr::kHidden),
            (std::vector<std::string>{"A.TXT", "B.TXT", "HIDE.TXT"}));
  EXPECT_EQ(Find("C:\\?.*", layout::attr::kDirectory),
            (std::vector<std::string>{"A.TXT", "B.TXT", "C.BAK"}));
  EXPECT_EQ(Find("C:\\*.*", layout::attr::kDirectory),
            (std::vector<std::string>{"A.TXT", "B.TXT", "C.BAK", "NOT-DO~1.TEX", "SUB"}));
  EXPECT_EQ(Find("C:\\SUB\\*.*", layout::attr::kDirectory),
            (std::vector<std::string>{".", "..", "X.TXT"}));
  uint16_t error = 0;
  EXPECT_TRUE(Find("C:\\*.XYZ", 0, &error).empty());
  EXPECT_EQ(error, 18);
  EXPECT_TRUE(Find("C:\\NONE.TXT", 0, &error).empty());
  EXPECT_EQ(error, 2);
  EXPECT_TRUE(Find("C:\\NODIR\\*.*", 0, &error).empty());
  EXPECT_EQ(error, 3);
}

TEST_F(DirectoriesTest, FindFillsSizeAndAttributes) {
  WriteFile('C', "SIZE.DAT", std::string(300, 'x'));
  uint8_t dta[43] = {};
  platform::NearBuffer d(dta, sizeof dta, true);
  Dos21({.ax = 0x1A00, .dx = d.offset(), .ds = d.segment()});
  ASSERT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, "C:\\SIZE.DAT").carry);
  EXPECT_EQ(platform::PeekWord(d.segment(), uint16_t(d.offset() + layout::find::kSize)), 300);
  EXPECT_EQ(platform::PeekByte(d.segment(), uint16_t(d.offset() + layout::find::kAttribute)),
            layout::attr::kArchive);
  auto dtaNow = Dos21({.ax = 0x2F00});
  EXPECT_EQ(dtaNow.regs.bx, d.offset());
}

}  // namespace

// A listing that finds each of its files again by name, as a file manager does for sizes and
// dates, keeps its own search to the end: DOS keeps a search in the caller's DTA, without limit.
TEST_F(DirectoriesTest, SearchesNestWithoutLosingTheOuterListing) {
  std::vector<std::string> names;
  for (int n = 0; n < 150; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.TXT", n);
    WriteFile('C', name, "x");
    names.push_back(name);
  }
  uint8_t outer[43] = {};
  uint8_t inner[43] = {};
  platform::NearBuffer o(outer, sizeof outer, false);
  platform::NearBuffer i(inner, sizeof inner, false);
  std::vector<std::string> listed;
  Dos21({.ax = 0x1A00, .dx = o.offset(), .ds = o.segment()});
  auto r = Dos21({.ax = 0x4E00, .cx = 0}, "C:\\*.TXT");
  while (!r.carry) {
    char name[14] = {};
    platform::CopyFromFar(name, o.segment(), uint16_t(o.offset() + layout::find::kName),
                          layout::find::kNameSize);
    listed.push_back(name);
    Dos21({.ax = 0x1A00, .dx = i.offset(), .ds = i.segment()});
    EXPECT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, (std::string("C:\\") + name).c_str()).carry);
    Dos21({.ax = 0x1A00, .dx = o.offset(), .ds = o.segment()});
    r = Dos21({.ax = 0x4F00});
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, names);
  // A search that handed out its last entry goes on answering "no more files".
  EXPECT_EQ(r.regs.ax, 18);
  EXPECT_TRUE(Dos21({.ax = 0x4F00}).carry);
}

// More open listings than the table holds: the one unused longest is given up, not the oldest.
TEST_F(DirectoriesTest, AFullSearchTableGivesUpTheSearchUnusedLongest) {
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "K%03d.TXT", n);
    WriteFile('C', name, "x");
  }
  uint8_t kept[43] = {};
  uint8_t other[43] = {};
  platform::NearBuffer k(kept, sizeof kept, false);
  platform::NearBuffer t(other, sizeof other, false);
  Dos21({.ax = 0x1A00, .dx = k.offset(), .ds = k.segment()});
  ASSERT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, "C:\\K*.TXT").carry);
  for (int n = 0; n < 90; ++n) {
    SCOPED_TRACE(n);
    Dos21({.ax = 0x1A00, .dx = t.offset(), .ds = t.segment()});
    ASSERT_FALSE(Dos21({.ax = 0x4E00, .cx = 0}, "C:\\K*.TXT").carry);  // left open
    Dos21({.ax = 0x1A00, .dx = k.offset(), .ds = k.segment()});
    ASSERT_FALSE(Dos21({.ax = 0x4F00}).carry);
  }
}
