// fastvideo resident in DOSBox: teletype output lands at the cursor and keeps the attributes the
// cells already had. REGPROBE issues the calls and saves the text buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "probe_record.h"

namespace {

namespace fs = std::filesystem;
using resident_test::Call;
using resident_test::ProbeRecord;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteCalls(const fs::path& path, const std::vector<ProbeRecord>& calls) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(calls.data()),
            static_cast<std::streamsize>(calls.size() * sizeof(ProbeRecord)));
}

// A scratch C: drive with the programs, run through DOSBox headless with a quiet configuration.
class DosBoxRun {
 public:
  explicit DosBoxRun(const std::string& machine) : machine_(machine) {
    dir_ = fs::temp_directory_path() /
           ("resident-dosbox-" + machine + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    for (const char* program : {"FASTVIDE.COM", "REGPROBE.COM"}) {
      fs::copy_file(fs::path(TORVANE_DOS_DIR) / program, dir_ / "c" / program);
    }
  }
  ~DosBoxRun() { fs::remove_all(dir_); }

  fs::path drive() const { return dir_ / "c"; }

  // Runs the DOS commands in order; false when DOSBox did not finish in time.
  bool Run(const std::vector<std::string>& commands) {
    std::ofstream(dir_ / "quiet.conf")
        << "[sdl]\nfullscreen=false\n[dosbox]\nmachine=" << machine_
        << "\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
           "tandy=off\n[dos]\nkeyboardlayout=none\n";
    std::string line = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
                       std::string(DOSBOX_PROGRAM) + " -conf '" + (dir_ / "quiet.conf").string() +
                       "' -c 'mount c \"" + drive().string() + "\"' -c 'c:'";
    for (const std::string& command : commands) line += " -c '" + command + "'";
    line += " -c exit >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }

 private:
  std::string machine_;
  fs::path dir_;
};

class FastvideoInDosBox : public ::testing::TestWithParam<const char*> {};

TEST_P(FastvideoInDosBox, TeletypeWritesAtTheCursorAndKeepsTheAttributes) {
  DosBoxRun box(GetParam());
  // Before fastvideo: the BIOS paints two runs of attributes on row 10.
  WriteCalls(box.drive() / "SETUP.BIN", {
                                            Call(0x10, 0x0200, 0x0000, 0, 0x0A14),
                                            Call(0x10, 0x092E, 0x004E, 5),
                                            Call(0x10, 0x0200, 0x0000, 0, 0x0A19),
                                            Call(0x10, 0x092E, 0x002A, 5),
                                        });
  // The shell echoes the command line through INT 10h too, so the cursor is set again here.
  const std::string text = "Hello, Box";
  std::vector<ProbeRecord> calls{Call(0x10, 0x0200, 0x0000, 0, 0x0A14)};
  for (char c : text) calls.push_back(Call(0x10, static_cast<uint16_t>(0x0E00 | uint8_t(c))));
  calls.push_back(Call(0x10, 0x0300));  // the BIOS cursor, which fastvideo kept moving
  // Where fastvideo differs from the BIOS: no wrap, the third glyph overwrites column 79.
  calls.push_back(Call(0x10, 0x0200, 0x0000, 0, 0x0B4E));
  for (char c : std::string("XYZ")) calls.push_back(Call(0x10, 0x0E00 | uint8_t(c)));
  WriteCalls(box.drive() / "CALLS.BIN", calls);

  ASSERT_TRUE(box.Run({"REGPROBE SETUP.BIN", "FASTVIDE", "REGPROBE"}));

  const std::vector<uint8_t> screen = ReadFile(box.drive() / "TEXTBUF.BIN");
  const std::vector<uint8_t> results = ReadFile(box.drive() / "RESULTS.BIN");
  ASSERT_EQ(screen.size(), 0x8000u);
  ASSERT_EQ(results.size(), calls.size() * sizeof(ProbeRecord));
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t cell = (10 * 80 + 20 + i) * 2;
    EXPECT_EQ(screen[cell], static_cast<uint8_t>(text[i])) << "column " << 20 + i;
    EXPECT_EQ(screen[cell + 1], i < 5 ? 0x4E : 0x2A) << "column " << 20 + i;
  }
  const auto* out = reinterpret_cast<const ProbeRecord*>(results.data());
  for (size_t i = 1; i <= text.size(); ++i) {
    EXPECT_EQ(out[i].eax, calls[i].eax) << i;
    EXPECT_EQ(out[i].ebx, calls[i].ebx) << i;
    EXPECT_EQ(out[i].flags, calls[i].flags) << i;
    EXPECT_EQ(out[i].spChange, 0) << i;
  }
  EXPECT_EQ(out[text.size() + 1].edx & 0xFFFF, 0x0A1Eu) << "row 10, column 30";
  EXPECT_EQ(screen[(11 * 80 + 78) * 2], 'X');
  EXPECT_EQ(screen[(11 * 80 + 79) * 2], 'Z');
  EXPECT_NE(screen[(12 * 80) * 2], 'Z') << "wrapped as the BIOS would";
}

INSTANTIATE_TEST_SUITE_P(Machines, FastvideoInDosBox, ::testing::Values("vgaonly", "ega", "cga"));

}  // namespace
