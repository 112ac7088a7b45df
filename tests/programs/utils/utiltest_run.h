// Runs UTILTEST.EXE on two empty drives and reads back its result lines, KEY=VALUE.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_files.h"

namespace utiltest {

namespace fs = std::filesystem;

// The program's lines by key, in a map, with the order they came in.
struct Results {
  std::map<std::string, std::string> values;
  std::vector<std::string> keys;
  std::string text;  // the whole file, for messages
  std::string operator[](const std::string& key) const {
    auto found = values.find(key);
    return found == values.end() ? "(missing)" : found->second;
  }
};

Results Parse(const std::string& text);

// Empty folders for drives C: and D:, with UTILTEST.EXE in C:, removed at the end.
class Drives {
 public:
  Drives();
  const fs::path& c() const { return c_; }
  const fs::path& d() const { return d_; }
  // C:\RESULTS.TXT as the program left it.
  Results Read() const;

 private:
  test_files::ScratchFolder root_;
  fs::path c_, d_;
};

// Runs the program in dospc on `drives`; its exit status, or -1 when dospc could not be run.
int RunInDospc(const Drives& drives, std::string* log);

}  // namespace utiltest
