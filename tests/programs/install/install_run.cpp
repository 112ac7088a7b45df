#include "install_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace install_test {

const std::vector<std::string> kNovellSet = {"1-install", "2-star-ipx", "3-port-ipx", "6-host",
                                             "7-expert"};
const std::vector<std::string> kNetbiosSet = {"1-install", "4-star-netbios", "5-port-netbios",
                                              "6-host", "7-expert"};

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int Execute(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    execv(args[0], args.data());
    _exit(124);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Workspace::Workspace() {
  std::string pattern = (fs::temp_directory_path() / "torvane-install-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  c_ = root_ / "c";
  diskettes_ = root_ / "diskettes";
  fs::create_directories(c_);
  fs::copy(TORVANE_SAMPLES_DIR, diskettes_, fs::copy_options::recursive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "INSTALL.COM",
                diskettes_ / "1-install" / "INSTALL.COM");
}

Workspace::~Workspace() {
  std::error_code ignored;
  if (std::getenv("TORVANE_KEEP_TEST_FILES") == nullptr) fs::remove_all(root_, ignored);
}

Result Workspace::Start(const InstallRun& run) {
  fs::path out = root_ / ("run" + std::to_string(++runs_));
  fs::create_directories(out / "snapshots");
  std::string set;
  for (const std::string& d : run.diskettes)
    set += (set.empty() ? "" : ",") + (diskettes_ / d).string();

  std::vector<std::string> argv = {TORVANE_DOSPC,
                                   "--drive",
                                   "A=" + set,
                                   "--drive",
                                   "C=" + c_.string(),
                                   "--keys",
                                   run.keys,
                                   "--log",
                                   (out / "log").string(),
                                   "--stderr",
                                   (out / "stderr").string(),
                                   "--screen",
                                   (out / "screen").string(),
                                   "--snapshots",
                                   (out / "snapshots").string()};
  if (!run.adapter.empty()) {
    argv.push_back("--adapter");
    argv.push_back(run.adapter);
  }
  argv.insert(argv.end(), run.options.begin(), run.options.end());
  argv.push_back("A:\\INSTALL.COM");
  argv.insert(argv.end(), run.args.begin(), run.args.end());

  Result result;
  result.status = Execute(argv);
  result.log = ReadFile(out / "log");
  for (const std::string& line : Lines(result.log)) {
    if (line.rfind("exec: ", 0) == 0) result.commands.push_back(line.substr(6));
  }
  result.errors = ReadFile(out / "stderr");
  result.screen = Lines(ReadFile(out / "screen"));
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(out / "snapshots")) shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());
  for (const fs::path& shot : shots) result.snapshots.push_back(Lines(ReadFile(shot)));
  return result;
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DisketteFiles(const std::string& diskette, const std::string& sub) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVANE_SAMPLES_DIR) / diskette / sub)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Row(const std::vector<std::string>& screen, int row) {
  if (row < 0 || static_cast<size_t>(row) >= screen.size()) return "";
  std::string text = screen[static_cast<size_t>(row)];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string SwapAndPress(int prompts) {
  std::string keys;
  for (int i = 0; i < prompts; ++i) keys += "<swap A> ";
  return keys;
}

}  // namespace install_test
