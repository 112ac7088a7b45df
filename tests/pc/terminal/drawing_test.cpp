// What the terminal front-end writes for the screen: attribute bit 7 blinks while the adapter
// blinks, and brightens the background once INT 10h 1003h has turned blinking off; the
// monochrome display blinks too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/terminal/terminal.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class DrawingTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.adapter = adapter_}; }
  // What the front-end writes for a screen whose first cell is 'X' in `attribute`.
  std::string Drawn(uint8_t attribute) {
    uint16_t segment = machine().display().TextSegment();
    platform::PokeWord(segment, 0, uint16_t('X' | attribute << 8));
    std::string file =
        (std::filesystem::temp_directory_path() / ("drawing-" + std::to_string(getpid()) + ".txt"))
            .string();
    int in = open("/dev/null", O_RDONLY);
    int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
      pc::TerminalFrontEnd terminal(in, out);
      terminal.Start(machine(), dos());
      terminal.Finish(machine(), dos(), 0);
    }
    close(in);
    close(out);
    std::ifstream read(file, std::ios::binary);
    std::stringstream s;
    s << read.rdbuf();
    std::filesystem::remove(file);
    return s.str();
  }
  void SetBlink(bool on) {
    platform::Registers r{};
    r.ax = 0x1003;
    r.bx = on ? 1 : 0;
    platform::Interrupt(0x10, r);
  }
  pc::Adapter adapter_ = pc::Adapter::kVga;
};

TEST_F(DrawingTest, BlinkOrBrightBackground) {
  // 9Fh: bright white on blue with bit 7 set.
  EXPECT_NE(Drawn(0x9F).find("\x1b[0;5;97;44mX"), std::string::npos);
  SetBlink(false);
  EXPECT_TRUE(!machine().video().blinkEnabled());
  EXPECT_NE(Drawn(0x9F).find("\x1b[0;97;104mX"), std::string::npos);
  SetBlink(true);
  EXPECT_NE(Drawn(0x9F).find("\x1b[0;5;97;44mX"), std::string::npos);
  // Without bit 7 nothing blinks and the background stays dark.
  EXPECT_NE(Drawn(0x1F).find("\x1b[0;97;44mX"), std::string::npos);
}

TEST_F(DrawingTest, MonochromeBlinksToo) {
  adapter_ = pc::Adapter::kMda;
  Boot(Options());
  EXPECT_NE(Drawn(0x87).find("\x1b[0;5mX"), std::string::npos);
  EXPECT_NE(Drawn(0x07).find("\x1b[0mX"), std::string::npos);
}

TEST_F(DrawingTest, TheLastScreenStaysAsTextAfterTheAlternateScreen) {
  std::string drawn = Drawn(0x07);
  size_t leave = drawn.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(drawn.substr(drawn.size() - 3), "X\r\n");
  EXPECT_LT(leave, drawn.size() - 3);
}

}  // namespace
