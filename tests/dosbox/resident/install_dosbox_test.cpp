// The whole Novell installation in DOSBox with INT7FSTU and FASTVIDE resident, against the same
// run without them: same exit code, same files, same final screen. Drive A: is one folder with
// every diskette, so each prompt passes with the first key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dosbox.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDiskettes[] = {"1-install", "2-star-ipx", "3-port-ipx", "6-host",
                                      "7-expert"};

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      names.push_back(fs::relative(entry.path(), dir).generic_string() + " " +
                      std::to_string(entry.file_size()));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Installation {
  dosbox::Result result;
  std::vector<std::string> files;
};

Installation Install(dosbox::Machine machine, bool residents) {
  dosbox::TempDir diskettes, c, r;
  for (const char* d : kDiskettes) {
    fs::copy(fs::path(TORVANE_SAMPLES_DIR) / d, diskettes.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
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
  Installation i{dosbox::Run(s), FilesUnder(c.path())};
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
                         [](const ::testing::TestParamInfo<dosbox::Machine>& info) {
                           return std::string(info.param == dosbox::Machine::kVga ? "vga" : "cga");
                         });

}  // namespace
