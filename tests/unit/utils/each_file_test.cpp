// EachFile: which files it hands over, in what form, how many, and the disk transfer area.
#include <algorithm>
#include <string>
#include <vector>

#include "utils_fixture.h"

namespace {

std::vector<std::string> seen;

int16_t Record(unsigned char* name) {
  seen.push_back(reinterpret_cast<char*>(name));
  return 0;
}

class EachFileTest : public UtilsTest {
 protected:
  void SetUp() override {
    UtilsTest::SetUp();
    seen.clear();
    WriteFile('C', "WORK\\A.BAK", "a");
    WriteFile('C', "WORK\\B.BAK", "b");
    WriteFile('C', "WORK\\NOTE.TXT", "note");
    WriteFile('C', "WORK\\DIR.BAK\\INNER.BAK", "inner");
    ASSERT_TRUE(MakeDosFile("C:\\WORK\\HIDDEN.BAK", 0x02));
    ASSERT_TRUE(MakeDosFile("C:\\WORK\\SYSTEM.BAK", 0x04));
  }
  // The count and the names handed over, sorted: directory order is the drive's own.
  static std::pair<int16_t, std::vector<std::string>> Each(std::string pattern,
                                                           int16_t (*function)(unsigned char*)) {
    seen.clear();
    int16_t count = EachFile(U(pattern), function);
    std::vector<std::string> names = seen;
    std::sort(names.begin(), names.end());
    return {count, names};
  }
};

TEST_F(EachFileTest, OrdinaryFilesOnlyWithTheirFullNames) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names names;
  };
  ASSERT_TRUE(Cd("C:\\WORK"));
  const Case cases[] = {
      {"C:\\WORK\\*.BAK", {"C:\\WORK\\A.BAK", "C:\\WORK\\B.BAK"}},
      {"c:\\work\\*.bak", {"c:\\work\\A.BAK", "c:\\work\\B.BAK"}},  // the caller's own spelling
      {"*.BAK", {"A.BAK", "B.BAK"}},
      {"C:*.TXT", {"C:NOTE.TXT"}},
      {"..\\WORK\\?.BAK", {"..\\WORK\\A.BAK", "..\\WORK\\B.BAK"}},
      {"C:\\WORK\\NOTE.TXT", {"C:\\WORK\\NOTE.TXT"}},
      {"C:\\*.*", {}},  // only directories there
  };
  for (const Case& c : cases) {
    auto [count, names] = Each(c.pattern, Record);
    EXPECT_EQ(names, c.names) << c.pattern;
    EXPECT_EQ(count, static_cast<int16_t>(c.names.size())) << c.pattern;
  }
}

TEST_F(EachFileTest, HostFilesMarkedHiddenOrSystemArePassedOverButFound) {
  // Files put there by the host, marked in the drive's attribute sidecar.
  WriteFile('C', "HOST\\SEEN.DAT", "seen");
  WriteFile('C', "HOST\\SECRET.DAT", "hidden");
  WriteFile('C', "HOST\\KERNEL.DAT", "system");
  WriteFile('C', "HOST\\BOTH.DAT", "both");
  WriteFile('C', "HOST\\.DOSATTR", "SECRET.DAT H\nKERNEL.DAT S\nBOTH.DAT HS\n");
  auto [count, names] = Each("C:\\HOST\\*.*", Record);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names, std::vector<std::string>{"C:\\HOST\\SEEN.DAT"});
  for (const char* name : {"SECRET.DAT", "KERNEL.DAT", "BOTH.DAT"}) {
    std::string path = std::string("C:\\HOST\\") + name;
    unsigned char directory[81];
    EXPECT_EQ(WhereIs(U(path), directory), TRUE) << name;
  }
  std::string pattern = "C:\\HOST\\*.DAT";
  EraseFile(U(pattern));
  EXPECT_FALSE(Exists('C', "HOST/SEEN.DAT"));
  for (const char* name : {"SECRET.DAT", "KERNEL.DAT", "BOTH.DAT"}) {
    EXPECT_TRUE(Exists('C', std::string("HOST/") + name)) << name;
  }
}

TEST_F(EachFileTest, MatchingNothingNeverCallsTheFunction) {
  for (const char* pattern :
       {"C:\\WORK\\*.ZZZ", "C:\\NOSUCH\\*.*", "Q:\\*.*", "C:\\WORK\\HIDDEN.BAK", "C:\\WORK"}) {
    auto [count, names] = Each(pattern, Record);
    EXPECT_EQ(count, 0) << pattern;
    EXPECT_TRUE(names.empty()) << pattern;
  }
}

TEST_F(EachFileTest, PutsBackTheDiskTransferAreaItFound) {
  uint8_t area[128] = {};
  platform::NearBuffer own(area, sizeof area, false);
  platform::Registers regs{};
  regs.ax = 0x1A00;
  regs.ds = own.segment();
  regs.dx = own.offset();
  ASSERT_TRUE(CallDos(regs).ok);
  std::pair<uint16_t, uint16_t> mine{own.segment(), own.offset()};
  ASSERT_EQ(DiskArea(), mine);

  Each("C:\\WORK\\*.BAK", Record);
  EXPECT_EQ(DiskArea(), mine);
  Each("C:\\WORK\\*.ZZZ", Record);
  EXPECT_EQ(DiskArea(), mine);
}

TEST_F(EachFileTest, TheCallersOwnSearchGoesOnAcrossACall) {
  // A caller in the middle of its own find first / find next is not disturbed.
  uint8_t area[128] = {};
  platform::NearBuffer own(area, sizeof area, true);
  platform::Registers regs{};
  regs.ax = 0x1A00;
  regs.ds = own.segment();
  regs.dx = own.offset();
  ASSERT_TRUE(CallDos(regs).ok);
  std::string pattern = "C:\\WORK\\*.*";
  platform::NearBuffer name(pattern.c_str(), static_cast<uint16_t>(pattern.size() + 1));
  regs = {};
  regs.ax = 0x4E00;
  regs.ds = name.segment();
  regs.dx = name.offset();
  ASSERT_TRUE(CallDos(regs).ok);
  int found = 1;

  Each("C:\\WORK\\*.BAK", Record);

  for (;;) {
    regs = {};
    regs.ax = 0x4F00;
    if (!CallDos(regs).ok) break;
    ++found;
  }
  EXPECT_EQ(found, 3);  // A.BAK, B.BAK, NOTE.TXT
}

int16_t DeleteIt(unsigned char* name) {
  seen.push_back(reinterpret_cast<char*>(name));
  platform::NearBuffer path(name, static_cast<uint16_t>(strlen(reinterpret_cast<char*>(name)) + 1));
  platform::Registers regs{};
  regs.ax = 0x4100;
  regs.ds = path.segment();
  regs.dx = path.offset();
  return CallDos(regs).ok ? 0 : -1;
}

TEST_F(EachFileTest, TheFunctionMayDeleteTheFileItWasGiven) {
  WriteFile('C', "MANY\\F1.TMP", "1");
  WriteFile('C', "MANY\\F2.TMP", "2");
  WriteFile('C', "MANY\\F3.TMP", "3");
  WriteFile('C', "MANY\\F4.TMP", "4");
  auto [count, names] = Each("C:\\MANY\\*.TMP", DeleteIt);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(names.size(), 4u);
  for (const char* f : {"MANY/F1.TMP", "MANY/F2.TMP", "MANY/F3.TMP", "MANY/F4.TMP"}) {
    EXPECT_FALSE(Exists('C', f)) << f;
  }
}

std::vector<std::string> inner;

int16_t Nested(unsigned char* name) {
  seen.push_back(reinterpret_cast<char*>(name));
  // A library search inside the walk: WhereIs and another EachFile.
  std::string other = "C:\\WORK\\NOTE.TXT";
  unsigned char directory[81];
  if (!WhereIs(U(other), directory)) inner.push_back("WhereIs failed");
  std::string pattern = "C:\\WORK\\*.TXT";
  int16_t count = EachFile(U(pattern), [](unsigned char* n) -> int16_t {
    inner.push_back(reinterpret_cast<char*>(n));
    return 0;
  });
  if (count != 1) inner.push_back("inner count wrong");
  return 0;
}

TEST_F(EachFileTest, TheFunctionMaySearchItself) {
  inner.clear();
  auto [count, names] = Each("C:\\WORK\\*.BAK", Nested);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\WORK\\A.BAK", "C:\\WORK\\B.BAK"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"C:\\WORK\\NOTE.TXT", "C:\\WORK\\NOTE.TXT"}));
}

TEST_F(EachFileTest, CountsEveryFileOfALargeDirectory) {
  for (int i = 0; i < 150; ++i) WriteFile('C', "LOTS\\F" + std::to_string(i) + ".DAT", "x");
  auto [count, names] = Each("C:\\LOTS\\*.DAT", Record);
  EXPECT_EQ(count, 150);
  EXPECT_EQ(names.size(), 150u);
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace
