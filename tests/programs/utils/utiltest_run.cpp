#include "utiltest_run.h"

#include <sys/wait.h>
#include <unistd.h>

namespace utiltest {

using test_files::ReadFile;

Results Parse(const std::string& text) {
  Results results;
  results.text = text;
  for (const std::string& line : test_files::Lines(text)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    results.values[key] = line.substr(equals + 1);
    results.keys.push_back(key);
  }
  return results;
}

Drives::Drives() : root_("torvane-utiltest"), c_(root_.path() / "c"), d_(root_.path() / "d") {
  fs::create_directories(c_);
  fs::create_directories(d_);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "UTILTEST.EXE", c_ / "UTILTEST.EXE");
}

Results Drives::Read() const {
  return Parse(ReadFile(c_ / "RESULTS.TXT"));
}

int RunInDospc(const Drives& drives, std::string* log) {
  fs::path logFile = drives.c().parent_path() / "dospc.log";
  // An empty key script runs it headless.
  std::vector<std::string> argv = {TORVANE_DOSPC,
                                   "--drive",
                                   "C=" + drives.c().string(),
                                   "--drive",
                                   "D=" + drives.d().string(),
                                   "--keys",
                                   "",
                                   "--log",
                                   logFile.string(),
                                   "C:\\UTILTEST.EXE"};
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execv(args[0], args.data());
    _exit(124);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (log != nullptr) *log = ReadFile(logFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace utiltest
