#include "utiltest_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace utiltest {

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Results Parse(const std::string& text) {
  Results results;
  results.text = text;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    results.values[key] = line.substr(equals + 1);
    results.keys.push_back(key);
  }
  return results;
}

Drives::Drives() {
  std::string pattern = (fs::temp_directory_path() / "torvane-utiltest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  c_ = root_ / "c";
  d_ = root_ / "d";
  fs::create_directories(c_);
  fs::create_directories(d_);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "UTILTEST.EXE", c_ / "UTILTEST.EXE");
}

Drives::~Drives() {
  std::error_code ignored;
  if (std::getenv("TORVANE_KEEP_TEST_FILES") == nullptr) fs::remove_all(root_, ignored);
}

Results Drives::Read() const {
  return Parse(ReadText(c_ / "RESULTS.TXT"));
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
  if (log != nullptr) *log = ReadText(logFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace utiltest
