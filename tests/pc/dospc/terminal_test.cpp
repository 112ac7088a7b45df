// The terminal front-end in a real terminal (tmux): it draws the program's screen at every size,
// takes keys, keeps drawing while the program computes, can always be left, and gives the
// terminal back as it found it.
#include <signal.h>

#include <chrono>
#include <thread>

#include "dospc_run.h"

namespace {

namespace fs = std::filesystem;

class TerminalTest : public DospcTest {
 protected:
  void SetUp() override {
    DospcTest::SetUp();
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    // A tmux server of this test's own, and a temporary directory to see dospc's folders in.
    base_ = "dospc-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    socket_ = base_;
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    Tmux("kill-server");
    DospcTest::TearDown();
  }
  std::string Tmux(const std::string& args) {
    std::string command = "tmux -f /dev/null -L '" + socket_ + "' " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  // Starts `command` (run by sh in the scratch folder, dospc as $D) in a terminal of the size.
  void Start(int columns, int rows, const std::string& command) {
    std::string run = "cd '" + dir_.string() + "' && export TMPDIR='" + (dir_ / "tmp").string() +
                      "' D='" DOSPC "' && " + command + "; echo STATUS=$?; sleep 60";
    Write("run.sh", run);
    // A server of its own each time: a server being killed may still hold the old name.
    Tmux("kill-server");
    socket_ = base_ + "-" + std::to_string(++servers_);
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s t 'sh " + (dir_ / "run.sh").string() + "'");
  }
  std::string Screen() { return Tmux("capture-pane -p -t t"); }
  // Whether the pane's terminal reports mouse buttons and drags (1002), and in the SGR form.
  std::string MouseModes() {
    return Tmux("display -p -t t '#{mouse_button_flag}#{mouse_sgr_flag}'");
  }
  // Waits until dospc has the terminal: raw keys and the alternate screen.
  bool WaitForDospc() {
    for (int i = 0; i < 500; ++i) {
      if (Tmux("display -p -t t '#{alternate_on}'") == "1\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits until the pane's terminal is in raw mode: dospc reads its keys without a screen.
  bool WaitForRawKeys() {
    std::string tty = Tmux("display -p -t t '#{pane_tty}'");
    if (!tty.empty() && tty.back() == '\n') tty.pop_back();
    for (int i = 0; i < 500 && !tty.empty(); ++i) {
      std::string modes;
      if (FILE* p = popen(("stty -F '" + tty + "' -a 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) modes.append(buf, n);
        pclose(p);
      }
      if (modes.find(" -icanon") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::stringstream s(Screen());
    std::string line;
    while (std::getline(s, line)) lines.push_back(line);
    return lines;
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t t " + keys); }
  // Waits until the pane shows `text`, at most `ms` milliseconds.
  bool WaitFor(const std::string& text, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  bool NoTemporaryFolderLeft() {
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) {
      ADD_FAILURE() << "left behind: " << e.path();
      return false;
    }
    return true;
  }
  std::string base_;
  std::string socket_;
  int servers_ = 0;
};

TEST_F(TerminalTest, DrawsTakesKeysAndLeavesTheScreenAndStatus) {
  Write("d1/ID.TXT", "1");
  Write("d2/ID.TXT", "2");
  Start(90, 32, "$D --drive C=c --drive A=d1,d2 'C:\\KEYS.COM'");
  ASSERT_TRUE(WaitForDospc());
  ASSERT_TRUE(WaitFor("A: d1")) << Screen();  // the line under the screen names the diskette
  Keys("h i");
  ASSERT_TRUE(WaitFor("hi")) << Screen();
  Keys("C-F4");
  ASSERT_TRUE(WaitFor("A: d2")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("STATUS=2")) << Screen();
  // Out of the alternate screen, the program's last screen is left as text.
  EXPECT_EQ(Screen().substr(0, 4), "hiE\n");
  EXPECT_TRUE(NoTemporaryFolderLeft());
}

TEST_F(TerminalTest, EverySize) {
  struct Case {
    int columns, rows;
    bool drawn;     // the DOS screen, else the message
    int statusRow;  // where the diskette line is, -1: in the title
  };
  const Case cases[] = {
      {80, 24, false, -1}, {80, 25, true, -1},  {80, 27, true, 25},
      {60, 20, false, -1}, {120, 40, true, 25},
  };
  Write("d1/ID.TXT", "1");
  for (const auto& c : cases) {
    std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    Start(c.columns, c.rows, "$D --drive C=c --drive A=d1 'C:\\KEYS.COM'");
    ASSERT_TRUE(WaitForDospc()) << size;
    if (!c.drawn) {
      ASSERT_TRUE(WaitFor("needs 80x25")) << size << "\n" << Screen();
      EXPECT_TRUE(WaitFor("this terminal is " + size)) << Screen();
      // Every line of the message fits: none wraps onto the next row.
      for (const auto& line : Lines()) EXPECT_LE(line.size(), size_t(c.columns)) << line;
      Keys("C-F9");
      EXPECT_TRUE(WaitFor("STATUS=124")) << size << "\n" << Screen();
    } else {
      Keys("x y");
      ASSERT_TRUE(WaitFor("xy")) << size << "\n" << Screen();
      // tmux may show a screen half drawn: wait for the line under it too.
      if (c.statusRow >= 0) {
        ASSERT_TRUE(WaitFor("A: d1")) << size << "\n" << Screen();
        auto lines = Lines();
        EXPECT_EQ(lines[0].substr(0, 2), "xy") << size;
        ASSERT_GT(lines.size(), size_t(c.statusRow)) << size;
        EXPECT_EQ(lines[c.statusRow].substr(0, 6), "A: d1 ") << size << "\n" << Screen();
      } else {
        std::string title;
        for (int i = 0; i < 100 && title.find("A: d1") == std::string::npos; ++i) {
          title = Tmux("display -p -t t '#{pane_title}'");
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_NE(title.find("A: d1"), std::string::npos) << size << ": " << title;
        EXPECT_EQ(Lines()[0].substr(0, 2), "xy") << size;
        EXPECT_EQ(Screen().find("A: d1"), std::string::npos) << size;  // no DOS row given up
      }
      Keys("Escape");
      EXPECT_TRUE(WaitFor("STATUS=2")) << size << "\n" << Screen();
    }
    Tmux("kill-server");
  }
  EXPECT_TRUE(NoTemporaryFolderLeft());
}

TEST_F(TerminalTest, ResizeWhileRunningRedrawsTheWholeScreen) {
  Start(100, 30, "$D --drive C=c 'C:\\KEYS.COM'");
  ASSERT_TRUE(WaitForDospc());
  Keys("a b");
  ASSERT_TRUE(WaitFor("ab")) << Screen();
  Tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(WaitFor("this terminal is 60x20")) << Screen();
  EXPECT_EQ(Screen().find("ab"), std::string::npos);
  Tmux("resize-window -t t -x 90 -y 28");
  ASSERT_TRUE(WaitFor("ab")) << Screen();
  EXPECT_EQ(Screen().find("needs 80x25"), std::string::npos) << Screen();
  Keys("c");
  EXPECT_TRUE(WaitFor("abc")) << Screen();
  Keys("Escape");
  EXPECT_TRUE(WaitFor("STATUS=3")) << Screen();
}

TEST_F(TerminalTest, OutputInALoopShowsWithinASecondAndCtrlF9EndsIt) {
  Start(90, 30, "$D c/DOTS.COM");
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor("..........", 1000)) << Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  Keys("C-F9");
  EXPECT_TRUE(WaitFor("STATUS=124")) << Screen();
  EXPECT_TRUE(WaitFor("dospc: ended with Ctrl-F9")) << Screen();
  EXPECT_TRUE(NoTemporaryFolderLeft());
}

TEST_F(TerminalTest, CtrlF9EndsAProgramThatNeverLooksAtTheKeyboard) {
  Start(90, 30, "$D c/LOOP.COM");
  ASSERT_TRUE(WaitForDospc());
  Keys("C-F9");
  EXPECT_TRUE(WaitFor("STATUS=124")) << Screen();
  EXPECT_TRUE(NoTemporaryFolderLeft());
}

TEST_F(TerminalTest, SignalsRestoreTheTerminalAndRemoveTheFolders) {
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGINT, 130}}) {
    fs::remove(dir_ / "pid.txt");
    Start(90, 30,
          "stty -a >before.txt; sh -c 'echo $$ >pid.txt; exec \"$D\" c/LOOP.COM'; s=$?; "
          "stty -a >after.txt; (exit $s)");
    ASSERT_TRUE(WaitForDospc());
    std::string pid = Read("pid.txt");
    ASSERT_FALSE(pid.empty());
    // While it runs, its Z: folder is there, and the terminal reports the mouse.
    ASSERT_FALSE(fs::is_empty(dir_ / "tmp"));
    EXPECT_EQ(MouseModes(), "11\n");
    ASSERT_EQ(kill(std::stoi(pid), c.signal), 0);
    ASSERT_TRUE(WaitFor("STATUS=" + std::to_string(c.status))) << Screen();
    EXPECT_EQ(MouseModes(), "00\n") << c.signal;
    EXPECT_EQ(Read("before.txt"), Read("after.txt")) << c.signal;
    EXPECT_FALSE(Read("before.txt").empty());
    EXPECT_NE(Screen().find("dospc: ended by"), std::string::npos) << Screen();
    EXPECT_TRUE(NoTemporaryFolderLeft());
    Tmux("kill-server");
  }
}

TEST_F(TerminalTest, KeypadAndModifiedCursorKeysAsTheBiosGivesThem) {
  Start(90, 30, "$D c/KEYHEX.COM");
  ASSERT_TRUE(WaitForDospc());
  Keys("KP8 KP5 KP0 KP. KPEnter KP+ KP- KP* KP/ C-Up M-Left Up C-Right");
  ASSERT_TRUE(WaitFor("74E0")) << Screen();
  EXPECT_EQ(Lines()[0], "4800 4C00 5200 5300 E00D 4E2B 4A2D 372A E02F 8DE0 9B00 48E0 74E0");
  Keys("Escape");
  EXPECT_TRUE(WaitFor("STATUS=0")) << Screen();
}

TEST_F(TerminalTest, TicksFollowTheWallClock) {
  // TICKS.COM waits for 18 ticks: about a second of real time in the terminal.
  auto start = std::chrono::steady_clock::now();
  Start(90, 30, "$D c/TICKS.COM");
  ASSERT_TRUE(WaitFor("STATUS=0", 5000)) << Screen();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GT(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(3000));
}

TEST_F(TerminalTest, CtrlBreakReachesAComputingProgram) {
  // BREAK.COM computes with its own INT 1Bh hook and ends with 7 once the hook ran.
  Start(90, 30, "$D c/BREAK.COM");
  ASSERT_TRUE(WaitForDospc());
  Keys("C-\\\\");
  EXPECT_TRUE(WaitFor("STATUS=7")) << Screen();
}

// With standard output piped the terminal still gives the keys, and its own keys still work.
TEST_F(TerminalTest, KeysFromTheTerminalWhenOutputIsPiped) {
  struct Case {
    const char* keys;
    const char* ends;
  };
  for (const Case c : {Case{"h i Escape", "KEYS=2"}, Case{"x C-F9", "KEYS=124"}}) {
    Start(90, 30, "($D c/KEYS.COM; echo KEYS=$?) | cat");
    ASSERT_TRUE(WaitForRawKeys()) << Screen();
    Keys(c.keys);
    EXPECT_TRUE(WaitFor(c.ends)) << c.keys << "\n" << Screen();
    EXPECT_EQ(Tmux("display -p -t t '#{alternate_on}'"), "0\n");  // no screen drawn
    Tmux("kill-server");
  }
}

TEST_F(TerminalTest, StandardInputAsKeysInATerminal) {
  Start(90, 30, "printf 'ab\\033' | $D c/KEYS.COM");
  EXPECT_TRUE(WaitFor("STATUS=2")) << Screen();
  Start(90, 30, "printf 'ab' | $D c/KEYS.COM");
  EXPECT_TRUE(WaitFor("STATUS=127")) << Screen();
  EXPECT_TRUE(WaitFor("dospc: out of keys: standard input ended")) << Screen();
}

// A run by hand has no instruction limit: LONGRUN.COM runs past the key script's.
TEST_F(TerminalTest, ALongRunByHandIsNotCutShort) {
  Start(90, 30, "($D c/LONGRUN.COM; echo RUN=$?) | cat");
  ASSERT_TRUE(WaitFor("RUN=", 120000)) << Screen();
  EXPECT_TRUE(WaitFor("done\nRUN=0")) << Screen();
}

// A paste far larger than the BIOS buffer reaches the command processor whole: every line is
// its own command, and what a line has past the 126 characters DOS takes is not a command.
TEST_F(TerminalTest, APasteOf500KeysReachesTheCommandProcessorWhole) {
  std::string paste;
  std::vector<std::string> made;
  for (int i = 0; i < 40; ++i) {
    char name[8];
    snprintf(name, sizeof name, "D%04d", i);
    made.push_back(name);
    paste += "MD " + std::string(name) + "\n";
    if (i == 20) paste += "MD LONG" + std::string(123, ' ') + "MD LEAK\n";
  }
  made.push_back("LONG");
  paste += "EXIT\n";
  ASSERT_GE(paste.size(), 500u);
  Write("paste.txt", paste);
  Start(100, 40, "$D --drive C=c 'Z:\\COMMAND.COM'");
  ASSERT_TRUE(WaitForDospc());
  ASSERT_TRUE(WaitFor("C:\\>")) << Screen();
  Tmux("load-buffer " + (dir_ / "paste.txt").string());
  Tmux("paste-buffer -t t");
  ASSERT_TRUE(WaitFor("STATUS=0", 20000)) << Screen();
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(dir_ / "c")) {
    if (e.is_directory()) folders.push_back(e.path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(folders, made);
}

// Ctrl-F6 writes the screen as a PNG into the current folder, a new name each time, and says so.
TEST_F(TerminalTest, CtrlF6WritesAScreenshotAndSaysSo) {
  Start(90, 30, "$D c/KEYS.COM");
  ASSERT_TRUE(WaitForDospc());
  Keys("h i C-F6");
  ASSERT_TRUE(WaitFor("screenshot: dospc-")) << Screen();
  Keys("C-F6");
  ASSERT_TRUE(WaitFor("-002.png")) << Screen();
  Keys("Escape");
  ASSERT_TRUE(WaitFor("STATUS=2")) << Screen();  // the key reached no program
  std::vector<std::string> pictures;
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::string name = e.path().filename().string();
    if (name.rfind("dospc-", 0) == 0 && name.ends_with(".png")) pictures.push_back(name);
  }
  std::sort(pictures.begin(), pictures.end());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(pictures[0].ends_with("-001.png")) << pictures[0];
  EXPECT_EQ(Read(pictures[0]).substr(1, 3), "PNG");
}

}  // namespace
