// dospc's command line: the options, the files they write and the exit statuses.
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "dospc_run.h"
#include "pc/dospc/options.h"
#include "pc/dospc/session.h"
#include "pc/terminal/input_keys.h"

namespace {

TEST_F(DospcTest, ExitStatusIsTheProgramsAndTheLogSaysSo) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --log log.txt 'C:\\EXIT42.COM'"), 42);
  EXPECT_EQ(Read("log.txt"), "exit: 42\n");
  EXPECT_EQ(err_, "");
}

// ":ro" at the end of --drive's value makes the drive read-only to programs.
TEST_F(DospcTest, ADriveMappedReadOnlyTakesNoChange) {
  const std::string copy = " 'Z:\\COMMAND.COM' /C copy 'C:\\EXIT42.COM' 'C:\\X.COM'";
  EXPECT_EQ(Dospc("--drive C=c:ro --keys ''" + copy), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c" / "X.COM"));
  EXPECT_EQ(Dospc("--drive C=c --keys ''" + copy), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "c" / "X.COM"));
  struct Case {
    const char* value;
    std::vector<std::string> folders;
    bool readOnly;
  };
  const Case cases[] = {
      {"C=c:ro", {"c"}, true},     {"A=d1,d2:ro", {"d1", "d2"}, true}, {"C=c", {"c"}, false},
      {"C=c:rw", {"c:rw"}, false}, {"C=c:ro:ro", {"c:ro"}, true},
  };
  for (const auto& c : cases) {
    pc::CommandLine line;
    std::string error;
    ASSERT_TRUE(pc::ParseCommandLine({"--drive", c.value, "X.COM"}, &line, &error)) << error;
    ASSERT_EQ(line.run.drives.size(), 1u) << c.value;
    std::vector<std::string> folders;
    for (const auto& f : line.run.drives[0].folders) folders.push_back(f.string());
    EXPECT_EQ(folders, c.folders) << c.value;
    EXPECT_EQ(line.run.drives[0].readOnly, c.readOnly) << c.value;
  }
  pc::CommandLine line;
  std::string error;
  EXPECT_FALSE(pc::ParseCommandLine({"--drive", "C=:ro", "X.COM"}, &line, &error));
  EXPECT_NE(error.find("names no folder"), std::string::npos) << error;
}

// A settings file gives options as NAME = VALUE lines; the command line after it wins.
TEST_F(DospcTest, SettingsFileGivesOptionsAndTheCommandLineWins) {
  Write("my.conf",
        "# mine\n[dospc]\n\nadapter = mda\n; a comment\nstats = true\n"
        "drive = C=/from/file\ndrive = \"D=/d\"\nlog-interrupts = false\n");
  const std::string conf = (dir_ / "my.conf").string();
  {
    pc::CommandLine line;
    std::string error;
    ASSERT_TRUE(pc::ParseCommandLine({"--config", conf, "X.COM"}, &line, &error)) << error;
    EXPECT_EQ(line.run.adapter, pc::Adapter::kMda);
    EXPECT_TRUE(line.stats);
    EXPECT_FALSE(line.run.logInterrupts);
    ASSERT_EQ(line.run.drives.size(), 2u);
    EXPECT_EQ(line.run.drives[0].folders[0], "/from/file");
    EXPECT_EQ(line.run.drives[1].folders[0], "/d");
  }
  {
    pc::CommandLine line;
    std::string error;
    ASSERT_TRUE(pc::ParseCommandLine(
        {"--adapter", "cga", "--drive", "C=/here", "--config=" + conf, "X.COM"}, &line, &error))
        << error;
    EXPECT_EQ(line.run.adapter, pc::Adapter::kCga);
    ASSERT_EQ(line.run.drives.size(), 2u);
    EXPECT_EQ(line.run.drives[0].letter, 'D');
    EXPECT_EQ(line.run.drives[1].folders[0], "/here");
  }
  // An empty name reads no file, not even the user's own.
  pc::CommandLine line;
  std::string error;
  ASSERT_TRUE(pc::ParseCommandLine({"--config", "", "X.COM"}, &line, &error)) << error;
  EXPECT_EQ(line.run.adapter, pc::Adapter::kVga);
  EXPECT_TRUE(line.run.drives.empty());
}

TEST_F(DospcTest, SettingsFileErrorsNameTheFileTheLineAndTheSetting) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"adapter = mda\nbogus = 1\n", "set.conf, line 2: unknown setting bogus"},
      {"config = other.conf\n", "line 1: unknown setting config"},
      {"stats = maybe\n", "line 1: stats takes true or false: maybe"},
      {"adapter mda\n", "line 1: NAME = VALUE expected: adapter mda"},
      {"adapter = sega\n", "sega"},
  };
  for (const auto& c : cases) {
    Write("set.conf", c.text);
    EXPECT_EQ(Dospc("--config '" + (dir_ / "set.conf").string() + "' --keys '' 'C:\\EXIT42.COM'"),
              125)
        << c.text;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.text << err_;
  }
  EXPECT_EQ(Dospc("--config '" + (dir_ / "missing.conf").string() + "' --keys '' 'C:\\EXIT42.COM'"),
            125);
  EXPECT_NE(err_.find("missing.conf: cannot be read"), std::string::npos) << err_;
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
      {"--drive C=c --adapter hercules 'C:\\EXIT42.COM'", 125, "unknown adapter"},
      {"--drive C=c --cpu 486 'C:\\EXIT42.COM'", 125, "dospc: unknown CPU 486 (8086, 286, 386)"},
      {"--drive C=c --date 1992-1-10 'C:\\EXIT42.COM'", 125, "dospc: --date takes YYYY-MM-DD"},
      {"--drive C=c --date 2100-01-01 'C:\\EXIT42.COM'", 125, "the years 1980 to 2099"},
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
      {"--drive C 'C:\\EXIT42.COM'", 125, "dospc: --drive takes X=DIR: C"},
      {"--drive C=, 'C:\\EXIT42.COM'", 125, "dospc: --drive C=, names no folder"},
      {"--drive C=c --drive c=c 'C:\\EXIT42.COM'", 125, "dospc: drive C: mapped twice"},
      {"--drive C=c --env NOVALUE 'C:\\EXIT42.COM'", 125, "dospc: --env takes NAME=VALUE"},
      {"--drive C=c --free C=lots 'C:\\EXIT42.COM'", 125, "dospc: --free takes X=BYTES"},
      {"--drive C=c --keys-file none.txt 'C:\\EXIT42.COM'", 125, "cannot read key file none.txt"},
      {"--drive C=c --keys '<ahead>x' 'C:\\EXIT42.COM'", 125, "<ahead> without </ahead>"},
      {"--drive C=c --cwd SUB 'C:\\EXIT42.COM'", 125, "dospc: --cwd needs a drive: SUB"},
      {"--drive C=c --keys", 125, "dospc: --keys needs a value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc(c.args), c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
  }
}

// DOS's date and time as CLOCK.COM prints them (year, month and day, hour and minute, second
// and hundredths, in hex): a key script keeps the fixed start, --date sets another, and now the
// host's.
TEST_F(DospcTest, TheClockStartsWhereTheRunSays) {
  struct Case {
    const char* date;
    const char* printed;  // its start; the rest is the run's few microseconds
  };
  const Case cases[] = {
      {"", "07C8 010A 0C00 00"},
      {"--date 2001-02-03T04:05:06", "07D1 0203 0405 06"},
      {"--date 1980-01-01", "07BC 0101 0000 00"},
      {"--date 2099-12-31T23:59:59", "0833 0C1F 173B 3B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dospc(std::string("--drive C=c --keys '' ") + c.date + " 'C:\\CLOCK.COM'"), 0)
        << err_;
    EXPECT_EQ(Read("out.txt").substr(0, 17), c.printed) << c.date;
  }
  const time_t t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  char year[8];
  snprintf(year, sizeof year, "%04X ", local.tm_year + 1900);
  EXPECT_EQ(Dospc("--drive C=c --keys '' --date now 'C:\\CLOCK.COM'"), 0) << err_;
  EXPECT_EQ(Read("out.txt").substr(0, 5), year);
}

// What dospc checks before the program runs: the current folder, every file it is to write, and
// that the program is one. Each refusal names the path and what is wrong.
TEST_F(DospcTest, CheckedBeforeTheRun) {
  Write("c/SUB/ID.TXT", "x");
  Write("c/FOLD.COM/ID.TXT", "x");
  Write("c/TEXT.COM", "Hello, world\r\nsecond line\r\n");
  Write("c/ZEROS.EXE", std::string(2 << 20, '\0'));
  // 64 printable bytes (INC AX each), then MOV AX,4C2Ah and INT 21h: a program all the same.
  Write("c/PRINTED.COM", std::string(64, '@') + "\xB8\x2A\x4C\xCD\x21");
  Write("plain.txt", "x");
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--cwd 'C:\\NOPE'", 125, "dospc: --cwd C:\\NOPE: no such folder"},
      {"--cwd 'C:\\EXIT42.COM'", 125, "dospc: --cwd C:\\EXIT42.COM: is a file, not a folder"},
      {"--cwd 'C:\\SUB\\NOPE'", 125, "no such folder"},
      {"--cwd 'C:\\SUB'", 42, ""},
      {"--cwd C:SUB", 42, ""},
      {"--screen no/s.txt", 125, "dospc: cannot write --screen no/s.txt: no such folder no"},
      {"--cells no/c.bin", 125, "dospc: cannot write --cells no/c.bin: no such folder no"},
      {"--stderr no/e.txt", 125, "dospc: cannot write --stderr no/e.txt: no such folder no"},
      {"--log no/l.txt", 125, "dospc: cannot write --log no/l.txt: no such folder no"},
      {"--png no/p.png", 125, "dospc: cannot write --png no/p.png: no such folder no"},
      {"--log c", 125, "dospc: cannot write --log c: is a folder"},
      {"--screen plain.txt/s.txt", 125, "a part of the path is not a folder"},
      {"--snapshots plain.txt", 125, "dospc: cannot make --snapshots plain.txt: is not a folder"},
      {"--snapshots plain.txt/s", 125, "a part of the path is not a folder"},
      {"--snapshots made/s", 42, ""},  // --snapshots makes its folders
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_ / "made");
    // EXIT42 ends with 42 when it runs: 125 says it did not.
    EXPECT_EQ(Dospc("--drive C=c --keys '' " + c.args + " 'C:\\EXIT42.COM'"), c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
  }
  const Case programs[] = {
      {"c/FOLD.COM", 126, "dospc: c/FOLD.COM is a folder, not a program"},
      {"'C:\\FOLD.COM'", 126, "dospc: C:\\FOLD.COM is a folder, not a program"},
      {"'C:\\TEXT.COM'", 126,
       "dospc: C:\\TEXT.COM is not a DOS program (no MZ header and not a plausible .COM"},
      {"'C:\\TEXT'", 126, "not a plausible .COM"},
      {"'C:\\ZEROS.EXE'", 126,
       "dospc: C:\\ZEROS.EXE is not a DOS program (no MZ header, and at 2097152 bytes too large "
       "for a .COM)"},
      {"'C:\\PRINTED.COM'", 42, ""},
      {"--tsr 'C:\\TEXT.COM' 'C:\\EXIT42.COM'", 126, "C:\\TEXT.COM is not a DOS program"},
  };
  for (const auto& c : programs) {
    EXPECT_EQ(Dospc("--drive C=c --keys '' " + c.args), c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
  }
}

// Folders and files a user may not read, as that user (root reads everything).
TEST_F(DospcTest, WhatTheUserMayNotReadIsNamed) {
  namespace fs = std::filesystem;
  Write("c/LOCKED/EXIT42.COM", Read("c/EXIT42.COM"));
  Write("locked/EXIT42.COM", Read("c/EXIT42.COM"));
  Write("c/SECRET.COM", Read("c/EXIT42.COM"));
  fs::create_directories(dir_ / "shut");
  OpenToEveryone();
  fs::permissions(dir_ / "c" / "LOCKED", fs::perms::none);
  fs::permissions(dir_ / "locked", fs::perms::none);
  fs::permissions(dir_ / "c" / "SECRET.COM", fs::perms::none);
  fs::permissions(dir_ / "shut", fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::others_read | fs::perms::others_exec);
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"locked/EXIT42.COM", 126, "dospc: folder locked is not readable (permission denied)"},
      {"--drive C=c 'C:\\LOCKED\\EXIT42.COM'", 126,
       "dospc: folder C:\\LOCKED (c/LOCKED) is not readable (permission denied)"},
      {"--drive C=c 'C:\\SECRET.COM'", 126, "dospc: C:\\SECRET.COM: permission denied"},
      {"--drive C=c --drive D=locked 'C:\\EXIT42.COM'", 126,
       "dospc: folder locked of drive D: folder not readable (permission denied)"},
      {"--drive C=c --screen shut/s.txt 'C:\\EXIT42.COM'", 125,
       "dospc: cannot write --screen shut/s.txt: permission denied"},
      {"--drive C=c 'C:\\EXIT42.COM'", 42, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DospcAsUser("--keys '' " + c.args), c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
  }
  fs::permissions(dir_ / "c" / "LOCKED", fs::perms::owner_all);
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

// A folder the host will not list is one a search cannot reach ("path not found"), never an
// empty one; a name in it that the host lets us open by name still opens.
TEST_F(DospcTest, DirOfAFolderTheUserMayNotReadSaysPathNotFound) {
  namespace fs = std::filesystem;
  Write("c/LOCKED/A.TXT", "locked");
  Write("c/BLIND/A.TXT", "blind");
  OpenToEveryone();
  fs::permissions(dir_ / "c" / "LOCKED", fs::perms::none);
  fs::permissions(dir_ / "c" / "BLIND", fs::perms::owner_exec | fs::perms::others_exec);
  struct Case {
    std::string command;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"DIR C:\\LOCKED", 1, " Directory of C:\\LOCKED\n\nPath not found\n"},
      {"DIR C:\\LOCKED\\*.TXT", 1, "Path not found"},
      {"DIR C:\\LOCKED\\A.TXT", 1, "Path not found"},
      {"DIR C:\\BLIND", 1, "Path not found"},
      {"TYPE C:\\BLIND\\A.TXT", 0, "blind"},
      {"DIR C:\\NOPE\\*.*", 1, "Path not found"},
      {"DIR C:\\NOPE", 1, "File not found"},  // a name in C:\, as DOS reads it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DospcAsUser("--drive C=c --keys '' 'Z:\\COMMAND.COM' /C '" + c.command + "'"),
              c.status)
        << c.command << ": " << err_;
    std::string out = Read("out.txt");
    EXPECT_NE(out.find(c.says), std::string::npos) << c.command << ": " << out;
    EXPECT_EQ(out.find("file(s)"), std::string::npos) << c.command << ": " << out;
  }
  fs::permissions(dir_ / "c" / "LOCKED", fs::perms::owner_all);
  fs::permissions(dir_ / "c" / "BLIND", fs::perms::owner_all);
}

// A batch file as the program runs in the command processor, found as it finds one: by its name,
// or without extension when no .COM or .EXE of that name is there.
TEST_F(DospcTest, ABatchFileAsTheProgram) {
  Write("c/T.BAT", "@ECHO OFF\r\nECHO arg %1\r\nEXIT42\r\n");
  Write("c/BOTH.BAT", "@ECHO batch\r\n");
  Write("c/BOTH.COM", Read("c/EXIT42.COM"));
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"--drive C=c 'C:\\T.BAT' one", 42, "arg one\n"},
      {"--drive C=c 'C:\\T' two", 42, "arg two\n"},
      {"c/T.BAT three", 42, "arg three\n"},
      {"c/t four", 42, "arg four\n"},
      {"--drive C=c 'C:\\BOTH'", 42, ""},  // the .COM first
      {"--drive C=c 'C:\\BOTH.BAT'", 0, "batch\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc("--keys '' " + c.args), c.status) << c.args << ": " << err_;
    EXPECT_EQ(Read("out.txt"), c.out) << c.args;
  }
}

// Without a program, dospc is a DOS prompt on C: (here the folder c), as DOSBox starts.
TEST_F(DospcTest, WithoutAProgramThePrompt) {
  EXPECT_EQ(Dospc("--drive C=c", "VER\nEXIT42\nEXIT\n"), 42);
  std::string out = Read("out.txt");
  EXPECT_NE(out.find("C:\\>"), std::string::npos) << out;
  EXPECT_NE(out.find("dospc DOS Version 5.00"), std::string::npos) << out;
  std::string command = "cd '" + (dir_ / "c").string() +
                        "' && printf 'DIR /W\\nEXIT\\n' | '" DOSPC "' >../out.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(Read("out.txt").find("EXIT42.COM"), std::string::npos) << Read("out.txt");
}

TEST_F(DospcTest, KeysArriveOneAtATimeAndRunningOutEndsTheRun) {
  EXPECT_EQ(Dospc("--drive C=c --keys 'ab<Esc>' --screen screen.txt --stderr e.txt 'C:\\KEYS.COM'"),
            2);
  EXPECT_EQ(Read("screen.txt").substr(0, 4), "abE ");
  EXPECT_EQ(Read("e.txt"), "E");
  EXPECT_EQ(Dospc("--drive C=c --keys 'abc' 'C:\\KEYS.COM'"), 127);
  EXPECT_NE(err_.find("dospc: out of keys: the key script ended"), std::string::npos) << err_;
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

// Without a key script and without a terminal, the bytes of standard input are the keys.
TEST_F(DospcTest, StandardInputGivesTheKeys) {
  struct Case {
    const char* input;
    int status;  // KEYS.COM: the keys before Esc
    const char* screen;
  };
  const Case cases[] = {
      // Enter is a carriage return on the screen: b is written over a (E is standard error).
      {"ab\x1b", 2, "ab"},   {"a\nb\x1b", 3, "bE"},   {"a\r\nb\x1b", 3, "bE"},
      {"a\rb\x1b", 3, "bE"}, {"a\n\nb\x1b", 4, "bE"}, {"\xc3\xa9\x1b", 1, "é"},
      {"ab", 127, "ab"},     {"", 127, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc("--drive C=c --screen s.txt 'C:\\KEYS.COM'", c.input), c.status) << c.input;
    EXPECT_EQ(Read("s.txt").substr(0, std::string(c.screen).size()), c.screen) << c.input;
    if (c.status == 127) {
      EXPECT_NE(err_.find("dospc: out of keys: standard input ended"), std::string::npos) << err_;
    }
  }
  // 200 keys at once, more than the BIOS buffer holds: none is lost.
  std::string many(199, 'k');
  EXPECT_EQ(Dospc("--drive C=c 'C:\\KEYS.COM'", many + "\x1b"), 199);
  EXPECT_EQ(Dospc("--drive C=c 'C:\\EXIT42.COM'"), 42);
}

// Only a run on a key script has an instruction limit by default: one on keys from standard
// input or a terminal ends when its user ends it.
TEST_F(DospcTest, InstructionBoundOnlyOnAKeyScript) {
  EXPECT_EQ(Dospc("--help"), 0);
  EXPECT_NE(Read("out.txt").find(std::to_string(pc::kDefaultHeadlessInstructions)),
            std::string::npos);
  EXPECT_EQ(Dospc("--drive C=c --max-instructions 0 'C:\\EXIT42.COM'"), 42);  // 0: no bound
  pc::RunOptions o;
  o.program = "C:\\EXIT42.COM";
  o.drives.push_back({.letter = 'C', .folders = {dir_ / "c"}});
  int input = open("/dev/null", O_RDONLY);
  pc::InputKeysFrontEnd keys(input);
  struct Case {
    std::optional<std::string> script;
    pc::FrontEnd* frontEnd;
    std::optional<uint64_t> asked;
    uint64_t limit;
  };
  const Case cases[] = {
      {"", nullptr, std::nullopt, pc::kDefaultHeadlessInstructions},
      {std::nullopt, &keys, std::nullopt, 0},
      {std::nullopt, &keys, 5000, 5000},
      {"", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    o.keys = c.script;
    o.maxInstructions = c.asked;
    pc::RunResult r = pc::Run(o, c.frontEnd);
    EXPECT_EQ(r.status, 42) << r.error;
    EXPECT_EQ(r.machine->config().maxInstructions, c.limit);
  }
  close(input);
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
