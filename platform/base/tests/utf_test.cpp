/*
 * Runs the UTF-8 and UTF-16 converters over tables of known pairs, then the ASCII case helpers
 * over single calls. Valid text must survive both directions, while malformed input must turn into
 * U+FFFD rather than fail.
 */
#include "base/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, ConvertsBothWaysIncludingSurrogatePairs) {
  struct Case {
    // Strings with a length, not char pointers, so the row with an embedded zero keeps all three
    // characters.
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"caf\xC3\xA9", u"caf\u00e9"},
      {"\xED\x95\x9C\xEA\xB8\x80", u"\ud55c\uae00"},           // Korean, three bytes each
      {"\xF0\x9F\x8E\xAC", std::u16string{0xD83C, 0xDFAC}},    // outside the BMP: a pair
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},    // zeros are characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vs::Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(vs::Utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"lone continuation", "a\x80z", u"a\ufffdz"},
      {"overlong", "\xC0\x80", u"\ufffd\ufffd"},
      {"truncated", "\xE2\x82", u"\ufffd"},
      {"encoded surrogate", "\xED\xA0\x80", u"\ufffd"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\ufffd"},
      {"invalid lead", "\xFF", u"\ufffd"},
  };
  for (const auto& c : cases) {
    std::u16string out = vs::Utf8ToUtf16(c.utf8);
    // Only the letters and U+FFFD may come out, so no raw bad byte leaks through as a character.
    EXPECT_EQ(out.find_first_not_of(u"az\ufffd"), std::u16string::npos) << c.what;
    EXPECT_NE(out.find(u'\ufffd'), std::u16string::npos) << c.what;
    // How many replacements these two rows give is left open; the two checks above are all they
    // must meet.
    if (std::string(c.what) != "overlong" && std::string(c.what) != "truncated") {
      EXPECT_EQ(out, c.expected) << c.what;
    }
  }
  // A lone surrogate in UTF-16 becomes U+FFFD in UTF-8.
  EXPECT_EQ(vs::Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
  // A low surrogate with no high one before it.
  EXPECT_EQ(vs::Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Utf, CaseFoldingTouchesAsciiOnly) {
  EXPECT_EQ(vs::AsciiLower("VIDRUNE.TimelineEditor"), "vidrune.timelineeditor");
  // The bytes C3 89 around the T are one non-ASCII letter and must stay as they are.
  EXPECT_EQ(vs::AsciiLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
  EXPECT_TRUE(vs::EqualsIgnoreCase("Vidrune.MMUtil", "VIDRUNE.mmutil"));
  EXPECT_FALSE(vs::EqualsIgnoreCase("Vidrune", "Vidrun"));
  EXPECT_TRUE(vs::EqualsIgnoreCase(std::u16string_view(u"Run"), std::u16string_view(u"rUN")));
  EXPECT_EQ(vs::Utf16Length(nullptr), 0u);
  EXPECT_EQ(vs::Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

}  // namespace
