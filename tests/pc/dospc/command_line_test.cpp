// dospc's command line: the options, the files they write and the exit statuses.
#include "dospc_run.h"
#include "pc/session.h"

namespace {

TEST_F(DospcTest, ExitStatusIsTheProgramsAndTheLogSaysSo) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --log log.txt 'C:\\EXIT42.COM'"), 42);
  EXPECT_EQ(Read("log.txt"), "exit: 42\n");
  EXPECT_EQ(err_, "");
}

TEST_F(DospcTest, OwnFailuresSayWhyWithTheirStatus) {
  Write("c/BAD.EXE", std::string("MZ\x01\x00", 4));
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--bogus 'C:\\X.COM'", 125, "dospc: unknown option --bogus"},
      {"--drive C=c", 125, "dospc: no program given"},
      {"--drive C=c --adapter hercules 'C:\\EXIT42.COM'", 125, "unknown adapter"},
      {"--drive C=nowhere --keys '' 'C:\\EXIT42.COM'", 126, "is not a directory"},
      {"--drive C=c --keys '' 'D:\\EXIT42.COM'", 126, "dospc: drive D: is not mapped"},
      {"--drive C=c --keys '' 'C:\\NONE.COM'", 126, "dospc: program not found: C:\\NONE.COM"},
      {"--drive C=c --keys '' 'C:\\BAD.EXE'", 126, "malformed EXE header"},
      {"--drive C=c --keys '' 'C:\\DIV0.COM'", 126, "dospc: divide error"},
      {"--drive C=c --keys '' 'C:\\HALT.COM'", 123, "dospc: halted with interrupts off"},
      {"--drive C=c --keys '' --max-instructions 1000 'C:\\LOOP.COM'", 126, "instruction limit"},
      {"--drive C=c --max-instructions -1 'C:\\LOOP.COM'", 125, "takes a number"},
      {"--drive C=c --keys '<Nope>' 'C:\\EXIT42.COM'", 125, "unknown key <Nope>"},
      {"--drive C=c --free D=10 --keys '' 'C:\\EXIT42.COM'", 125, "not mapped"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc(c.args), c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
  }
}

TEST_F(DospcTest, KeysArriveOneAtATimeAndRunningOutEndsTheRun) {
  EXPECT_EQ(Dospc("--drive C=c --keys 'ab<Esc>' --screen screen.txt --stderr e.txt 'C:\\KEYS.COM'"),
            2);
  EXPECT_EQ(Read("screen.txt").substr(0, 4), "abE ");
  EXPECT_EQ(Read("e.txt"), "E");
  EXPECT_EQ(Dospc("--drive C=c --keys 'abc' 'C:\\KEYS.COM'"), 127);
  EXPECT_NE(err_.find("dospc: out of keys"), std::string::npos);
}

// A key of the script arrives when the program waits for one: at its second poll in a row, or,
// when its polls are far apart (a look for type-ahead between pieces of work), at the eighth.
TEST_F(DospcTest, AKeyArrivesAtAWaitNotAtALookForTypeAhead) {
  EXPECT_EQ(Dospc("--drive C=c --keys 'x' 'C:\\POLLS.COM'"), 2);
  EXPECT_EQ(Dospc("--drive C=c --keys 'x' 'C:\\POLLS.COM' apart"), 8);
  // At the gap that still makes one wait, and just past it.
  EXPECT_EQ(Dospc("--drive C=c --keys 'x' 'C:\\POLLS.COM' near"), 2);
  EXPECT_EQ(Dospc("--drive C=c --keys 'x' 'C:\\POLLS.COM' far"), 8);
}

TEST_F(DospcTest, ScreenAndCellsFiles) {
  EXPECT_EQ(Dospc("--drive C=c --keys 'x<Esc>' --screen s.txt --cells cells.bin 'C:\\KEYS.COM'"),
            1);
  std::string screen = Read("s.txt");
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
  EXPECT_EQ(screen.substr(0, screen.find('\n')).size(), 80u);
  std::string cells = Read("cells.bin");
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells[0], 'x');
  EXPECT_EQ(cells[1], 0x07);
}

TEST_F(DospcTest, SnapshotsAtEveryWait) {
  EXPECT_EQ(Dospc("--drive C=c --keys 'ab<Esc>' --snapshots snaps 'C:\\KEYS.COM'"), 2);
  EXPECT_EQ(Read("snaps/001.txt").substr(0, 2), "  ");
  EXPECT_EQ(Read("snaps/002.txt").substr(0, 2), "a ");
  EXPECT_EQ(Read("snaps/003.txt").substr(0, 2), "ab");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "snaps" / "004.txt"));
}

TEST_F(DospcTest, EnvironmentEdits) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --env 'PATH=C:\\DOS' --env 'path=C:\\' --screen s.txt "
                  "'C:\\ENV.COM'"),
            0);
  EXPECT_EQ(Read("s.txt").substr(0, 36), "COMSPEC=Z:\\COMMAND.COM;PATH=C:\\;    ");
  EXPECT_EQ(Dospc("--drive C=c --keys '' --unset COMSPEC --env A=1 --screen s.txt 'C:\\ENV.COM'"),
            0);
  EXPECT_EQ(Read("s.txt").substr(0, 6), "A=1;  ");
}

TEST_F(DospcTest, WithoutKeysOrTerminalTheRunIsHeadless) {
  EXPECT_EQ(Dospc("--drive C=c 'C:\\EXIT42.COM'"), 42);
  EXPECT_EQ(Dospc("--drive C=c 'C:\\KEYS.COM'"), 127);
}

TEST_F(DospcTest, InstructionBoundOfAHeadlessRun) {
  EXPECT_EQ(Dospc("--help"), 0);
  EXPECT_NE(Read("out.txt").find(std::to_string(pc::kDefaultHeadlessInstructions)),
            std::string::npos);
  EXPECT_EQ(Dospc("--drive C=c --max-instructions 0 'C:\\EXIT42.COM'"), 42);  // 0: no bound
}

TEST_F(DospcTest, ResidentProgramsFirst) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --tsr 'C:\\TSR.COM' 'C:\\CALL60.COM'"), 0x34);
}

TEST_F(DospcTest, DisketteSetOnDriveA) {
  Write("d1/ID.TXT", "1");
  Write("d2/ID.TXT", "2");
  EXPECT_EQ(Dospc("--drive A=d1,d2 --drive C=c --keys 'x<swap A>y' --screen s.txt --log log.txt "
                  "'C:\\DISK.COM'"),
            0);
  EXPECT_EQ(Read("s.txt").substr(0, 2), "12");
  EXPECT_NE(Read("log.txt").find("diskette: A: d2"), std::string::npos);
}

TEST_F(DospcTest, CwdAndCommandProcessorLog) {
  Write("c/SUB/ID.TXT", "x");
  EXPECT_EQ(Dospc("--drive C=c --cwd 'C:\\SUB' --keys '' 'C:\\EXEC.COM'"), 43);
  EXPECT_EQ(Dospc("--drive C=c --keys '' --stats 'C:\\EXIT42.COM'"), 42);
  EXPECT_NE(err_.find("dospc: instructions: "), std::string::npos);
}

TEST_F(DospcTest, InterruptLog) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --log log.txt --log-interrupts 'C:\\EXIT42.COM'"), 42);
  EXPECT_NE(Read("log.txt").find("int: 21 ax=4C2A"), std::string::npos);
}

}  // namespace
