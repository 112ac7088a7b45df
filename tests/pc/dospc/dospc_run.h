// Runs dospc in a scratch folder holding the assembled test programs as drive C:.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class DospcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dospc-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir_ / "c");
    for (const auto& e : std::filesystem::directory_iterator(PC_TEST_PROGRAMS)) {
      auto ext = e.path().extension();
      if (ext == ".COM" || ext == ".EXE") {
        std::filesystem::copy_file(e.path(), dir_ / "c" / e.path().filename());
      }
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // dospc with `arguments` (a shell word list); returns its exit status, stderr in `err_`.
  int Dospc(const std::string& arguments) {
    std::string command =
        "cd '" + dir_.string() + "' && '" DOSPC "' " + arguments + " >out.txt 2>err.txt </dev/null";
    int raw = std::system(command.c_str());
    err_ = Read("err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
  std::string err_;
};
