// dospc's mouse from the key script: MOUSE.COM prints the driver's answer to the reset and the
// position of each left press, and shows the pointer with a command tail.
#include <string>

#include "dospc_run.h"

namespace {

class MouseTest : public DospcTest {};

TEST_F(MouseTest, ClicksOfTheScriptReachTheProgram) {
  struct Case {
    const char* options;
    const char* keys;
    const char* printed;
  };
  const Case cases[] = {
      {"", "<click 5 11><Esc>", "FFFF 0058,0028 "},
      {"", "<click 0 0><click 24 79><click 24 78><click 23 79><Esc>",
       "FFFF 0000,0000 0278,00C0 0270,00C0 0278,00B8 "},
      // Off the screen: the edge.
      {"", "<click 25 80><click 999 0><Esc>", "FFFF 0278,00C0 0000,00C0 "},
      // A right press is not the left's; a press held is one press.
      {"", "<press R 1 1><press L 2 2><press L 2 2><release L 2 2><Esc>", "FFFF 0010,0010 "},
      // Typed ahead with a key, the click still counts.
      {"", "<ahead><click 3 3><Esc></ahead>", "FFFF 0018,0018 "},
      {"--no-mouse", "<click 5 11><Esc>", "0000 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dospc(std::string(c.options) + " --keys '" + c.keys + "' c/MOUSE.COM"), 0)
        << c.keys << ": " << err_;
    EXPECT_EQ(Read("out.txt"), c.printed) << c.options << " " << c.keys;
  }
}

TEST_F(MouseTest, ThePointerInTheLastCells) {
  ASSERT_EQ(Dospc("--keys '<move 3 4><Esc>' --cells cells.bin c/MOUSE.COM show"), 0) << err_;
  const std::string cells = Read("cells.bin");
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(uint8_t(cells[2 * (3 * 80 + 4) + 1]), 0x70);  // 07h inverted
  EXPECT_EQ(uint8_t(cells[2 * (12 * 80 + 40) + 1]), 0x07) << "the pointer's first cell";
}

// HANDLER.COM leaves its handler behind; the program after it in the same memory gets its
// clicks' keys and ends, the handler forgotten with the memory DOS freed.
TEST_F(MouseTest, AHandlerLeftBehindIsNeverCalled) {
  EXPECT_EQ(Dospc("--tsr 'C:\\HANDLER.COM' --keys '<click 1 1>a<move 9 9><Esc>' c/KEYHEX.COM"), 0)
      << err_;
  EXPECT_EQ(Read("out.txt"), "1E61 ");
}

TEST_F(MouseTest, ABadTokenIsABadScript) {
  EXPECT_EQ(Dospc("--keys '<click 5>' c/MOUSE.COM"), 125);
  EXPECT_NE(err_.find("dospc: bad mouse token <click 5> in key script: takes 2 values, not 1 "
                      "(<click ROW COLUMN>)"),
            std::string::npos)
      << err_;
  EXPECT_EQ(Dospc("--keys '<wheel 0 1 1>' c/MOUSE.COM"), 125);
  EXPECT_NE(err_.find("the steps are a number from -127 to 127 other than 0, not 0"),
            std::string::npos)
      << err_;
}

}  // namespace
