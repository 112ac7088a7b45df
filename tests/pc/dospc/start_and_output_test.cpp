// How dospc is started (host paths, the current folder as C:, .COM then .EXE, --), where the
// program's output goes when dospc's is not a terminal, signals in headless runs, keys and time
// in headless runs, and a --help that names every option the parser takes.
#include <signal.h>

#include <set>

#include "dospc_run.h"
#include "pc/dospc/options.h"

namespace {

namespace fs = std::filesystem;

TEST_F(DospcTest, OutputToAFileAndAPipeAsText) {
  // Code page 437 becomes UTF-8, CR LF becomes LF; handle 2 goes to standard error.
  EXPECT_EQ(Dospc("c/HELLO.COM"), 3);
  EXPECT_EQ(Read("out.txt"), "Grüße\ntwo\n");
  EXPECT_EQ(err_, "oops\n");
  std::string command = "cd '" + dir_.string() +
                        "' && '" DOSPC "' c/HELLO.COM 2>/dev/null </dev/null | cat >piped.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read("piped.txt"), "Grüße\ntwo\n");
}

TEST_F(DospcTest, HeadlessStandardErrorAlsoGoesToTheStderrFile) {
  EXPECT_EQ(Dospc("--drive C=c --keys '' --stderr e.txt 'C:\\HELLO.COM'"), 3);
  EXPECT_EQ(Read("e.txt"), "oops\r\n");  // the file keeps DOS's bytes
  EXPECT_EQ(err_, "oops\n");
}

TEST_F(DospcTest, StartForms) {
  Write("c/X.TXT", "not a program");
  Write("elsewhere/E.COM", std::string("\xB8\x2A\x4C\xCD\x21", 5));
  fs::copy_file(dir_ / "c" / "EXIT42.COM", dir_ / "c" / "lower.com");
  fs::copy_file(dir_ / "c" / "EXIT42.COM", dir_ / "c" / "long-name.com");
  struct Case {
    const char* args;  // run in the scratch folder, whose c/ holds the test programs
    int status;
    const char* says;  // on standard error, "" for nothing
  };
  const Case cases[] = {
      // A host path: its folder becomes C:.
      {"c/EXIT42.COM", 42, ""},
      {"./c/EXIT42.COM", 42, ""},
      {"c/exit42", 42, ""},   // no extension: .COM, by the DOS name
      {"c/lower", 42, ""},    // a host file named in lower case
      {"c/NORELOC", 42, ""},  // .EXE when there is no .COM
      {"c/RELOC.EXE", 42, ""},
      {"-- c/EXIT42.COM", 42, ""},
      {"c/EXIT42.COM an argument", 42, ""},
      // A DOS path or name on the mapped drives.
      {"--drive C=c 'C:\\EXIT42.COM'", 42, ""},
      {"--drive C=c 'C:\\EXIT42'", 42, ""},
      {"--drive C=c EXIT42", 42, ""},
      {"--drive C=c 'Z:\\COMMAND.COM' /C exit42", 42, ""},
      // The program's folder is already a drive: that drive runs it.
      {"--drive D=c c/EXIT42.COM", 42, ""},
      // Refused.
      {"c/X.TXT", 126, "neither .COM nor .EXE"},
      {"--drive C=c 'C:\\X.TXT'", 126, "neither .COM nor .EXE"},
      {"c/NONE.COM", 126, "program not found: c/NONE.COM"},
      {"c/none", 126, "program not found"},
      {"c/long-name.com", 126, "has no DOS name"},
      {"--drive C=c elsewhere/E.COM", 126, "not a mapped drive"},
      {"--drive C=c 'C:\\NONE'", 126, "program not found: C:\\NONE"},
      // No program: the prompt, which the end of standard input ends.
      {"--", 127, "dospc: out of keys: standard input ended"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc(c.args), c.status) << c.args << ": " << err_;
    if (*c.says) {
      EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
    } else {
      EXPECT_EQ(err_, "") << c.args;
    }
  }
}

TEST_F(DospcTest, WithoutADriveCTheCurrentFolderIsC) {
  std::string command = "cd '" + (dir_ / "c").string() +
                        "' && '" DOSPC "' --log ../log.txt 'C:\\EXIT42' >/dev/null 2>&1 </dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 42);
  command = "cd '" + (dir_ / "c").string() + "' && '" DOSPC "' EXIT42 >/dev/null 2>&1 </dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 42);
}

TEST_F(DospcTest, KeypadAndCursorKeysFromAKeyScript) {
  EXPECT_EQ(Dospc("--keys '<KP8><NumLock><KP8><KP5><KP.><NumLock><KP5><Alt-Up>"
                  "<Ctrl-Grey-Up><Ctrl-Up><KP+><Esc>' c/KEYHEX.COM"),
            0);
  EXPECT_EQ(Read("out.txt"), "4800 4838 4C35 532E 4C00 9800 8DE0 8D00 4E2B ");
}

TEST_F(DospcTest, TicksAreDeterministicInHeadlessRuns) {
  // TICKS.COM waits for 18 ticks of INT 8 and checks that INT 1Ch came with each.
  ASSERT_EQ(Dospc("--stats c/TICKS.COM"), 0) << err_;
  std::string first = err_;
  ASSERT_EQ(Dospc("--stats c/TICKS.COM"), 0) << err_;
  EXPECT_EQ(err_, first);
  // 18 ticks of 65536 / 1193182 s at 1 microsecond an instruction: just under a million.
  uint64_t instructions = std::stoull(first.substr(first.rfind(": ") + 2));
  EXPECT_GT(instructions, 988000u);
  EXPECT_LT(instructions, 1000000u);
}

TEST_F(DospcTest, SignalsEndHeadlessRunsAndRemoveTheFolders) {
  fs::create_directories(dir_ / "tmp");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::string command = "cd '" + dir_.string() + "' && TMPDIR='" + (dir_ / "tmp").string() +
                          "' '" DOSPC
                          "' c/LOOP.COM >/dev/null 2>err.txt </dev/null & sleep 0.3; "
                          "kill -" +
                          std::to_string(sig) + " $!; wait $!";
    int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 128 + sig) << sig;
    EXPECT_NE(Read("err.txt").find("dospc: ended by"), std::string::npos) << Read("err.txt");
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << sig;
  }
}

TEST(DospcHelp, NamesEveryOptionTheParserTakesWithItsDefault) {
  std::string help;
  if (FILE* p = popen("'" DOSPC "' --help", "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) help.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
  }
  auto names = pc::OptionNames();
  ASSERT_GT(names.size(), 10u);
  for (const auto& name : names) {
    size_t at = help.find("\n  " + name);
    ASSERT_NE(at, std::string::npos) << name;
    // The option's entry (up to the next one) says its default.
    size_t next = help.find("\n  --", at + 1);
    EXPECT_NE(help.substr(at, next - at).find("default: "), std::string::npos) << name;
    // And the parser takes it.
    pc::CommandLine line;
    std::string error;
    pc::ParseCommandLine({name}, &line, &error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
  }
  // Nothing in the help that the parser would refuse.
  std::set<std::string> known(names.begin(), names.end());
  for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) {
    std::string name = help.substr(at + 3, help.find_first_of(" \n", at + 3) - at - 3);
    EXPECT_TRUE(known.count(name)) << name;
  }
  for (const char* text :
       {"<ahead>", "<swap X>", "<Ctrl-Break>", "<NumLock>", "<KP0..KP9>", "Ctrl-F9", "Ctrl-F4",
        "Ctrl-F5", "Ctrl-\\", "124", "125", "126", "127", "143"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

}  // namespace
