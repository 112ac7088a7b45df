// A whole Novell installation with INT7FSTU and FASTVIDE resident ends in the same state as one
// without them: under the stub the installer draws through INT 10h, and fastvideo serves those
// calls in the text buffer. Runs through the virtual PC's run API, as dospc would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/session.h"
#include "test_video_bios.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNovellSet = {"1-install", "2-star-ipx", "3-port-ipx", "6-host",
                                             "7-expert"};
// Yes to Novell, then each later diskette inserted and confirmed, then the last key.
const std::string kNovellKeys = "y<swap A> <swap A> <swap A> <swap A> <Enter>";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What an installation leaves: the files on C:, the screens, the commands and the status.
struct End {
  int status = -1;
  std::string error;
  std::vector<std::string> commands;
  std::string standardError;
  std::string screen;
  std::vector<std::string> snapshots;
  std::vector<std::string> files;
  pc::FarPtr int10, int7f;  // the vectors at the end
};

End Install(const std::vector<std::string>& residents) {
  std::string pattern = (fs::temp_directory_path() / "torvane-residents-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  fs::copy(TORVANE_SAMPLES_DIR, root / "diskettes", fs::copy_options::recursive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM",
                root / "diskettes" / "1-install" / "INSTALL.COM",
                fs::copy_options::overwrite_existing);
  fs::create_directories(root / "c");
  fs::create_directories(root / "r");
  fs::create_directories(root / "snapshots");

  pc::RunOptions run;
  run.program = "A:\\INSTALL.COM";
  run.args = {"C:\\TRV"};
  pc::DriveConfig a;
  a.letter = 'A';
  a.removable = true;
  for (const std::string& d : kNovellSet) a.folders.push_back(root / "diskettes" / d);
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {root / "c"};
  pc::DriveConfig r;
  r.letter = 'R';
  r.folders = {root / "r"};
  run.drives = {a, c, r};
  for (const std::string& program : residents) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / program, root / "r" / program);
    run.tsrs.push_back("R:\\" + program);
  }
  run.videoBios = TestVideoBios(run.adapter);
  run.keys = kNovellKeys;
  run.snapshots = root / "snapshots";

  pc::RunResult result = pc::Run(run);
  End end;
  end.status = result.status;
  end.error = result.error;
  for (const std::string& line : result.log) {
    if (line.rfind("exec: ", 0) == 0) end.commands.push_back(line.substr(6));
  }
  if (result.dos) end.standardError = result.dos->standardError();
  if (result.machine) {
    end.screen = pc::ScreenDump(*result.machine);
    end.int10 = result.machine->Vector(0x10);
    end.int7f = result.machine->Vector(0x7F);
  }
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(root / "snapshots"))
    shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  for (const fs::path& shot : shots) end.snapshots.push_back(ReadText(shot));
  for (const auto& entry : fs::recursive_directory_iterator(root / "c")) {
    if (entry.is_regular_file()) {
      end.files.push_back(fs::relative(entry.path(), root / "c").generic_string() + " " +
                          std::to_string(entry.file_size()));
    }
  }
  std::sort(end.files.begin(), end.files.end());
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return end;
}

void ExpectSameEnd(const End& plain, const End& with) {
  EXPECT_EQ(with.status, plain.status) << with.error;
  EXPECT_EQ(with.commands, plain.commands);
  EXPECT_EQ(with.standardError, plain.standardError);
  EXPECT_EQ(with.screen, plain.screen);
  EXPECT_EQ(with.snapshots, plain.snapshots) << "the screen at each key wait";
  EXPECT_EQ(with.files, plain.files);
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameWithBothResident) {
  const End plain = Install({});
  ASSERT_EQ(plain.status, 0) << plain.error;
  ASSERT_FALSE(plain.files.empty());
  ASSERT_FALSE(plain.snapshots.empty());
  const End with = Install({"INT7FSTU.EXE", "FASTVIDE.COM"});
  ExpectSameEnd(plain, with);
  // Both were there all along.
  EXPECT_NE(with.int10, plain.int10);
  EXPECT_EQ(with.int7f.offset, 0x001E);
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameUnderTheStubAlone) {
  ExpectSameEnd(Install({}), Install({"INT7FSTU.EXE"}));
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameWithFastvideoAlone) {
  ExpectSameEnd(Install({}), Install({"FASTVIDE.COM"}));
}

}  // namespace
