// fastvideo resident in DOSBox: teletype output lands at the cursor and keeps the attributes the
// cells already had. REGPROBE issues the calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosbox.h"
#include "probe_record.h"

namespace {

namespace fs = std::filesystem;
using resident_test::Call;
using resident_test::ProbeRecord;

void WriteCalls(const fs::path& path, const std::vector<ProbeRecord>& calls) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(calls.data()),
            static_cast<std::streamsize>(calls.size() * sizeof(ProbeRecord)));
}

class FastvideoInDosBox : public ::testing::TestWithParam<dosbox::Machine> {};

TEST_P(FastvideoInDosBox, TeletypeWritesAtTheCursorAndKeepsTheAttributes) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  dosbox::TempDir drive;
  for (const char* program : {"FASTVIDE.COM", "REGPROBE.COM"}) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / program, drive.path() / program);
  }
  // Before fastvideo: the BIOS paints two runs of attributes on row 10.
  WriteCalls(drive.path() / "SETUP.BIN", {
                                             Call(0x10, 0x0200, 0x0000, 0, 0x0A14),
                                             Call(0x10, 0x092E, 0x004E, 5),
                                             Call(0x10, 0x0200, 0x0000, 0, 0x0A19),
                                             Call(0x10, 0x092E, 0x002A, 5),
                                         });
  // The shell echoes command lines through INT 10h too, so the cursor is set again here.
  const std::string text = "Hello, Box";
  std::vector<ProbeRecord> calls{Call(0x10, 0x0200, 0x0000, 0, 0x0A14)};
  for (char c : text) calls.push_back(Call(0x10, static_cast<uint16_t>(0x0E00 | uint8_t(c))));
  calls.push_back(Call(0x10, 0x0300));  // the BIOS cursor, which fastvideo kept moving
  // Where fastvideo differs from the BIOS: no wrap, the third glyph overwrites column 79.
  calls.push_back(Call(0x10, 0x0200, 0x0000, 0, 0x0B4E));
  for (char c : std::string("XYZ")) {
    calls.push_back(Call(0x10, static_cast<uint16_t>(0x0E00 | uint8_t(c))));
  }
  WriteCalls(drive.path() / "CALLS.BIN", calls);

  dosbox::Scenario s;
  s.machine = GetParam();
  s.mounts = {{'C', drive.path()}};
  s.setup = {"C:", "REGPROBE SETUP.BIN", "FASTVIDE"};
  s.command = "REGPROBE";
  const dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  ASSERT_EQ(r.exitCode, 0) << r.log;

  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    EXPECT_EQ(r.Character(10, 20 + i), static_cast<uint8_t>(text[i])) << "column " << 20 + i;
    EXPECT_EQ(r.Attribute(10, 20 + i), i < 5 ? 0x4E : 0x2A) << "column " << 20 + i;
  }
  EXPECT_EQ(r.Character(11, 78), 'X');
  EXPECT_EQ(r.Character(11, 79), 'Z');
  EXPECT_NE(r.Character(12, 0), 'Z') << "wrapped as the BIOS would";

  const std::string results = test_files::ReadFile(drive.path() / "RESULTS.BIN");
  ASSERT_EQ(results.size(), calls.size() * sizeof(ProbeRecord));
  const auto* out = reinterpret_cast<const ProbeRecord*>(results.data());
  for (size_t i = 1; i <= text.size(); ++i) {
    EXPECT_EQ(out[i].eax, calls[i].eax) << i;
    EXPECT_EQ(out[i].ebx, calls[i].ebx) << i;
    EXPECT_EQ(out[i].flags, calls[i].flags) << i;
    EXPECT_EQ(out[i].spChange, 0) << i;
  }
  EXPECT_EQ(out[text.size() + 1].edx & 0xFFFF, 0x0A1Eu) << "row 10, column 30";
}

INSTANTIATE_TEST_SUITE_P(Machines, FastvideoInDosBox,
                         ::testing::Values(dosbox::Machine::kVga, dosbox::Machine::kEga,
                                           dosbox::Machine::kCga),
                         [](const ::testing::TestParamInfo<dosbox::Machine>& test) {
                           switch (test.param) {
                             case dosbox::Machine::kVga:
                               return std::string("vga");
                             case dosbox::Machine::kEga:
                               return std::string("ega");
                             default:
                               return std::string("cga");
                           }
                         });

}  // namespace
