// dospc --png: a known screen read back from the file, snapshots as pictures, and the ways a
// picture cannot be made.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/picture/png_file.h"
#include "tests/pc/dospc/dospc_run.h"

namespace {

using pc::Rgb;

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kRed{0xAA, 0x00, 0x00};
constexpr Rgb kGrey{0xAA, 0xAA, 0xAA};
constexpr Rgb kLightRed{0xFF, 0x55, 0x55};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

class DospcPngTest : public DospcTest {
 protected:
  pc::Image Picture(const std::string& name) {
    std::string why;
    auto picture = pc::ReadPng(dir_ / name, &why);
    EXPECT_TRUE(picture) << why;
    return picture ? *picture : pc::Image();
  }
  static Rgb At(const pc::Image& p, int row, int column, int x, int y) {
    return p.At(column * 8 + x, row * 16 + y);
  }
};

// PICTURE.COM writes: 'A' in 1Eh at 0,0; the corner of a box in 4Fh at 1,1, its line on at
// 1,2 and down at 2,1; a blinking 'B' in 9Ch at 3,0; the cursor at 5,10.
TEST_F(DospcPngTest, AKnownScreenInTheVgasColours) {
  ASSERT_EQ(Dospc("--drive C=c --keys '' --png screen.png 'C:\\PICTURE.COM'"), 0) << err_;
  pc::Image p = Picture("screen.png");
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 400);
  // The glyph: the apex of 'A' at (3, 2), blank at its side.
  EXPECT_EQ(At(p, 0, 0, 3, 2), kYellow);
  EXPECT_EQ(At(p, 0, 0, 0, 2), kBlue);
  EXPECT_EQ(At(p, 0, 0, 7, 15), kBlue);
  // The corner: its lines leave at line 7 to the right and at pixels 3 and 4 downwards.
  EXPECT_EQ(At(p, 1, 1, 3, 7), kWhite);
  EXPECT_EQ(At(p, 1, 1, 7, 7), kWhite);
  EXPECT_EQ(At(p, 1, 1, 4, 15), kWhite);
  EXPECT_EQ(At(p, 1, 1, 2, 7), kRed);
  EXPECT_EQ(At(p, 1, 1, 3, 6), kRed);
  EXPECT_EQ(At(p, 1, 1, 6, 12), kRed);
  EXPECT_EQ(At(p, 1, 2, 0, 7), kWhite);
  EXPECT_EQ(At(p, 1, 2, 0, 8), kRed);
  EXPECT_EQ(At(p, 2, 1, 3, 0), kWhite);
  EXPECT_EQ(At(p, 2, 1, 2, 0), kRed);
  // Blinking, shown in its visible phase: the top stroke of 'B'.
  EXPECT_EQ(At(p, 3, 0, 1, 2), kLightRed);
  EXPECT_EQ(At(p, 3, 0, 7, 2), kBlue);
  // The cursor: the bottom two lines of its cell, in the cell's grey.
  EXPECT_EQ(At(p, 5, 10, 0, 15), kGrey);
  EXPECT_EQ(At(p, 5, 10, 7, 14), kGrey);
  EXPECT_EQ(At(p, 5, 10, 0, 13), kBlack);
}

TEST_F(DospcPngTest, EverySnapshotGetsAPictureBesideItsText) {
  ASSERT_EQ(Dospc("--drive C=c --keys 'ab<Esc>' --snapshots snaps --png last.png 'C:\\KEYS.COM'"),
            2)
      << err_;
  for (const char* name : {"001", "002", "003"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_ / "snaps" / (std::string(name) + ".txt"))) << name;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "snaps" / (std::string(name) + ".png"))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "snaps" / "004.png"));
  // Before the first key the top-left cell is blank and holds the cursor; then it shows 'a'.
  pc::Image first = Picture("snaps/001.png");
  pc::Image second = Picture("snaps/002.png");
  EXPECT_EQ(At(first, 0, 0, 1, 5), kBlack);
  EXPECT_EQ(At(first, 0, 0, 0, 15), kGrey);
  EXPECT_EQ(At(second, 0, 0, 1, 5), kGrey);  // the top of 'a'
  EXPECT_EQ(At(second, 0, 1, 0, 15), kGrey);
  // The last picture is the screen at the end, with the "E" written after the last key.
  EXPECT_EQ(At(Picture("snaps/003.png"), 0, 2, 0, 2), kBlack);
  EXPECT_EQ(At(Picture("last.png"), 0, 2, 0, 2), kGrey);
}

TEST_F(DospcPngTest, APictureThatCannotBeMadeFailsTheRun) {
  Write("fonts/notes.txt", "no font\n");
  Write("file.txt", "not a folder\n");
  struct Case {
    const char* font;  // DOSPC_FONT, or null
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"fonts/none.psf.gz", "--png p.png", 126, "fonts/none.psf.gz: No such file"},
      {"fonts/none.psf.gz", "--png p.png", 126, "console-data"},
      {"fonts/notes.txt", "--png p.png", 126, "not a PSF font"},
      // Checked before the run: nothing runs and no file is left.
      {nullptr, "--png nowhere/p.png", 125, "cannot write --png nowhere/p.png: no such folder"},
      {nullptr, "--snapshots snaps --png nowhere/p.png", 125, "cannot write --png nowhere/p.png"},
      {nullptr, "--snapshots file.txt --png p.png", 125,
       "cannot make --snapshots file.txt: is not a folder"},
  };
  for (const auto& c : cases) {
    if (c.font) setenv("DOSPC_FONT", c.font, 1);
    int status =
        Dospc(std::string("--drive C=c --keys '' --log log.txt ") + c.args + " 'C:\\KEYS.COM'");
    unsetenv("DOSPC_FONT");
    EXPECT_EQ(status, c.status) << c.args;
    EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "log.txt")) << c.args;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "p.png")) << c.args;
  }
  // A font that is missing costs no run.
  std::filesystem::remove(dir_ / "p.png");
  std::filesystem::remove(dir_ / "log.txt");
  setenv("DOSPC_FONT", "fonts/none.psf.gz", 1);
  Dospc("--drive C=c --keys '' --log log.txt --png p.png 'C:\\EXIT42.COM'");
  unsetenv("DOSPC_FONT");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "log.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "p.png"));
}

}  // namespace
