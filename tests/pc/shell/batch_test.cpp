// Batch files and command lines of the command processor, run as a program runs them: through
// EXEC of COMMAND.COM with /C. Each case writes its batch files, runs one command and compares
// everything written to standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dos_test.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  std::map<std::string, std::string> files;  // DOS path on C: -> contents
  std::string command;
  std::string output;
  int status = 0;
};

class BatchTest : public VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    test_files::CopyPrograms(PC_TEST_PROGRAMS, Folder('C'));
  }
  // Runs "Z:\COMMAND.COM /C command"; its exit code, what it printed in output_.
  int Command(const std::string& command) {
    uint16_t code = 0xFFFF;
    size_t before = dos().standardOutput().size();
    EXPECT_FALSE(Exec("Z:\\COMMAND.COM", " /C " + command, &code));
    output_ = dos().standardOutput().substr(before);
    return code & 0xFF;
  }
  void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      Boot(Options());
      test_files::CopyPrograms(PC_TEST_PROGRAMS, Folder('C'));
      for (const auto& [path, text] : c.files) WriteFile('C', path, text);
      EXPECT_EQ(Command(c.command), c.status) << c.what;
      EXPECT_EQ(output_, c.output) << c.what;
    }
  }
  std::string output_;
};

TEST_F(BatchTest, ArgumentsShiftAndVariables) {
  Check({
      {"%0 to %9, split at blanks, commas and semicolons; SHIFT moves them down",
       {{"ARGS.BAT",
         "@ECHO OFF\r\nECHO %0 %1 %2 %3\r\nSHIFT\r\nECHO %0 %1 %2\r\nSHIFT\r\n"
         "SHIFT\r\nECHO [%1]\r\n"}},
       "args.bat one two,three",
       "args.bat one two three\r\none two three\r\n[]\r\n"},
      {"a variable set, read, removed; an unknown one is empty",
       {{"VARS.BAT",
         "@echo off\r\nset Greeting=hello world\r\necho %GREETING%!\r\n"
         "set greeting=\r\necho [%greeting%] [%NEVER%]\r\n"}},
       "vars",
       "hello world!\r\n[] []\r\n"},
      {"% at the end of a line stands for nothing; %% is one %",
       {{"PCT.BAT", "@ECHO OFF\r\nECHO 100%\r\nECHO 50%% off\r\n"}},
       "pct",
       "100\r\n50% off\r\n"},
      {"PATH shown, set, cleared",
       {{"P.BAT", "@ECHO OFF\r\nPATH C:\\BIN;C:\\\r\nPATH\r\nECHO %PATH%\r\nPATH ;\r\nPATH\r\n"}},
       "p",
       "PATH=C:\\BIN;C:\\\r\nC:\\BIN;C:\\\r\nNo Path\r\n"},
      {"SET alone lists the environment",
       {{"S.BAT", "@SET\r\n"}},
       "s",
       "COMSPEC=Z:\\COMMAND.COM\r\nPATH=C:\\\r\n"},
      {"SET without = is an error", {{"S.BAT", "@SET NAME\r\n"}}, "s", "Syntax error\r\n", 1},
  });
  // A variable set reaches the programs run: ENV.COM shows its environment.
  WriteFile('C', "E.BAT", "@SET ZZ=1\r\n@ENV\r\n");
  EXPECT_EQ(Command("e"), 0);
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += RowText(row) + "\n";
  EXPECT_NE(screen.find("ZZ=1;"), std::string::npos) << screen;
}

TEST_F(BatchTest, EchoPromptAndQuietLines) {
  Check({
      {"ECHO's forms",
       {{"E.BAT", "@ECHO OFF\r\nECHO\r\nECHO.\r\nECHO  two  spaces\r\nECHO ON\r\nECHO\r\n"}},
       "e",
       "ECHO is off\r\n\r\n two  spaces\r\n\r\nC:\\>ECHO\r\nECHO is on\r\n"},
      {"with ECHO on each line is shown after the prompt; @ hides one; labels never show",
       {{"P.BAT", "@PROMPT [$P]$G\r\n:label\r\nREM a remark\r\nECHO hi\r\n@ECHO quiet\r\n"}},
       "p",
       "\r\n[C:\\]>REM a remark\r\n\r\n[C:\\]>ECHO hi\r\nhi\r\nquiet\r\n"},
      {"PROMPT's codes",
       {{"P.BAT", "@PROMPT $N$G$Q$$$L$B$_x\r\nECHO y\r\n"}},
       "p",
       "\r\nC>=$<|\r\nxECHO y\r\ny\r\n"},
  });
}

TEST_F(BatchTest, EachFormOfIf) {
  WriteFile('C', "README.TXT", "x");
  WriteFile('C', "SUB/INNER.TXT", "x");
  Check({
      {"ERRORLEVEL n is true from n up; NOT turns it",
       {{"L.BAT",
         "@ECHO OFF\r\nEXIT42\r\nIF ERRORLEVEL 41 ECHO ge41\r\nIF ERRORLEVEL 42 ECHO "
         "ge42\r\nIF ERRORLEVEL 43 ECHO ge43\r\nIF NOT ERRORLEVEL 43 ECHO lt43\r\n"}},
       "l",
       "ge41\r\nge42\r\nlt43\r\n"},
      {"EXIST of files and of folders (DIR\\NUL)",
       {{"X.BAT",
         "@ECHO OFF\r\nIF EXIST X.BAT ECHO x\r\nIF EXIST NONE.TXT ECHO none\r\n"
         "IF NOT EXIST NONE.TXT ECHO no none\r\nIF EXIST SUB\\NUL ECHO sub\r\n"
         "IF EXIST NODIR\\NUL ECHO nodir\r\nIF EXIST *.BAT ECHO wild\r\n"},
        {"SUB/A.TXT", "a"}},
       "x",
       "x\r\nno none\r\nsub\r\nwild\r\n"},
      {"string comparison, case and quotes counted",
       {{"S.BAT",
         "@ECHO OFF\r\nIF \"%1\"==\"\" ECHO no argument\r\nIF %1x==x ECHO empty\r\n"
         "IF a==A ECHO never\r\nIF NOT a==A ECHO differ\r\nIF \"a b\"==\"a b\" ECHO "
         "quoted\r\n"}},
       "s",
       "no argument\r\nempty\r\ndiffer\r\nquoted\r\n"},
      {"a condition without a command, or not one",
       {{"E.BAT", "@ECHO OFF\r\nIF a==a\r\nIF ERRORLEVEL x ECHO y\r\nIF ab ECHO z\r\n"}},
       "e",
       "Syntax error\r\nSyntax error\r\nSyntax error\r\n",
       1},
  });
}

TEST_F(BatchTest, GotoCallForAndChaining) {
  Check({
      {"GOTO back and forth over the arguments",
       {{"WALK.BAT",
         "@ECHO OFF\r\n:loop\r\nIF \"%1\"==\"\" GOTO end\r\nECHO arg %1\r\nSHIFT\r\n"
         "goto LOOP\r\n:end\r\nECHO done\r\n"}},
       "walk a b c",
       "arg a\r\narg b\r\narg c\r\ndone\r\n"},
      {"a label missing ends the batch file",
       {{"G.BAT", "@ECHO OFF\r\nGOTO nowhere\r\nECHO after\r\n"}},
       "g",
       "Label not found\r\n",
       1},
      {"labels differ in their first eight characters only",
       {{"G.BAT", "@ECHO OFF\r\nGOTO longlabel2\r\n:longlabel1\r\nECHO one\r\n"}},
       "g",
       "one\r\n"},
      {"CALL of a batch file that CALLs back, each going on after",
       {{"A.BAT",
         "@ECHO OFF\r\nECHO a %1\r\nIF \"%1\"==\"stop\" GOTO end\r\nCALL B.BAT\r\n"
         "ECHO a back\r\n:end\r\n"},
        {"B.BAT", "@ECHO OFF\r\nECHO b\r\nCALL A stop\r\nECHO b back\r\n"}},
       "a",
       "a \r\nb\r\na stop\r\nb back\r\na back\r\n"},
      {"a batch file run without CALL replaces the one that ran it",
       {{"C.BAT", "@ECHO OFF\r\nD x\r\nECHO never\r\n"}, {"D.BAT", "@ECHO d %1\r\n"}},
       "c",
       "d x\r\n"},
      {"CALL without end stops at its depth",
       {{"R.BAT", "@CALL R\r\n"}},
       "r",
       "dospc command processor: batch files nested more than 32 deep\r\n",
       1},
      {"FOR over a wildcard and words, in a batch file (%%)",
       {{"F.BAT", "@ECHO OFF\r\nFOR %%F IN (*.TXT x) DO ECHO [%%F]\r\n"},
        {"B.TXT", "b"},
        {"A.TXT", "a"}},
       "f",
       "[A.TXT]\r\n[B.TXT]\r\n[x]\r\n"},
      {"FOR at the command line (%)", {}, "FOR %C IN (1,2) DO ECHO %C", "1\r\n2\r\n"},
      {"FOR's errors",
       {{"F.BAT",
         "@ECHO OFF\r\nFOR X IN (1) DO ECHO\r\nFOR %%X IN 1 DO ECHO\r\n"
         "FOR %%X IN (1) ECHO\r\n"}},
       "f",
       "Syntax error\r\nSyntax error\r\nSyntax error\r\n",
       1},
  });
  // PATH reached from a batch file that set it.
  Check({{"PATH set in the batch file finds the next",
          {{"BIN/HI.BAT", "@ECHO hi from %0\r\n"}, {"RUN.BAT", "@PATH C:\\BIN\r\n@HI\r\n"}},
          "run",
          "hi from HI\r\n"}});
}

// ECHO's text keeps the blank before a redirection, as on DOS.
TEST_F(BatchTest, RedirectionAndPipesEndToEnd) {
  Check({
      {"> makes, >> appends, | and < feed a program's standard input",
       {{"R.BAT",
         "@ECHO OFF\r\nECHO first > OUT.TXT\r\nECHO second>>OUT.TXT\r\n"
         "TYPE OUT.TXT | UPCASE > UP.TXT\r\nUPCASE < OUT.TXT\r\n"
         "IF ERRORLEVEL 16 ECHO sixteen\r\n"}},
       "r",
       "FIRST \r\nSECOND\r\nsixteen\r\n"},
  });
  EXPECT_EQ(ReadFile('C', "OUT.TXT"), "first \r\nsecond\r\n");
  EXPECT_EQ(ReadFile('C', "UP.TXT"), "FIRST \r\nSECOND\r\n");
  for (const auto& e : fs::directory_iterator(Folder('C'))) {
    EXPECT_EQ(e.path().filename().string().find("PIPE"), std::string::npos) << e.path();
  }
  Check({{"a program's output to a file", {}, "exit42 >X.TXT", "", 42}});
  EXPECT_TRUE(fs::exists(Folder('C') / "X.TXT"));
  Check({{"two pipes", {{"IN.TXT", "abc"}}, "type in.txt | upcase | upcase", "ABC", 3}});
  Check({{"the pipe's file in TEMP",
          {{"T.BAT", "@SET TEMP=C:\\TMP\r\n@ECHO x| UPCASE\r\n"}, {"TMP/KEEP", ""}},
          "t",
          "X\r\n",
          3}});
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder('C') / "TMP"), fs::directory_iterator()),
            1);
}

TEST_F(BatchTest, RedirectionsThatCannotBeMade) {
  WriteFile('C', "RO.TXT", "keep");
  Dos21({.ax = 0x4301, .cx = 0x01}, "C:\\RO.TXT");  // read-only
  struct Redirection {
    const char* command;
    int status;
    const char* says;
  };
  const Redirection cases[] = {
      {"echo hi > NUL", 0, ""},
      {"echo hi > CON", 0, "hi \r\n"},
      {"echo hi > RO.TXT", 1, "Access denied - RO.TXT\r\n"},
      {"echo hi > NOWHERE\\X.TXT", 1, "File creation error - NOWHERE\\X.TXT\r\n"},
      {"echo hi > Z:\\X.TXT", 1, "Access denied - Z:\\X.TXT\r\n"},
      {"upcase < NONE.TXT", 1, "File not found - NONE.TXT\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Command(c.command), c.status) << c.command;
    EXPECT_EQ(output_, c.says) << c.command;
  }
  EXPECT_EQ(ReadFile('C', "RO.TXT"), "keep");
  EXPECT_FALSE(fs::exists(Folder('C') / "NUL"));
}

TEST_F(BatchTest, PauseClsMoveRdAndDirWide) {
  Check({{"MOVE into a folder and to a name, RD of an empty folder",
          {{"A.TXT", "a"}, {"B.TXT", "b"}, {"SUB/KEEP", ""}, {"EMPTY/KEEP", ""}},
          "move a.txt sub",
          "A.TXT => sub\\A.TXT [ok]\r\n"}});
  EXPECT_EQ(ReadFile('C', "SUB/A.TXT"), "a");
  EXPECT_FALSE(fs::exists(Folder('C') / "A.TXT"));
  EXPECT_EQ(Command("move b.txt c.txt"), 0);
  EXPECT_EQ(ReadFile('C', "C.TXT"), "b");
  EXPECT_EQ(Command("move none.txt sub"), 1);
  EXPECT_EQ(output_, "File not found - none.txt\r\n");
  EXPECT_EQ(Command("rd sub"), 1);
  fs::remove(Folder('C') / "EMPTY" / "KEEP");
  EXPECT_EQ(Command("rd empty"), 0);
  EXPECT_FALSE(fs::exists(Folder('C') / "EMPTY"));
  EXPECT_EQ(Command("dir /w"), 0);
  EXPECT_NE(output_.find("C.TXT           "), std::string::npos) << output_;
  EXPECT_NE(output_.find("[SUB]           "), std::string::npos) << output_;
  EXPECT_EQ(output_.find("<DIR>"), std::string::npos) << output_;

  QueueScript("x");
  WriteFile('C', "P.BAT", "@ECHO OFF\r\nECHO junk\r\nPAUSE\r\nCLS\r\nECHO top\r\n");
  EXPECT_EQ(Command("p"), 0);
  EXPECT_EQ(output_, "junk\r\nPress any key to continue . . .\r\ntop\r\n");
  EXPECT_EQ(RowText(0).substr(0, 4), "top ");
  EXPECT_EQ(KeysLeft(), 0u);
}

// Ctrl-Break ends a batch file that never ends, after asking.
TEST_F(BatchTest, CtrlBreakEndsAnEndlessBatchFile) {
  WriteFile('C', "E.BAT", "@ECHO OFF\r\n:top\r\nGOTO top\r\n");
  int polls = 0;
  machine().onHostPoll = [&](pc::Machine& m) {
    if (++polls % 500 == 0) m.keyboard().PressCtrlBreak();
  };
  QueueScript("xny");  // x is no answer; n goes on; y ends it
  EXPECT_EQ(Command("e"), 0);
  machine().onHostPoll = nullptr;
  EXPECT_EQ(output_,
            "Terminate batch job (Y/N)? \r\nTerminate batch job (Y/N)? N\r\n"
            "Terminate batch job (Y/N)? Y\r\n");
  EXPECT_GE(polls, 1000);
}

}  // namespace

namespace {

std::string Lines(int count, int from = 1) {
  std::string out;
  // A piece at a time: GCC 12 at -O3 takes "L" + to_string(i) for an overlapping copy.
  for (int i = from; i < from + count; ++i) {
    out += 'L';
    out += std::to_string(i);
    out += "\r\n";
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// MORE fills the screen but its last row, then asks, and goes on at a key of the keyboard (its
// input is the text); a line wider than the screen takes two rows.
TEST_F(BatchTest, MorePagesItsInput) {
  const std::string wide = std::string(81, 'w') + "\r\n";
  struct Page {
    const char* what;
    std::string text;
    size_t asks;
    std::string asked;  // what follows the question
  };
  const Page pages[] = {
      {"24 lines fill the screen but its last row", Lines(24), 0, ""},
      {"the 25th is after the question", Lines(25), 1, "-- More --\r\nL25\r\n"},
      {"a wide line ends the screen", Lines(22) + wide, 0, ""},
      {"a wide line past its end waits", Lines(23) + wide, 1, "-- More --\r\n" + wide},
      {"then the next screen", Lines(50), 2, "-- More --\r\nL49\r\n"},
  };
  for (const auto& p : pages) {
    for (const char* command : {"type T.TXT | more", "more < T.TXT"}) {
      WriteFile('C', "T.TXT", p.text);
      QueueScript(std::string(p.asks, ' '));
      EXPECT_EQ(Command(command), 0) << p.what;
      EXPECT_EQ(Count(output_, "-- More --"), p.asks) << p.what << "\n" << output_;
      EXPECT_NE(output_.find(p.asked), std::string::npos) << p.what << "\n" << output_;
      EXPECT_EQ(KeysLeft(), 0u) << p.what;
    }
  }
  WriteFile('C', "T.TXT", Lines(30));
  QueueScript("<Ctrl-C>");
  EXPECT_EQ(Command("more < T.TXT"), 0);
  EXPECT_NE(output_.find("L24\r\n-- More --"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("L25"), std::string::npos) << output_;
}

// COPY CON: the lines typed, up to the one with Ctrl-Z (or F6, which types it), into a file that
// ends with one Ctrl-Z, as DOS reads a device as text.
TEST_F(BatchTest, CopyConTakesWhatIsTypedUpToCtrlZ) {
  for (const char* end : {"<Ctrl-Z>", "<F6>"}) {
    QueueScript(std::string("first<Enter>second") + end + "<Enter>");
    EXPECT_EQ(Command("copy con new.txt"), 0) << end;
    EXPECT_EQ(output_, "        1 file(s) copied\r\n") << end;
    EXPECT_EQ(ReadFile('C', "NEW.TXT"), "first\r\nsecond\x1A") << end;
    EXPECT_EQ(RowText(1).substr(0, 9), "second^Z ") << end;
    EXPECT_EQ(KeysLeft(), 0u) << end;
  }
  QueueScript("more<Ctrl-Z><Enter>");
  EXPECT_EQ(Command("copy new.txt+con"), 0);
  EXPECT_EQ(ReadFile('C', "NEW.TXT"), "first\r\nsecondmore\x1A");
}

TEST_F(BatchTest, WhatItDoesNotHaveItNames) {
  EXPECT_EQ(Command("help"), 0);
  EXPECT_NE(output_.find("Commands: CALL CD"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Not run: BREAK"), std::string::npos) << output_;
  EXPECT_EQ(Command("mem /c"), 1);
  EXPECT_EQ(output_.substr(0, 26), "Bad command or file name\r\n");
  EXPECT_NE(output_.find("MEM is a program of MS-DOS"), std::string::npos) << output_;
  EXPECT_EQ(Command("mount d /home"), 1);
  EXPECT_NE(output_.find("MOUNT is DOSBox's; dospc maps drives with --drive"), std::string::npos)
      << output_;
  EXPECT_EQ(Command("nosuch"), 1);
  EXPECT_EQ(output_, "Bad command or file name\r\n");
}

}  // namespace
