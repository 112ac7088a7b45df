// dospc: runs a DOS program in the virtual PC, in this terminal, on keys from standard input, or
// headless with a key script.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/code_page/code_page_437.h"
#include "pc/dospc/options.h"
#include "pc/dospc/program_lookup.h"
#include "pc/dospc/session.h"
#if __has_include(<term.h>)
#include "pc/terminal/input_keys.h"
#include "pc/terminal/terminal.h"
#endif

namespace {

// The signal handler's view of the run: the machine to stop, and the first signal seen.
std::atomic<pc::Machine*> g_machine{nullptr};
volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int sig) {
  if (g_signal != 0) _exit(128 + sig);  // a second signal: stop waiting for the first
  g_signal = sig;
  if (pc::Machine* m = g_machine.load()) m->RequestStopFromHost(128 + sig);
}

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  // A reader that goes away (dospc PROG | head) ends the output, not dospc.
  signal(SIGPIPE, SIG_IGN);
}

// Writes DOS text to a host descriptor as UTF-8, as it comes.
class TextSink {
 public:
  explicit TextSink(int fd) : fd_(fd) {}
  void operator()(const std::string& dos) { Put(text_.Convert(dos)); }
  void Finish() { Put(text_.Finish()); }

 private:
  void Put(const std::string& s) {
    size_t done = 0;
    while (!broken_ && done < s.size()) {
      ssize_t n = write(fd_, s.data() + done, s.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        broken_ = true;
        break;
      }
      done += size_t(n);
    }
  }
  int fd_;
  bool broken_ = false;
  pc::DosTextToUtf8 text_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pc::CommandLine line;
  std::string error;
  if (!pc::ParseCommandLine(args, &line, &error)) {
    fprintf(stderr, "dospc: %s\n%s", error.c_str(), pc::UsageLine().c_str());
    return pc::kStatusUsage;
  }
  if (const char* font = std::getenv("DOSPC_FONT")) line.run.fontFile = font;
  if (line.help) {
    fputs(pc::HelpText().c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  if (!pc::PlaceProgram(&line.run, std::filesystem::current_path(ec), &error)) {
    fprintf(stderr, "dospc: %s\n", error.c_str());
    return pc::kStatusFailure;
  }
  InstallSignalHandlers();
  // Without a key script the keys come from standard input: typed at the terminal (which shows
  // the screen when standard output is the terminal too), or its bytes when it is not one. A
  // build without terminfo (the one under node) runs headless with no keys.
  std::unique_ptr<pc::FrontEnd> frontEnd;
  bool screenShown = false;
  if (!line.run.keys) {
#if __has_include(<term.h>)
    if (isatty(STDIN_FILENO)) {
      screenShown = isatty(STDOUT_FILENO);
      frontEnd = std::make_unique<pc::TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO, screenShown);
    } else {
      frontEnd = std::make_unique<pc::InputKeysFrontEnd>(STDIN_FILENO);
    }
#else
    line.run.keys = "";
#endif
  }
  // Unless the terminal shows the screen, the program's output goes to dospc's own; its standard
  // error goes to dospc's when that is not the terminal showing it.
  TextSink out(STDOUT_FILENO);
  TextSink err(STDERR_FILENO);
  if (!screenShown) line.run.standardOutput = [&out](const std::string& s) { out(s); };
  if (!screenShown || !isatty(STDERR_FILENO)) {
    line.run.standardError = [&err](const std::string& s) { err(s); };
  }
  line.run.onStart = [](pc::Machine& m) {
    g_machine.store(&m);
    if (g_signal != 0) m.RequestStopFromHost(128 + g_signal);
  };
  pc::RunResult result = pc::Run(line.run, frontEnd.get());
  g_machine.store(nullptr);
  frontEnd.reset();
  out.Finish();
  err.Finish();
  if (!result.error.empty()) {
    fprintf(stderr, "%s\n", result.error.c_str());
  } else if (g_signal != 0) {
    fprintf(stderr, "dospc: ended by %s\n", strsignal(g_signal));
  }
  if (line.stats) {
    fprintf(stderr, "dospc: instructions: %llu\n",
            static_cast<unsigned long long>(result.instructions));
  }
  return g_signal != 0 ? 128 + g_signal : result.status;
}
