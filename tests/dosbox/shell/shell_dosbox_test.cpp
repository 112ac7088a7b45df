// Batch files where DOSBox's shell does as MS-DOS's COMMAND.COM: arguments and SHIFT, variables,
// ERRORLEVEL after a program, IF EXIST and strings, GOTO, CALL of a batch file that calls itself
// again, files joined with COPY /B, redirection of a program's input and output. Each run leaves
// what it wrote in OUT.TXT; both must leave the same, and what DOS gives. (A pipe whose last stage
// is redirected DOSBox gives the first stage's output; dospc's own tests hold pipes to DOS.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dosbox.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kAll[] =
    "@ECHO OFF\r\n"
    "ECHO args %1 %2>>OUT.TXT\r\n"
    "SHIFT\r\n"
    "ECHO shifted %1>>OUT.TXT\r\n"
    "SET GREETING=hello\r\n"
    "ECHO %GREETING% world>>OUT.TXT\r\n"
    "EXIT42\r\n"
    "IF ERRORLEVEL 42 ECHO level 42>>OUT.TXT\r\n"
    "IF ERRORLEVEL 43 ECHO level 43>>OUT.TXT\r\n"
    "IF NOT ERRORLEVEL 43 ECHO below 43>>OUT.TXT\r\n"
    "IF EXIST ALL.BAT ECHO all there>>OUT.TXT\r\n"
    "IF NOT EXIST NONE.TXT ECHO none missing>>OUT.TXT\r\n"
    "IF \"%1\"==\"two\" ECHO second is first>>OUT.TXT\r\n"
    "GOTO later\r\n"
    "ECHO skipped>>OUT.TXT\r\n"
    ":later\r\n"
    "CALL SUB.BAT x\r\n"
    "ECHO back>>OUT.TXT\r\n"
    "ECHO a>A.TXT\r\n"
    "ECHO b>B.TXT\r\n"
    "COPY /B A.TXT+B.TXT J.TXT>NUL\r\n"
    "TYPE J.TXT>>OUT.TXT\r\n"
    "COPY /B A.TXT+B.TXT>NUL\r\n"
    "TYPE A.TXT>>OUT.TXT\r\n"
    "ECHO abc>IN.TXT\r\n"
    "UPCASE<IN.TXT>>OUT.TXT\r\n";

constexpr char kSub[] =
    "@ECHO OFF\r\n"
    "ECHO sub %1>>OUT.TXT\r\n"
    "IF \"%1\"==\"x\" CALL SUB.BAT y\r\n";

constexpr char kExpected[] =
    "args one two\r\nshifted two\r\nhello world\r\nlevel 42\r\nbelow 43\r\nall there\r\n"
    "none missing\r\nsecond is first\r\nsub x\r\nsub y\r\nback\r\na\r\nb\r\na\r\nb\r\nABC\r\n";

void Prepare(const fs::path& folder) {
  for (const char* program : {"EXIT42.COM", "UPCASE.COM"}) {
    fs::copy_file(fs::path(PC_TEST_PROGRAMS) / program, folder / program);
  }
  std::ofstream(folder / "ALL.BAT", std::ios::binary) << kAll;
  std::ofstream(folder / "SUB.BAT", std::ios::binary) << kSub;
}

TEST(ShellInDosbox, TheSameBatchFilesLeaveTheSame) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  dosbox::TempDir inDosbox;
  Prepare(inDosbox.path());
  dosbox::Scenario s;
  s.mounts = {{'C', inDosbox.path()}};
  s.setup = {"C:"};
  s.command = "CALL ALL.BAT one two";
  dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  std::string dosbox = test_files::ReadFile(inDosbox.path() / "OUT.TXT");

  dosbox::TempDir inDospc;
  Prepare(inDospc.path());
  std::string command = "'" DOSPC "' --drive 'C=" + inDospc.path().string() +
                        "' --keys '' 'Z:\\COMMAND.COM' /C CALL ALL.BAT one two >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // The last command's status: UPCASE copied "abc\r\n".
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << status;
  std::string dospc = test_files::ReadFile(inDospc.path() / "OUT.TXT");

  EXPECT_EQ(dospc, dosbox);
  EXPECT_EQ(dospc, kExpected);
}

}  // namespace
