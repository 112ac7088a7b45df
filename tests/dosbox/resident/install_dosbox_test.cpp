// The whole Novell installation in DOSBox with INT7FSTU and FASTVIDE resident, against the same
// run without them: same exit code, same files, same final screen. Drive A: is one folder with
// every diskette, so each prompt passes with the first key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

struct Installation {
  dosbox::Result result;
  std::vector<std::string> files;
};

Installation Install(dosbox::Machine machine, bool residents) {
  dosbox::TempDir diskettes, c, r;
  dosbox::MergeDiskettes(TORVANE_SAMPLES_DIR, test_files::kNovellSet, diskettes.path());
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM", diskettes.path() / "INSTALL.COM",
                fs::copy_options::overwrite_existing);
  for (const char* program : {"INT7FSTU.EXE", "FASTVIDE.COM"}) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / program, r.path() / program);
  }
  dosbox::Scenario s;
  s.machine = machine;
  s.mounts = {{'A', diskettes.path(), true}, {'C', c.path()}, {'R', r.path()}};
  if (residents) s.setup = {"R:\\INT7FSTU.EXE", "R:\\FASTVIDE.COM"};
  // The network answer, four diskette prompts, the completion screen.
  s.keys = dosbox::Keys("y");
  s.keys.insert(s.keys.end(), 5, dosbox::kEnter);
  s.command = "A:\\INSTALL.COM C:\\TRV";
  Installation i{dosbox::Run(s), test_files::FilesAndSizesUnder(c.path())};
  return i;
}

class InstallWithResidentsInDosBox : public ::testing::TestWithParam<dosbox::Machine> {};

TEST_P(InstallWithResidentsInDosBox, NovellInstallationEndsTheSame) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  const Installation plain = Install(GetParam(), false);
  const Installation with = Install(GetParam(), true);
  ASSERT_TRUE(plain.result.finished) << plain.result.log;
  ASSERT_TRUE(with.result.finished) << with.result.log;
  ASSERT_EQ(plain.result.exitCode, 0);
  ASSERT_FALSE(plain.files.empty());
  EXPECT_EQ(with.result.exitCode, plain.result.exitCode);
  EXPECT_EQ(with.files, plain.files);
  EXPECT_EQ(with.result.Text(), plain.result.Text());
  EXPECT_EQ(with.result.cells, plain.result.cells);
}

INSTANTIATE_TEST_SUITE_P(Machines, InstallWithResidentsInDosBox,
                         ::testing::Values(dosbox::Machine::kVga, dosbox::Machine::kCga),
                         [](const ::testing::TestParamInfo<dosbox::Machine>& test) {
                           return std::string(test.param == dosbox::Machine::kVga ? "vga" : "cga");
                         });

}  // namespace
