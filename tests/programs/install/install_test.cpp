// The DOS build of INSTALL in dospc: every way a run can end, the diskette sequence, the copy
// commands and the files they leave in C:, on each display adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "install_run.h"

namespace install_test {
namespace {

const std::string kUsage = "\nUsage: Install <drive:\\directory name>\n";
const std::string kError = "\n                        ERROR: Torvane was NOT installed properly.\n";
const std::string kQuestion = "          Are you installing Torvane on a Novell network?";
const std::string kProcessorQuestion = "          Enter the Drive and Path for Command.Com:";

std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text;
}

// Standard error without the carriage returns DOS may put before each line feed.
std::string Unix(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The files a run leaves in the destination after copying `diskettes` in full (the first with
// the network sub-directory `sub`); names as DOS writes them.
std::vector<std::string> Installed(const std::vector<std::string>& diskettes,
                                   const std::string& sub) {
  std::vector<std::string> names;
  for (const std::string& d : diskettes) {
    for (const std::string& f : DisketteFiles(d)) names.push_back(f);
    if (d == "1-install") {
      names.push_back("INSTALL.COM");
      for (const std::string& f : DisketteFiles(d, sub)) names.push_back(f);
    }
  }
  return Sorted(names);
}

std::vector<std::string> CopyCommands(const std::string& target, const std::string& sub,
                                      size_t count) {
  std::vector<std::string> commands = {"copy A:\\*.* " + target + " >nul:",
                                       "copy A:\\" + sub + "\\*.* " + target + " >nul:"};
  while (commands.size() < count) commands.push_back(commands[0]);
  commands.resize(count);
  return commands;
}

// Index of the first snapshot whose `row` reads `text`, or -1.
int SnapshotWith(const Result& r, int row, const std::string& text) {
  for (size_t i = 0; i < r.snapshots.size(); ++i) {
    if (Row(r.snapshots[i], row) == text) return static_cast<int>(i);
  }
  return -1;
}

int SnapshotsWith(const Result& r, int row, const std::string& text) {
  int count = 0;
  for (const auto& shot : r.snapshots) count += Row(shot, row) == text ? 1 : 0;
  return count;
}

bool ScreenIsBlank(const std::vector<std::string>& screen) {
  for (int row = 0; row < 25; ++row) {
    if (!Row(screen, row).empty()) return false;
  }
  return true;
}

// The restored DOS screen after an error: cleared, then the message of standard error on row 1.
bool ScreenShowsOnly(const std::vector<std::string>& screen, const std::string& message) {
  for (int row = 0; row < 25; ++row) {
    if (Row(screen, row) != (row == 1 ? message : "")) return false;
  }
  return true;
}

const std::string kUsageLine = "Usage: Install <drive:\\directory name>";
const std::string kErrorLine = "                        ERROR: Torvane was NOT installed properly.";

class Installer : public testing::Test {
 protected:
  // `destination` gets the usage and status 1 before anything runs.
  void ExpectRefused(const std::string& destination) {
    InstallRun run;
    run.args = {destination};
    Result r = ws.Start(run);
    EXPECT_EQ(r.status, 1) << destination;
    EXPECT_EQ(Unix(r.errors), kUsage) << destination;
    EXPECT_TRUE(r.commands.empty()) << destination;
  }
  Workspace ws;
};

// --- The command line ----------------------------------------------------------------------

TEST_F(Installer, WrongArgumentCountGivesTheUsageBeforeAnythingStarts) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"C:\\A", "C:\\B"}}) {
    InstallRun run;
    run.args = args;
    Result r = ws.Start(run);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(Unix(r.errors), kUsage);
    EXPECT_TRUE(r.commands.empty());
    EXPECT_TRUE(ScreenShowsOnly(r.screen, kUsageLine));
    EXPECT_EQ(r.videoMode, 2);
    EXPECT_EQ(r.vectors.at(0x1B) >> 16, 0xF000u) << "Ctrl-Break is still the BIOS's";
    EXPECT_TRUE(r.snapshots.empty()) << "no key was read";
  }
  EXPECT_TRUE(FilesUnder(ws.CDrive()).empty());
}

TEST_F(Installer, DestinationThatCouldChangeTheCommandIsRefused) {
  const std::string longest = "C:\\" + std::string(64, 'D');  // 65 after the drive
  for (const std::string& bad :
       {std::string("\\TRV"), std::string("TRV"), std::string("C:\\TRV>X"),
        std::string("C:\\TRV|X"), std::string("C:\\A<B"), std::string("C:/TRV"),
        std::string("C:\\A*"), std::string("C:\\A;B"), std::string("C:\\A+B"),
        std::string("\"C:\\MY DIR\""), std::string("C:\\A:B"), longest + "D"}) {
    ExpectRefused(bad);
  }
  EXPECT_TRUE(FilesUnder(ws.CDrive()).empty());

  InstallRun run;  // the longest allowed one is taken
  run.args = {longest};
  run.keys = "<Esc>";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(SnapshotWith(r, 12, kQuestion), 0);
}

TEST_F(Installer, DestinationWithDotsOrDeviceNamesIsRefused) {
  // C:\\TRV\\.. would install into the root, C:\\CON onto the console.
  for (const std::string& bad :
       {std::string("C:\\TRV\\.."), std::string("C:\\."), std::string("C:\\..\\TRV"),
        std::string("C:\\CON"), std::string("C:\\TRV\\NUL\\X"), std::string("C:\\aux.dir")}) {
    ExpectRefused(bad);
  }
  EXPECT_TRUE(FilesUnder(ws.CDrive()).empty());
}

// --- The network question ------------------------------------------------------------------

TEST_F(Installer, BannerAndNetworkQuestionComeFirstWhenTheProcessorPathIsSet) {
  InstallRun run;
  run.keys = "<Esc>";
  Result r = ws.Start(run);
  ASSERT_GE(r.snapshots.size(), 1u);
  const auto& first = r.snapshots[0];
  EXPECT_EQ(Row(first, 12), kQuestion);
  EXPECT_EQ(Row(first, 23),
            std::string(16, ' ') + "Torvane Network Software -- Installation Program");
  EXPECT_EQ(Row(first, 24), std::string(25, ' ') + "Copyright (c) Torvane Systems.");
  for (int row = 0; row < 23; ++row) {
    if (row != 12) {
      EXPECT_EQ(Row(first, row), "") << row;
    }
  }
}

TEST_F(Installer, EscAtTheNetworkQuestionInstallsNothing) {
  InstallRun run;
  run.keys = "<Esc>";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(r.commands.empty());
  EXPECT_TRUE(FilesUnder(ws.CDrive()).empty());
  EXPECT_FALSE(fs::exists(ws.CDrive() / "TRV")) << "no directory is created";
  EXPECT_TRUE(ScreenIsBlank(r.screen));
}

TEST_F(Installer, NetworkAnswerChoosesTheInterfaceDirectory) {
  struct {
    const char* keys;
    const char* sub;  // the interface directory of the second copy, or null: nothing copied
    int questions;    // how often the question was shown
  } cases[] = {
      {"y", "ipx", 1},
      {"Y", "ipx", 1},
      {"n", "netbios", 1},
      {"N", "netbios", 1},
      {"x7<F1> <Enter>y", "ipx", 6},
      {"q<Esc>", nullptr, 2},
      // Grey + is key code 377: its low 8 bits are a "y".
      {"<grey-+>", "ipx", 1},
  };
  for (const auto& c : cases) {
    Workspace fresh;
    InstallRun run;
    run.keys = c.keys;  // ends at the first diskette prompt: out of keys
    Result r = fresh.Start(run);
    EXPECT_EQ(SnapshotsWith(r, 12, kQuestion), c.questions) << c.keys;
    if (c.sub == nullptr) {
      EXPECT_EQ(r.status, 0) << c.keys;
      EXPECT_TRUE(r.commands.empty()) << c.keys;
      continue;
    }
    EXPECT_EQ(r.status, 127) << c.keys;
    EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", c.sub, 2)) << c.keys;
  }
}

// --- Whole installations ---------------------------------------------------------------------

TEST_F(Installer, NovellInstallationCopiesItsFiveDiskettes) {
  InstallRun run;
  run.keys = kNovellKeys;
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", "ipx", 6));
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Installed(kNovellSet, "IPX"));
  EXPECT_EQ(FilesUnder(ws.CDrive()).size(), Installed(kNovellSet, "IPX").size());
  EXPECT_TRUE(ScreenIsBlank(r.screen)) << "the screen is restored and cleared";
  EXPECT_EQ(r.videoMode, 3) << "the mode found at start";
  EXPECT_EQ(r.vectors.at(0x1B) >> 16, 0xF000u) << "KbdTerm gave Ctrl-Break back";

  const char* prompts[] = {"Insert the Star IPX diskette.", "Insert the Port IPX diskette.",
                           "Insert the Host diskette.", "Insert the Expert diskette."};
  int previous = 0;
  for (const char* prompt : prompts) {
    int at = SnapshotWith(r, 12, Centred(prompt));
    ASSERT_GT(at, previous) << prompt;
    EXPECT_EQ(Row(r.snapshots[at], 14), std::string(26, ' ') + "Press any key to continue...");
    EXPECT_EQ(Row(r.snapshots[at], 16),
              std::string(23, ' ') + "Or press ESC to stop installation.");
    previous = at;
  }
  const auto& done = r.snapshots.back();
  EXPECT_EQ(Row(done, 12), Centred("Torvane's installation is complete."));
  EXPECT_EQ(Row(done, 13),
            std::string(16, ' ') + "Please add the C:\\TRV directory to each user's PATH.");
  EXPECT_EQ(Row(done, 15), std::string(26, ' ') + "Press any key to continue...");
}

TEST_F(Installer, NetbiosInstallationCopiesItsFiveDiskettes) {
  InstallRun run;
  run.diskettes = kNetbiosSet;
  run.keys = "n" + SwapAndPress(4) + "<Enter>";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", "netbios", 6));
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Installed(kNetbiosSet, "NETBIOS"));
  EXPECT_GT(SnapshotWith(r, 12, Centred("Insert the Star NetBIOS diskette.")), 0);
  EXPECT_GT(SnapshotWith(r, 12, Centred("Insert the Port NetBIOS diskette.")), 0);
}

TEST_F(Installer, CompletionScreenStaysUntilAKey) {
  InstallRun run;
  run.keys = "y" + SwapAndPress(4);
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 127) << "dospc ran out of keys at the completion screen";
  EXPECT_EQ(Row(r.screen, 12), Centred("Torvane's installation is complete."));
}

TEST_F(Installer, DestinationFormsGiveTheirCopyTarget) {
  struct {
    const char* destination;
    const char* target;  // in the copy command
    const char* folder;  // where the files land under C:
    const char* shown;   // in the closing line: the argument as the split left it
  } cases[] = {
      {"C:\\TRV", "C:\\TRV", "TRV", "C:\\TRV"},
      {"C:\\TRV\\", "C:\\TRV", "TRV", "C:\\TRV\\"},
      {"C:\\TRV.DIR", "C:\\TRV.DIR", "TRV.DIR", "C:\\TRV.DIR"},
      {"C:\\", "C:\\", "", "C:\\"},
      {"C:\\A\"B", "C:\\AB", "AB", "C:\\AB"},  // the split takes the quote out
  };
  for (const auto& c : cases) {
    Workspace fresh;
    InstallRun run;
    run.args = {c.destination};
    run.keys = kNovellKeys;
    Result r = fresh.Start(run);
    EXPECT_EQ(r.status, 0) << c.destination;
    EXPECT_EQ(r.commands, CopyCommands(c.target, "ipx", 6)) << c.destination;
    EXPECT_EQ(FilesUnder(fresh.CDrive() / c.folder), Installed(kNovellSet, "IPX")) << c.destination;
    EXPECT_EQ(Row(r.snapshots.back(), 13), std::string(16, ' ') + "Please add the " + c.shown +
                                               " directory to each user's PATH.");
  }
}

TEST_F(Installer, ExistingDestinationDirectoryIsUsed) {
  InstallRun run;
  run.keys = kNovellKeys;
  fs::create_directories(ws.CDrive() / "TRV");
  std::ofstream(ws.CDrive() / "TRV" / "OLD.DAT") << "kept";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> expected = Installed(kNovellSet, "IPX");
  expected.push_back("OLD.DAT");
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Sorted(expected));
}

// --- Diskette prompts ------------------------------------------------------------------------

TEST_F(Installer, WrongDisketteBringsTheSamePromptBack) {
  InstallRun run;
  run.keys = "y<Enter>k" + SwapAndPress(4) + "<Enter>";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(SnapshotsWith(r, 12, Centred("Insert the Star IPX diskette.")), 3);
  EXPECT_EQ(r.commands.size(), 6u);
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Installed(kNovellSet, "IPX"));
}

TEST_F(Installer, WrongDisketteFlashesOneMomentPleaseBetweenThePrompts) {
  InstallRun run;
  run.keys = "y<Enter>k" + SwapAndPress(4) + "<Enter>";
  run.watchRow12 = true;
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  // Each key at the Star IPX prompt shows "One moment please..." while the marker is looked
  // for: twice with the wrong diskette in, once with the right one.
  const std::string prompt = "Insert the Star IPX diskette.";
  const std::string moment = "One moment please...";
  const std::string writes = r.row12Writes;
  size_t at = writes.find(prompt);
  int moments = 0;
  while (at != std::string::npos) {
    size_t next = writes.find(moment, at);
    if (next == std::string::npos) break;
    ++moments;
    at = writes.find(prompt, next);
    if (at != std::string::npos) {
      EXPECT_LT(next, at);
    }
  }
  EXPECT_EQ(moments, 3);
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Installed(kNovellSet, "IPX"));
}

TEST_F(Installer, EscAtADiskettePromptKeepsWhatWasCopied) {
  struct {
    const char* keys;
    size_t copies;
    std::vector<std::string> copied;
  } cases[] = {
      {"y<Esc>", 2, {"1-install"}},
      {"y<swap A><Enter><swap A><Esc>", 3, {"1-install", "2-star-ipx"}},
      {"y<swap A><Enter><swap A><Enter><swap A><Enter><swap A><Esc>",
       5,
       {"1-install", "2-star-ipx", "3-port-ipx", "6-host"}},
  };
  for (const auto& c : cases) {
    Workspace fresh;
    InstallRun run;
    run.keys = c.keys;
    Result r = fresh.Start(run);
    EXPECT_EQ(r.status, 1) << c.keys;
    EXPECT_EQ(Unix(r.errors), kError) << c.keys;
    EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", "ipx", c.copies)) << c.keys;
    EXPECT_EQ(FilesUnder(fresh.CDrive() / "TRV"), Installed(c.copied, "IPX")) << c.keys;
    EXPECT_TRUE(ScreenShowsOnly(r.screen, kErrorLine)) << c.keys;
  }
}

// --- Copies that fail ------------------------------------------------------------------------

TEST_F(Installer, CopyOntoAFullDriveTakesTheErrorPath) {
  uintmax_t first = 0;  // what the Installation/Interfaces diskette needs
  for (const std::string& f : Installed({"1-install"}, "IPX")) {
    fs::path host = fs::path(TORVANE_SAMPLES_DIR) / "1-install" / f;
    if (!fs::exists(host)) host = fs::path(TORVANE_SAMPLES_DIR) / "1-install" / "IPX" / f;
    if (!fs::exists(host)) host = fs::path(TORVANE_DOS_DIR) / f;
    first += fs::file_size(host);
  }
  struct {
    uintmax_t free;
    size_t copies;  // the last one ran out of room
  } cases[] = {{0, 1}, {first + 500, 3}};
  for (const auto& c : cases) {
    Workspace fresh;
    InstallRun run;
    run.keys = kNovellKeys;
    run.freeOnC = c.free;
    Result r = fresh.Start(run);
    EXPECT_EQ(r.status, 1) << c.free;
    EXPECT_EQ(Unix(r.errors), kError) << c.free;
    EXPECT_EQ(r.commands.size(), c.copies) << c.free;
  }
}

TEST_F(Installer, DestinationThatIsAFileTakesTheErrorPath) {
  std::ofstream(ws.CDrive() / "TRV") << "in the way";
  InstallRun run;
  run.keys = kNovellKeys;
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Unix(r.errors), kError);
  EXPECT_EQ(r.commands.size(), 1u);
}

TEST_F(Installer, CommandProcessorThatCannotStartTakesTheErrorPath) {
  InstallRun run;
  run.keys = kNovellKeys;
  run.environment = {{"COMSPEC", "C:\\NOWHERE\\COMMAND.COM"}};
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Unix(r.errors), kError);
  EXPECT_TRUE(r.commands.empty());
  EXPECT_FALSE(fs::exists(ws.CDrive() / "TRV" / "README.TXT"));
}

// --- The command processor's location ------------------------------------------------------

TEST_F(Installer, MissingProcessorPathIsAskedForAndUsed) {
  struct {
    const char* typed;
    const char* file;  // where COMMAND.COM lies under C:
  } cases[] = {
      {"C:", "COMMAND.COM"},
      {"c:\\command.com", "COMMAND.COM"},
      {"C:\\DOS", "DOS/COMMAND.COM"},
      {"c:\\dos\\", "DOS/COMMAND.COM"},
  };
  for (const auto& c : cases) {
    Workspace fresh;
    fs::create_directories(fresh.CDrive() / "DOS");
    std::ofstream(fresh.CDrive() / c.file) << "stands for the command processor";
    InstallRun run;
    run.environment = {{"COMSPEC", std::nullopt}};
    run.keys = std::string(c.typed) + "<Enter>y<Esc>";
    Result r = fresh.Start(run);
    ASSERT_GE(r.snapshots.size(), 2u) << c.typed;
    EXPECT_EQ(Row(r.snapshots[0], 12).substr(0, kProcessorQuestion.size()), kProcessorQuestion);
    EXPECT_GT(SnapshotWith(r, 12, kQuestion), 0) << c.typed;
    // The two copies of the first diskette ran through the new entry; Esc at the first prompt.
    EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", "ipx", 2)) << c.typed;
    EXPECT_EQ(r.status, 1) << c.typed;
  }
}

TEST_F(Installer, ProcessorQuestionRepeatsUntilAPathOpensOrEscComesFirst) {
  struct {
    const char* keys;
    bool reachesNetworkQuestion;
  } cases[] = {
      {"<Esc><Enter>", false},
      {"<Esc>C:<Enter>", false},  // Esc first gives up, whatever follows
      {"C:\\NOPE<Enter>C:<Enter><Esc>", true},
      {"C:<Esc><Enter>C:<Enter><Esc>", true},  // an Esc after other characters is part of the path
  };
  for (const auto& c : cases) {
    Workspace fresh;
    std::ofstream(fresh.CDrive() / "COMMAND.COM") << "stands for the command processor";
    InstallRun run;
    run.environment = {{"COMSPEC", std::nullopt}};
    run.keys = c.keys;
    Result r = fresh.Start(run);
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_TRUE(r.commands.empty()) << c.keys;
    ASSERT_FALSE(r.snapshots.empty()) << c.keys;
    EXPECT_EQ(Row(r.snapshots[0], 12).substr(0, kProcessorQuestion.size()), kProcessorQuestion);
    EXPECT_EQ(SnapshotWith(r, 12, kQuestion) > 0, c.reachesNetworkQuestion) << c.keys;
    EXPECT_EQ(FilesUnder(fresh.CDrive()), std::vector<std::string>{"COMMAND.COM"});
  }
}

TEST_F(Installer, ProcessorAnswerIsTakenOnlyWhenItNamesCommandCom) {
  // XCOMMAND.COM ends in COMMAND.COM but is another file: C:\\XCOMMAND.COM\\COMMAND.COM is tried,
  // does not open, and the question comes again.
  Workspace fresh;
  std::ofstream(fresh.CDrive() / "XCOMMAND.COM") << "not the command processor";
  InstallRun run;
  run.environment = {{"COMSPEC", std::nullopt}};
  run.keys = "C:\\XCOMMAND.COM<Enter><Esc><Enter>";
  Result r = fresh.Start(run);
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.snapshots.size(), 1u);
  EXPECT_EQ(SnapshotWith(r, 12, kQuestion), -1);  // never reached the network question
  EXPECT_TRUE(r.commands.empty());
}

// --- Display adapters ------------------------------------------------------------------------

class InstallerOnAdapter : public testing::TestWithParam<const char*> {
 protected:
  Workspace ws;
};

TEST_P(InstallerOnAdapter, NovellInstallationLooksAndEndsTheSame) {
  InstallRun run;
  run.adapter = GetParam();
  run.keys = "y<Enter>k" + SwapAndPress(4) + "<Enter>";
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.commands, CopyCommands("C:\\TRV", "ipx", 6));
  EXPECT_EQ(FilesUnder(ws.CDrive() / "TRV"), Installed(kNovellSet, "IPX"));
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_EQ(Row(r.snapshots[0], 12), kQuestion);
  EXPECT_EQ(Row(r.snapshots[0], 24), std::string(25, ' ') + "Copyright (c) Torvane Systems.");
  EXPECT_EQ(SnapshotsWith(r, 12, Centred("Insert the Star IPX diskette.")), 3);
  EXPECT_EQ(Row(r.snapshots.back(), 12), Centred("Torvane's installation is complete."));
  EXPECT_TRUE(ScreenIsBlank(r.screen));
}

TEST_P(InstallerOnAdapter, UsageErrorClearsTheScreen) {
  InstallRun run;
  run.adapter = GetParam();
  run.args = {};
  Result r = ws.Start(run);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Unix(r.errors), kUsage);
  EXPECT_TRUE(ScreenShowsOnly(r.screen, kUsageLine));
}

INSTANTIATE_TEST_SUITE_P(Adapters, InstallerOnAdapter,
                         testing::Values("mda", "cga", "ega", "vga", "ega-mono", "vga-mono"));

}  // namespace
}  // namespace install_test
