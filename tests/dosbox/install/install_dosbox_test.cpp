// INSTALL.COM in DOSBox. DOSBox cannot change a mounted folder while a program runs, so drive A:
// is one folder holding every diskette: each marker file is there and each prompt passes with
// the first key; each copy of A:\*.* takes all the roots at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dosbox.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kDiskettes = {"1-install",      "2-star-ipx",     "3-port-ipx",
                                             "4-star-netbios", "5-port-netbios", "6-host",
                                             "7-expert"};

using test_files::FilesIn;

// What a completed installation leaves: every root, INSTALL.COM and one interface directory.
std::vector<std::string> Installed(const std::string& interfaces) {
  std::vector<std::string> names = {"INSTALL.COM"};
  for (const std::string& d : kDiskettes) {
    for (const std::string& f : FilesIn(fs::path(TORVANE_SAMPLES_DIR) / d)) names.push_back(f);
  }
  for (const std::string& f : FilesIn(fs::path(TORVANE_SAMPLES_DIR) / "1-install" / interfaces)) {
    names.push_back(f);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Shows(const dosbox::Result& r, const std::string& text) {
  return r.Text().find(text) != std::string::npos;
}

class InstallInDosbox : public testing::TestWithParam<dosbox::Machine> {
 protected:
  void SetUp() override {
    if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
    dosbox::MergeDiskettes(TORVANE_SAMPLES_DIR, kDiskettes, diskettes.path());
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM", diskettes.path() / "INSTALL.COM");
  }

  dosbox::Result Install(const std::string& arguments, std::vector<dosbox::Key> keys) {
    dosbox::Scenario s;
    s.machine = GetParam();
    s.mounts = {{'A', diskettes.path(), true}, {'C', c.path()}};
    s.keys = std::move(keys);
    s.command = "A:\\INSTALL.COM" + (arguments.empty() ? "" : " " + arguments);
    dosbox::Result r = dosbox::Run(s);
    EXPECT_TRUE(r.finished) << r.log;
    return r;
  }

  dosbox::TempDir diskettes;
  dosbox::TempDir c;
};

std::vector<dosbox::Key> Answer(char network, int enters) {
  std::vector<dosbox::Key> keys = dosbox::Keys(std::string(1, network));
  keys.insert(keys.end(), enters, dosbox::kEnter);
  return keys;
}

TEST_P(InstallInDosbox, NovellInstallationCompletes) {
  // The network answer, four diskette prompts, the completion screen.
  dosbox::Result r = Install("C:\\TRV", Answer('y', 5));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(FilesIn(c.path() / "TRV"), Installed("IPX"));
  EXPECT_FALSE(Shows(r, "ERROR")) << r.Text();
}

TEST_P(InstallInDosbox, NetbiosInstallationCompletes) {
  dosbox::Result r = Install("C:\\TRV\\", Answer('n', 5));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(FilesIn(c.path() / "TRV"), Installed("NETBIOS"));
}

TEST_P(InstallInDosbox, EscAtThePortIpxPromptStopsWithTheError) {
  std::vector<dosbox::Key> keys = Answer('y', 1);  // past the Star IPX prompt
  keys.push_back(dosbox::kEscape);
  dosbox::Result r = Install("C:\\TRV", keys);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Shows(r, "                        ERROR: Torvane was NOT installed properly."))
      << r.Text();
  // The Installation/Interfaces and Star IPX copies stay; Host and Expert were not asked for.
  std::vector<std::string> files = FilesIn(c.path() / "TRV");
  for (const char* name : {"README.TXT", "INSTALL.COM", "IPXLINK.DRV", "STARIPX.OVL"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
  }
}

TEST_P(InstallInDosbox, UsageErrorForAMissingOrRefusedDestination) {
  for (const char* arguments : {"", "C:\\A C:\\B", "C:/TRV", "TRV"}) {
    dosbox::Result r = Install(arguments, {});
    EXPECT_EQ(r.exitCode, 1) << arguments;
    EXPECT_TRUE(Shows(r, "Usage: Install <drive:\\directory name>")) << arguments << r.Text();
  }
  EXPECT_TRUE(FilesIn(c.path()).empty());
  EXPECT_FALSE(fs::exists(c.path() / "TRV"));
}

TEST_P(InstallInDosbox, EscAtTheNetworkQuestionEndsNormally) {
  dosbox::Result r = Install("C:\\TRV", {dosbox::kEscape});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(c.path() / "TRV"));
}

std::string MachineName(const testing::TestParamInfo<dosbox::Machine>& info) {
  switch (info.param) {
    case dosbox::Machine::kVga:
      return "vgaonly";
    case dosbox::Machine::kSvga:
      return "svga";
    case dosbox::Machine::kEga:
      return "ega";
    case dosbox::Machine::kCga:
      return "cga";
    case dosbox::Machine::kHercules:
      return "hercules";
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Machines, InstallInDosbox,
                         testing::Values(dosbox::Machine::kVga, dosbox::Machine::kEga,
                                         dosbox::Machine::kCga, dosbox::Machine::kHercules),
                         MachineName);

}  // namespace
