// The source format of the txtlib tool: texts as they are cut from the source, and the bad
// sources it rejects with their line.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "library_writer.h"
#include "source.h"

using namespace std::string_literals;

namespace {

using txtlib::NamedText;
using txtlib::ParseSource;
using txtlib::SourceError;

std::vector<NamedText> Texts(const std::string& source) {
  auto parsed = ParseSource(source);
  if (auto* error = std::get_if<SourceError>(&parsed)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->reason;
    return {};
  }
  return std::get<std::vector<NamedText>>(parsed);
}

struct TextCase {
  const char* what;
  std::string source;
  std::string text;  // of the text named A
};

TEST(TxtlibSource, TextsAreCutByteForByte) {
  const TextCase kCases[] = {
      {"two lines", "@A\none\ntwo\n@B\n", "one\ntwo"},
      {"a trailing line feed needs an empty line", "@A\none\n\n@B\n", "one\n"},
      {"empty text", "@A\n@B\n", ""},
      {"empty text at the end", "@A\n", ""},
      {"no final line end", "@A\nlast", "last"},
      {"CR LF lines keep their carriage returns", "@A\r\nx\r\ny\r\n@B\r\n", "x\r\ny"},
      {"lone carriage returns stay", "@A\na\rb\r\n", "a\rb"},
      {"8-bit characters stay", "@A\n\x82\xe9\xff\xb3\n", "\x82\xe9\xff\xb3"},
      {"an escaped @", "@A\n@@home\n@@\n", "@home\n@"},
      {"# in a text is text", "@A\n# not a comment\n", "# not a comment"},
      {"comments and blanks before the first name", "# c\n\n  \n@A\nx\n", "x"},
      {"blank and trailing blanks on the name line", "@A \t\r\nx\n", "x"},
      {"leading empty lines are text", "@A\n\n\nx\n", "\n\nx"},
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto texts = Texts(c.source);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].name, "A");
    EXPECT_EQ(texts[0].text, c.text);
  }
}

TEST(TxtlibSource, TextsKeepSourceOrder) {
  const auto texts = Texts("@Zeta\nz\n@Alpha\na\n@Mid_1\nm\n");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].name, "Zeta");
  EXPECT_EQ(texts[1].name, "Alpha");
  EXPECT_EQ(texts[2].name, "Mid_1");
  EXPECT_EQ(texts[2].line, 5);
}

TEST(TxtlibSource, EmptySourceHasNoTexts) {
  EXPECT_TRUE(Texts("").empty());
  EXPECT_TRUE(Texts("# only a comment\n\n").empty());
}

struct BadCase {
  const char* what;
  std::string source;
  int line;
  const char* reasonPart;
};

TEST(TxtlibSource, BadSourcesAreRejectedWithTheirLine) {
  const BadCase kCases[] = {
      {"text before the first name", "# ok\nstray\n@A\n", 2, "before the first name"},
      {"name line without a name", "@A\nx\n@\n", 3, "needs a name"},
      {"name line with blanks only", "@A\n@  \n", 2, "needs a name"},
      {"name starting with a digit", "@1st\n", 1, "not an identifier"},
      {"name with a blank inside", "@A\nx\n@two words\n", 3, "not an identifier"},
      {"name with a blank after @", "@ A\n", 1, "not an identifier"},
      {"name with an 8-bit character", "@Caf\xe9\n", 1, "not an identifier"},
      {"keyword", "@A\n@while\n", 2, "keyword"},
      {"duplicate name", "@A\nx\n@B\n@A\n", 4, "already used on line 1"},
      {"NUL inside a text", "@A\nok\nbad\0byte\n"s, 3, "NUL"},
      {"text too long", "@A\nshort\n@Long\n" + std::string(32767, 'x') + "\n", 3, "longer than"},
  };
  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParseSource(c.source);
    const auto* error = std::get_if<SourceError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, c.line);
    EXPECT_NE(error->reason.find(c.reasonPart), std::string::npos) << error->reason;
  }
}

TEST(TxtlibSource, LongestTextFits) {
  const auto texts = Texts("@A\n" + std::string(32766, 'x') + "\n");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text.size(), 32766u);
  // Many lines that add up past the limit are caught as well.
  std::string lines = "@A\n";
  for (int i = 0; i < 4000; ++i) lines += "12345678\n";
  auto parsed = ParseSource(lines);
  EXPECT_TRUE(std::holds_alternative<SourceError>(parsed));
}

TEST(TxtlibWriter, RecordsFollowEachOther) {
  const auto texts = Texts("@A\nab\n@B\n@C\n\xff\n");
  const txtlib::Library library = txtlib::BuildLibrary(texts);
  EXPECT_EQ(library.designators, (std::vector<int32_t>{0, 5, 8}));
  EXPECT_EQ(library.bytes, std::string("\x03\x00"
                                       "ab\0"
                                       "\x01\x00\0"
                                       "\x02\x00\xff\0",
                                       12));
}

TEST(TxtlibWriter, LengthWordIsLittleEndian) {
  const auto texts = Texts("@A\n" + std::string(300, 'q') + "\n@B\nz\n");
  const txtlib::Library library = txtlib::BuildLibrary(texts);
  EXPECT_EQ(static_cast<uint8_t>(library.bytes[0]), 301 & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(library.bytes[1]), 301 >> 8);
  EXPECT_EQ(library.designators[1], 303);
}

TEST(TxtlibWriter, HeaderNamesEveryDesignator) {
  const auto texts = Texts("@Welcome\nhi\n@Help\nh\n");
  const auto library = txtlib::BuildLibrary(texts);
  const std::string plain = txtlib::BuildHeader(texts, library, "texts.txt", "");
  EXPECT_NE(plain.find("#pragma once"), std::string::npos);
  EXPECT_NE(plain.find("#include <stdint.h>"), std::string::npos);
  EXPECT_NE(plain.find("inline constexpr int32_t Welcome = 0;"), std::string::npos);
  EXPECT_NE(plain.find("inline constexpr int32_t Help = 5;"), std::string::npos);
  EXPECT_EQ(plain.find("namespace"), std::string::npos);
  const std::string scoped = txtlib::BuildHeader(texts, library, "texts.txt", "sheets");
  EXPECT_NE(scoped.find("namespace sheets {"), std::string::npos);
}

}  // namespace
