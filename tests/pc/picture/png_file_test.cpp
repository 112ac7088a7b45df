// PNG files written and read back through libpng, and their failures.
#include "pc/picture/png_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
 protected:
  const test_files::ScratchFolder scratch_{"png"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(PngFileTest, PicturesComeBackPixelForPixel) {
  pc::Image picture(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.Set(x, y, {uint8_t(x * 100), uint8_t(y * 200), 7});
  }
  std::string why;
  ASSERT_TRUE(pc::WritePng(picture, dir_ / "p.png", &why)) << why;
  auto back = pc::ReadPng(dir_ / "p.png", &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgb, picture.rgb);
}

TEST_F(PngFileTest, FailuresSayWhyAndLeaveNoFile) {
  pc::Image picture(2, 2);
  std::string why;
  EXPECT_FALSE(pc::WritePng(picture, dir_ / "none" / "p.png", &why));
  EXPECT_NE(why.find("p.png: No such file"), std::string::npos) << why;
  why.clear();
  EXPECT_FALSE(pc::WritePng(pc::Image(), dir_ / "empty.png", &why));
  EXPECT_NE(why.find("empty picture"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
  std::ofstream(dir_ / "text.png") << "not a picture\n";
  why.clear();
  EXPECT_FALSE(pc::ReadPng(dir_ / "text.png", &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

}  // namespace
