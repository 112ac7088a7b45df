#include "test_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_files {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!keep_ && std::getenv("TORVANE_KEEP_TEST_FILES") == nullptr) fs::remove_all(path_, ignored);
}

void CopyPrograms(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path extension = entry.path().extension();
    if (extension == ".COM" || extension == ".EXE") {
      fs::copy_file(entry.path(), to / entry.path().filename());
    }
  }
}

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

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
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

std::vector<std::string> FilesAndSizesUnder(const fs::path& dir) {
  std::vector<std::string> files = FilesUnder(dir);
  for (std::string& file : files) {
    const std::string size = std::to_string(fs::file_size(dir / file));
    file += ' ';
    file += size;
  }
  return files;
}

std::vector<std::string> Snapshots(const fs::path& folder) {
  std::vector<std::string> screens;
  for (int n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", n);
    if (!fs::exists(folder / name)) break;
    screens.push_back(ReadFile(folder / name));
  }
  return screens;
}

std::vector<std::string> MakeSpecialEntries(const fs::path& dir) {
  std::vector<std::string> made;
  if (mkfifo((dir / "FIFO").c_str(), 0644) == 0) made.push_back("FIFO");
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (dir / "SOCKET").string();
  if (s >= 0 && path.size() < sizeof address.sun_path) {
    path.copy(address.sun_path, path.size());
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      made.push_back("SOCKET");
    }
  }
  if (s >= 0) close(s);
  if (mknod((dir / "DEVICE").c_str(), S_IFCHR | 0666, makedev(5, 0)) == 0) {
    made.push_back("DEVICE");
  }
  return made;
}

}  // namespace test_files
