// How the command processor reads a line: % references, the stages of a pipe with their
// redirections, and where the command's name ends.
#include "pc/shell/line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, PercentReferences) {
  auto argument = [](int n) { return n == 1 ? std::string("one") : std::string(); };
  auto variable = [](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return "C:\\H";
    return std::nullopt;
  };
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"echo %1 %2.", "echo one ."},
      {"%home%\\x", "C:\\H\\x"},
      {"[%NONE%]", "[]"},
      {"50%% off", "50% off"},
      {"100%", "100"},
      {"a %b c", "a "},
      {"%%%1%%", "%one%"},
      {"%", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::ExpandBatchLine(c.in, argument, variable), c.out) << c.in;
}

TEST(CommandLine, StagesAndRedirections) {
  std::string why;
  auto stages = pc::ParsePipeline("type a.txt | sort <in.txt >> out.txt|more \"x|y\"", &why);
  ASSERT_TRUE(stages);
  ASSERT_EQ(stages->size(), 3u);
  EXPECT_EQ((*stages)[0].command, "type a.txt ");  // the blank before | stays
  EXPECT_EQ((*stages)[1].command, "sort  ");
  EXPECT_EQ((*stages)[1].input, "in.txt");
  EXPECT_EQ((*stages)[1].output, "out.txt");
  EXPECT_TRUE((*stages)[1].append);
  EXPECT_EQ((*stages)[2].command, "more \"x|y\"");  // quoted: no pipe
  for (const char* bad : {"a |", "| a", "a >", "a < ", "a || b"}) {
    EXPECT_FALSE(pc::ParsePipeline(bad, &why)) << bad;
    EXPECT_EQ(why, "Syntax error");
  }
}

TEST(CommandLine, WhereTheNameEnds) {
  auto internal = [](const std::string& n) { return n == "ECHO" || n == "CD" || n == "DIR"; };
  struct Case {
    const char* in;
    const char* name;
    const char* rest;
  };
  const Case cases[] = {
      {"echo.", "ECHO", "."},           {"cd\\dos", "CD", "\\dos"},
      {"dir/w", "DIR", "/w"},           {"echo  hi", "ECHO", "  hi"},
      {"prog.exe a", "PROG.EXE", " a"}, {"C:\\X.COM", "C:\\X.COM", ""},
      {"format.com", "FORMAT.COM", ""},
  };
  for (const auto& c : cases) {
    auto [name, rest] = pc::SplitCommand(c.in, internal);
    EXPECT_EQ(name, c.name) << c.in;
    EXPECT_EQ(rest, c.rest) << c.in;
  }
  EXPECT_EQ(pc::BatchArguments("a,b;c=d  \"e f\""),
            (std::vector<std::string>{"a", "b", "c", "d", "\"e f\""}));
}

}  // namespace
