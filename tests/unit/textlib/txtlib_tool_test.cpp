// The txtlib tool end to end: a source of named texts becomes a library file and a header, and
// the library's own reader gives the texts back. Bad sources write nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "lib/textlib/textlib.h"
#include "virtual_pc.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spill(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class TxtlibTool : public VirtualPcTest {
 protected:
  void TearDown() override {
    TxtShutDown();
    VirtualPcTest::TearDown();
  }

  std::filesystem::path At(const std::string& name) const { return Folder('C') / name; }

  // Runs the tool on `source`; returns its exit status and keeps its error output.
  int Run(const std::string& source, const std::string& extra = "") {
    Spill(At("texts.txt"), source);
    const std::string command = "'" TXTLIB_TOOL "' '" + At("texts.txt").string() + "' '" +
                                At("TEXTS.LIB").string() + "' '" + At("texts.h").string() + "' " +
                                extra + " 2> '" + At("errors").string() + "'";
    const int status = std::system(command.c_str());
    errors_ = Slurp(At("errors"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The designators of the header, by name.
  std::map<std::string, int32_t> Designators() const {
    std::map<std::string, int32_t> designators;
    const std::string header = Slurp(At("texts.h"));
    const std::regex line(R"(inline constexpr int32_t (\w+) = (\d+);)");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), line);
         it != std::sregex_iterator(); ++it) {
      designators[(*it)[1]] = std::stoi((*it)[2]);
    }
    return designators;
  }

  std::string errors_;
};

TEST_F(TxtlibTool, RoundTripKeepsLineFeedsCarriageReturnsAndEightBitCharacters) {
  const std::map<std::string, std::string> texts = {
      {"Plain", "one line"},
      {"Lines", "first\nsecond\n\nfourth\n"},
      {"Dos", "CR LF\r\nlines\r\n"},
      {"National", "\x82t\xe9 \x9a\xff\xb3\xcd\xcd"},
      {"Empty", ""},
      {"At", "@ sign first\n@@ two"},
  };
  // Each text in the source: an '@' at a line start doubled, and one empty line for a final
  // line feed.
  std::string source = "# built by the round-trip test\n\n";
  for (const auto& [name, text] : texts) {
    source += "@" + name + "\n";
    std::string escaped;
    bool lineStart = true;
    for (char c : text) {
      if (lineStart && c == '@') escaped += '@';
      escaped += c;
      lineStart = c == '\n';
    }
    source += escaped + "\n";
  }
  ASSERT_EQ(Run(source, "--namespace texts"), 0) << errors_;
  EXPECT_EQ(errors_, "");
  EXPECT_NE(Slurp(At("texts.h")).find("namespace texts {"), std::string::npos);
  const auto designators = Designators();
  ASSERT_EQ(designators.size(), texts.size());

  ASSERT_EQ(TxtOpen("C:\\TEXTS.LIB", "rb"), 1);
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    ASSERT_EQ(designators.count(name), 1u);
    unsigned char* saved = TxtSave(1, designators.at(name));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved)), text);
    TxtFree(saved);
  }
  // Records follow each other from offset 0, in source order, with nothing between them.
  EXPECT_EQ(designators.at("At"), 0);
  EXPECT_EQ(Slurp(At("TEXTS.LIB")).size(), [&] {
    size_t size = 0;
    for (const auto& [name, text] : texts) size += 2 + text.size() + 1;
    return size;
  }());
}

TEST_F(TxtlibTool, BadSourceIsReportedWithItsLineAndWritesNothing) {
  struct Bad {
    const char* what;
    std::string source;
    const char* where;
  };
  const Bad kCases[] = {
      {"duplicate", "@A\nx\n@B\ny\n@A\n", "texts.txt:5: "},
      {"text first", "stray\n@A\n", "texts.txt:1: "},
      {"bad name", "@A\n\n@9lives\n", "texts.txt:3: "},
      {"NUL byte", std::string("@A\nx\n\0\n", 7), "texts.txt:3: "},
  };
  for (const Bad& c : kCases) {
    SCOPED_TRACE(c.what);
    Spill(At("TEXTS.LIB"), "old library");
    std::filesystem::remove(At("texts.h"));
    EXPECT_EQ(Run(c.source), 1);
    EXPECT_NE(errors_.find(c.where), std::string::npos) << errors_;
    EXPECT_EQ(Slurp(At("TEXTS.LIB")), "old library");
    EXPECT_FALSE(std::filesystem::exists(At("texts.h")));
    EXPECT_FALSE(std::filesystem::exists(At("TEXTS.LIB.tmp")));
    EXPECT_FALSE(std::filesystem::exists(At("texts.h.tmp")));
  }
}

TEST_F(TxtlibTool, BadCommandLineIsAUsageError) {
  EXPECT_EQ(std::system("'" TXTLIB_TOOL "' only-one-argument 2>/dev/null") >> 8, 2);
}

}  // namespace
