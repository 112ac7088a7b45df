// Console fonts: both PSF versions, the Unicode table that picks each code page 437 glyph, broken
// files, gzip, and the VGA font the pictures use.
#include "pc/picture/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// What the table lists for one glyph: single characters, then (after the sequence marker)
// sequences, which are combinations and must not be taken for the characters in them.
struct Entry {
  unsigned glyph;
  std::vector<uint32_t> characters;
  std::vector<uint32_t> sequence;
};

void Le16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8));
}

void Le32(std::string* s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

void Utf8(std::string* s, uint32_t cp) {
  if (cp < 0x80) {
    s->push_back(char(cp));
  } else if (cp < 0x800) {
    s->push_back(char(0xC0 | (cp >> 6)));
    s->push_back(char(0x80 | (cp & 0x3F)));
  } else {
    s->push_back(char(0xE0 | (cp >> 12)));
    s->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    s->push_back(char(0x80 | (cp & 0x3F)));
  }
}

// The Unicode table: each glyph's characters, its sequences after `sequenceMark`, then `end`
// (written by `mark`, or like the characters).
void WriteTable(std::string* s, unsigned glyphs, const std::vector<Entry>& table,
                void (*character)(std::string*, uint32_t), uint32_t sequenceMark, uint32_t end,
                void (*mark)(std::string*, uint32_t) = nullptr) {
  if (!mark) mark = character;
  for (unsigned g = 0; g < glyphs; ++g) {
    for (const auto& e : table) {
      if (e.glyph != g) continue;
      for (uint32_t c : e.characters) character(s, c);
      if (!e.sequence.empty()) {
        mark(s, sequenceMark);
        for (uint32_t c : e.sequence) character(s, c);
      }
    }
    mark(s, end);
  }
}

// Every glyph's first row holds its own number, so that GlyphOf can be checked by pixels too.
std::string Bitmaps(unsigned glyphs, int height, int rowBytes) {
  std::string s;
  for (unsigned g = 0; g < glyphs; ++g) {
    for (int r = 0; r < height * rowBytes; ++r) s.push_back(r == 0 ? char(g & 0xFF) : '\0');
  }
  return s;
}

std::string Psf1(unsigned glyphs, const std::vector<Entry>* table) {
  std::string s = "\x36\x04";
  s.push_back(char((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)));
  s.push_back(2);  // height
  s += Bitmaps(glyphs, 2, 1);
  if (table) WriteTable(&s, glyphs, *table, Le16, 0xFFFE, 0xFFFF);
  return s;
}

std::string Psf2(unsigned glyphs, int width, int height, const std::vector<Entry>* table) {
  int rowBytes = (width + 7) / 8;
  std::string s;
  for (uint32_t v : {0x864AB572u, 0u, 32u, table ? 1u : 0u, glyphs, uint32_t(height * rowBytes),
                     uint32_t(height), uint32_t(width)}) {
    Le32(&s, v);
  }
  s += Bitmaps(glyphs, height, rowBytes);
  auto byte = [](std::string* to, uint32_t b) { to->push_back(char(b)); };
  if (table) WriteTable(&s, glyphs, *table, Utf8, 0xFE, 0xFF, byte);
  return s;
}

// U+2500 is code page 437's C4h, U+00C9 its 90h, U+00E9 its 82h.
const std::vector<Entry> kTable = {
    {3, {0x2500}, {}},         {4, {'A'}, {}},
    {5, {'A', 'B'}, {}},        // 'A' again: the first glyph keeps it
    {6, {}, {0x0045, 0x0301}},  // E and a combining accent: a sequence, not 90h
    {7, {0xFFFD}, {}},         {8, {'?'}, {}},
    {9, {0x00E9}, {}},
};

TEST(ConsoleFont, TheUnicodeTablePicksEachGlyphInBothVersions) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    std::string bytes = version == 1 ? Psf1(256, &kTable) : Psf2(256, 8, 2, &kTable);
    std::string why;
    auto font = pc::ConsoleFont::Parse(bytes, &why);
    ASSERT_TRUE(font) << why;
    EXPECT_EQ(font->width(), 8);
    EXPECT_EQ(font->height(), 2);
    EXPECT_EQ(font->GlyphOf(0xC4), 3u);
    EXPECT_EQ(font->GlyphOf('A'), 4u);
    EXPECT_EQ(font->GlyphOf('B'), 5u);
    EXPECT_EQ(font->GlyphOf(0x82), 9u);
    // Characters the font lacks (É only as a sequence, Z not at all) show its replacement.
    EXPECT_EQ(font->GlyphOf(0x90), 7u);
    EXPECT_EQ(font->GlyphOf('Z'), 7u);
    // The glyph drawn is the one picked: glyph 3's top row holds 3 (pixels 6 and 7).
    EXPECT_TRUE(font->Pixel(0xC4, 7, 0));
    EXPECT_TRUE(font->Pixel(0xC4, 6, 0));
    EXPECT_FALSE(font->Pixel(0xC4, 5, 0));
    EXPECT_FALSE(font->Pixel(0xC4, 7, 1));
  }
}

TEST(ConsoleFont, WithoutAReplacementGlyphAQuestionMarkStandsIn) {
  std::vector<Entry> table(kTable.begin(), kTable.end());
  std::erase_if(table, [](const Entry& e) { return e.glyph == 7; });
  std::string why;
  auto font = pc::ConsoleFont::Parse(Psf2(16, 8, 2, &table), &why);
  ASSERT_TRUE(font) << why;
  EXPECT_EQ(font->GlyphOf('Z'), 8u);
}

TEST(ConsoleFont, AFontWithoutATableIsInCodePageOrder) {
  for (unsigned glyphs : {256u, 512u}) {
    std::string why;
    auto font = pc::ConsoleFont::Parse(Psf1(glyphs, nullptr), &why);
    ASSERT_TRUE(font) << why;
    for (int c = 0; c < 256; ++c) EXPECT_EQ(font->GlyphOf(uint8_t(c)), unsigned(c));
  }
  // A short version 2 font: characters past its end show glyph 0.
  std::string why;
  auto font = pc::ConsoleFont::Parse(Psf2(128, 8, 2, nullptr), &why);
  ASSERT_TRUE(font) << why;
  EXPECT_EQ(font->GlyphOf(127), 127u);
  EXPECT_EQ(font->GlyphOf(128), 0u);
}

TEST(ConsoleFont, WideGlyphsKeepTheirPixelsInOrder) {
  // 12 pixels wide: two bytes a row; set pixel 9 of row 1 of glyph 'A' (no table).
  std::string bytes = Psf2(256, 12, 3, nullptr);
  bytes[32 + 'A' * 6 + 1 * 2 + 1] = char(0x40);
  std::string why;
  auto font = pc::ConsoleFont::Parse(bytes, &why);
  ASSERT_TRUE(font) << why;
  EXPECT_EQ(font->width(), 12);
  EXPECT_TRUE(font->Pixel('A', 9, 1));
  EXPECT_FALSE(font->Pixel('A', 8, 1));
  EXPECT_FALSE(font->Pixel('A', 10, 1));
  EXPECT_FALSE(font->Pixel('A', 12, 1));  // past the glyph's width
  EXPECT_FALSE(font->Pixel('A', 9, 3));   // past its height
}

TEST(ConsoleFont, BrokenFilesAreRefusedWithAReason) {
  auto psf2 = [](uint32_t headerSize, uint32_t glyphs, uint32_t charSize, uint32_t height,
                 uint32_t width) {
    std::string s;
    for (uint32_t v : {0x864AB572u, 0u, headerSize, 0u, glyphs, charSize, height, width}) {
      Le32(&s, v);
    }
    return s + std::string(4096, '\0');
  };
  std::string psf1 = Psf1(256, nullptr);
  struct Case {
    std::string name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "not a PSF font"},
      {"text", "STARTFONT 2.1\n", "not a PSF font"},
      {"version 1 cut in its glyphs", psf1.substr(0, psf1.size() - 1), "cut short"},
      {"version 1 of height 0", std::string("\x36\x04\x00\x00", 4) + std::string(64, '\0'),
       "unusable"},
      {"version 2 header too small", psf2(16, 1, 2, 2, 8), "unusable"},
      {"version 2 width 0", psf2(32, 1, 2, 2, 0), "unusable"},
      {"version 2 width 33", psf2(32, 1, 10, 2, 33), "unusable"},
      {"version 2 width 32", psf2(32, 1, 8, 2, 32), ""},
      {"version 2 without glyphs", psf2(32, 0, 2, 2, 8), "unusable"},
      {"version 2 glyph size not its rows", psf2(32, 1, 3, 2, 8), "unusable"},
      {"version 2 glyphs past the end", psf2(32, 4096, 2, 2, 8), "cut short"},
      {"version 2 header past the end", psf2(1u << 30, 1, 2, 2, 8), "cut short"},
      {"version 2 huge glyph count", psf2(32, 0xFFFFFFFF, 2, 2, 8), "unusable"},
  };
  for (const auto& c : cases) {
    std::string why;
    auto font = pc::ConsoleFont::Parse(c.bytes, &why);
    if (*c.says == '\0') {
      EXPECT_TRUE(font) << c.name << ": " << why;
    } else {
      EXPECT_FALSE(font) << c.name;
      EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
  }
}

class ConsoleFontFile : public ::testing::Test {
 protected:
  const test_files::ScratchFolder scratch_{"font"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(ConsoleFontFile, GzipAndPlainFilesReadAlike) {
  std::string bytes = Psf1(256, &kTable);
  std::ofstream(dir_ / "plain.psf", std::ios::binary) << bytes;
  gzFile gz = gzopen((dir_ / "packed.psf.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
  gzclose(gz);
  for (const char* name : {"plain.psf", "packed.psf.gz"}) {
    std::string why;
    auto font = pc::ConsoleFont::Load(dir_ / name, &why);
    ASSERT_TRUE(font) << name << ": " << why;
    EXPECT_EQ(font->GlyphOf(0xC4), 3u) << name;
  }
}

TEST_F(ConsoleFontFile, ReasonsNameTheFile) {
  std::string why;
  EXPECT_FALSE(pc::ConsoleFont::Load(dir_ / "none.psf.gz", &why));
  EXPECT_NE(why.find("none.psf.gz: No such file"), std::string::npos) << why;
  // A gzip stream cut in the middle.
  std::string bytes = Psf1(256, nullptr);
  gzFile gz = gzopen((dir_ / "cut.psf.gz").c_str(), "wb");
  gzwrite(gz, bytes.data(), unsigned(bytes.size()));
  gzclose(gz);
  fs::resize_file(dir_ / "cut.psf.gz", fs::file_size(dir_ / "cut.psf.gz") / 2);
  why.clear();
  EXPECT_FALSE(pc::ConsoleFont::Load(dir_ / "cut.psf.gz", &why));
  EXPECT_NE(why.find("cut.psf.gz: "), std::string::npos) << why;
  std::ofstream(dir_ / "notes.txt") << "no font\n";
  why.clear();
  EXPECT_FALSE(pc::ConsoleFont::Load(dir_ / "notes.txt", &why));
  EXPECT_NE(why.find("notes.txt: not a PSF font"), std::string::npos) << why;
}

// The VGA font is in code page 437 order; its table must lead every character to its own glyph.
TEST(ConsoleFont, TheInstalledVgaFontGivesEveryCharacterItsOwnGlyph) {
  std::string why;
  auto font = pc::ConsoleFont::Load(pc::kConsoleFontPath, &why);
  ASSERT_TRUE(font) << why << " (scripts/setup installs " << pc::kConsoleFontPackage << ")";
  EXPECT_EQ(font->width(), 8);
  EXPECT_EQ(font->height(), 16);
  for (int c = 1; c < 255; ++c) EXPECT_EQ(font->GlyphOf(uint8_t(c)), unsigned(c)) << c;
  // 0 and FFh are blanks like the space.
  for (uint8_t c : std::initializer_list<uint8_t>{0x00, 0xFF}) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_FALSE(font->Pixel(c, x, y)) << int(c);
    }
  }
}

}  // namespace
