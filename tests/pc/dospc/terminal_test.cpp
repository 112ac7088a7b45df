// The terminal front-end in a real terminal (tmux): it draws the program's screen, takes keys,
// leaves the last screen in place and hands the program's exit status to the shell.
#include <chrono>
#include <thread>

#include "dospc_run.h"

namespace {

std::string Tmux(const std::string& args) {
  std::string command = "tmux " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class TerminalTest : public DospcTest {
 protected:
  void SetUp() override {
    DospcTest::SetUp();
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    session_ = "dospc-test-" + std::to_string(getpid());
  }
  void TearDown() override {
    Tmux("kill-session -t " + session_);
    DospcTest::TearDown();
  }
  std::string Screen() { return Tmux("capture-pane -p -t " + session_); }
  // Waits until the pane shows `text`.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string session_;
};

TEST_F(TerminalTest, DrawsTakesKeysAndLeavesTheScreenAndStatus) {
  Write("d1/ID.TXT", "1");
  Write("d2/ID.TXT", "2");
  std::string run = "cd '" + dir_.string() +
                    "' && '" DOSPC
                    "' --drive C=c --drive A=d1,d2 C:\\\\KEYS.COM; echo STATUS=\\$?; sleep 30";
  Tmux("new-session -d -x 90 -y 32 -s " + session_ + " \"" + run + "\"");
  ASSERT_TRUE(WaitFor("A: d1")) << Screen();  // the line under the screen names the diskette
  Tmux("send-keys -t " + session_ + " h i");
  ASSERT_TRUE(WaitFor("hi")) << Screen();
  Tmux("send-keys -t " + session_ + " C-F4");
  ASSERT_TRUE(WaitFor("A: d2")) << Screen();
  Tmux("send-keys -t " + session_ + " Escape");
  ASSERT_TRUE(WaitFor("STATUS=2")) << Screen();
  std::string screen = Screen();
  EXPECT_EQ(screen.substr(0, 3), "hiE");  // the program's last screen stays
}

}  // namespace
