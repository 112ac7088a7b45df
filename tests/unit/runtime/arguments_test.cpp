// The argument vector: the program's path from the end of the environment block and the
// command tail split at blanks and tabs, double quotes grouping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime_fixture.h"

namespace {

using namespace std::string_literals;

class Arguments : public RuntimeTest {
 protected:
  // Gives the program an environment block of its own: `strings` then the path after them.
  void SetEnvironment(const std::string& strings, const std::string& path, uint16_t count = 1) {
    platform::Registers regs{};
    regs.ax = 0x4800;
    regs.bx = 0x100;
    ASSERT_EQ(platform::Interrupt(0x21, regs) & layout::flags::kCarry, 0);
    const uint16_t segment = regs.ax;
    std::string block = strings;
    if (!strings.empty()) block += '\0';
    block += '\0';
    block += static_cast<char>(count & 0xff);
    block += static_cast<char>(count >> 8);
    block += path;
    block += '\0';
    platform::CopyToFar(segment, 0, block.data(), static_cast<uint16_t>(block.size()));
    platform::PokeWord(platform::PspSegment(), layout::psp::kEnvironment, segment);
  }
  void SetTail(const std::string& tail, int count = -1) {
    const uint16_t psp = platform::PspSegment();
    platform::PokeByte(psp, layout::psp::kTail,
                       static_cast<uint8_t>(count < 0 ? tail.size() : count));
    for (size_t i = 0; i < tail.size() && i < layout::psp::kTailCapacity; ++i)
      platform::PokeByte(psp, static_cast<uint16_t>(layout::psp::kTailText + i), tail[i]);
    if (tail.size() < layout::psp::kTailCapacity) {
      platform::PokeByte(psp, static_cast<uint16_t>(layout::psp::kTailText + tail.size()), '\r');
    }
  }
  std::vector<std::string> Vector() {
    char** argv = nullptr;
    const int argc = rt::Arguments(&argv);
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.push_back(argv[i]);
    EXPECT_EQ(argv[argc], nullptr);
    return out;
  }
};

TEST_F(Arguments, SplitsTheTail) {
  struct Case {
    std::string tail;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {" C:\\TRV", {"C:\\TRV"}},
      {"a b", {"a", "b"}},
      {"\ta\t\tb  c ", {"a", "b", "c"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"\"open quote", {"open quote"}},
      {"x\"\"y", {"xy"}},
  };
  SetEnvironment("COMSPEC=Z:\\COMMAND.COM", "C:\\TOOLS\\PROG.EXE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    SetTail(c.tail);
    std::vector<std::string> expected = {"C:\\TOOLS\\PROG.EXE"};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Vector(), expected);
  }
}

TEST_F(Arguments, StopsAtTheCarriageReturnAndTheCount) {
  SetEnvironment("A=1", "P.COM");
  SetTail("one two\rthree", 13);
  EXPECT_EQ(Vector(), (std::vector<std::string>{"P.COM", "one", "two"}));
  SetTail("one two three", 5);
  EXPECT_EQ(Vector(), (std::vector<std::string>{"P.COM", "one", "t"}));
}

TEST_F(Arguments, AFullTailOfSingleLettersFits) {
  std::string tail;
  while (tail.size() < 127) tail += tail.size() % 2 == 0 ? "a" : " ";
  SetEnvironment("A=1", "P.COM");
  SetTail(tail, 255);  // a count beyond the tail's 127 bytes is held to them
  const auto v = Vector();
  ASSERT_EQ(v.size(), 65u);
  for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i], "a");
}

TEST_F(Arguments, TheProgramPathFromTheEnvironment) {
  struct Case {
    std::string strings;
    std::string path;
    uint16_t count;
    std::string expected;
  };
  const Case cases[] = {
      {"A=1\0B=2"s, "C:\\PROG.EXE", 1, "C:\\PROG.EXE"},
      {"", "A:\\INSTALL.COM", 1, "A:\\INSTALL.COM"},  // no strings at all
      {"A=1", "C:\\IGNORED.COM", 0, ""},              // DOS 2 leaves no path
      {"A=1", std::string(200, 'X'), 1, std::string(127, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetEnvironment(c.strings, c.path, c.count);
    SetTail("");
    EXPECT_EQ(Vector().at(0), c.expected);
  }
  platform::PokeWord(platform::PspSegment(), layout::psp::kEnvironment, 0);
  EXPECT_EQ(Vector().at(0), "") << "no environment at all";
}

}  // namespace
