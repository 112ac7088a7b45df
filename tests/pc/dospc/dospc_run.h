// Runs dospc in a scratch folder holding the assembled test programs as drive C:.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"

class DospcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "c");
    test_files::CopyPrograms(PC_TEST_PROGRAMS, dir_ / "c");
  }
  // dospc with `arguments` (a shell word list) and `input` as its standard input; returns its
  // exit status, stderr in `err_`.
  int Dospc(const std::string& arguments, const std::string& input = "") {
    return Started("'" DOSPC "' " + arguments, input);
  }
  // The same as an ordinary user: under root, whom no permission stops, as nobody. Call
  // OpenToEveryone first, before taking permissions away.
  int DospcAsUser(const std::string& arguments, const std::string& input = "") {
    if (geteuid() != 0) return Dospc(arguments, input);
    return Started("setpriv --reuid=65534 --regid=65534 --clear-groups '" DOSPC "' " + arguments,
                   input);
  }
  void OpenToEveryone() const { std::system(("chmod -R a+rwX '" + dir_.string() + "'").c_str()); }
  std::string Read(const std::string& name) const { return test_files::ReadFile(dir_ / name); }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  int Started(const std::string& dospc, const std::string& input) {
    Write("in.txt", input);
    std::string command = "cd '" + dir_.string() + "' && " + dospc + " >out.txt 2>err.txt <in.txt";
    int raw = std::system(command.c_str());
    err_ = Read("err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  const test_files::ScratchFolder scratch_{"dospc"};
  const std::filesystem::path dir_ = scratch_.path();
  std::string err_;
};
