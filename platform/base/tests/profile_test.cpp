/*
 * Parses INI text into a vs::ProfileFile, edits it and serialises it again, then repeats reads and
 * writes through the functions that take a file's path. Lookups ignore case, and lines that an
 * edit does not touch have to survive it.
 */
#include "base/profile.h"

#include <gtest/gtest.h>

#include "base/temp_folder.h"

namespace {

// The text begins with a UTF-8 byte order mark, which must not hide the first section. It also has
// CRLF line ends, a comment, a line that is no key and a trailing blank line, for the write test
// to find again.
constexpr char kOption[] =
    "\xEF\xBB\xBF[baseinfo]\r\n"
    "version = 1.4.9\r\n"
    "url=\"http://example.invalid/x\"\r\n"
    "; a comment stays\r\n"
    "[Function]\r\n"
    "Photo=5000ms\r\n"
    "garbage line\r\n"
    "\r\n";

TEST(Profile, ReadsSectionsAndKeysWithoutCase) {
  vs::ProfileFile file = vs::ProfileFile::Parse(kOption);
  // The blanks around "=" are not part of the value, and below, neither are the quotes around the
  // url.
  EXPECT_EQ(file.GetString("BASEINFO", "Version", ""), "1.4.9");
  EXPECT_EQ(file.GetString("baseinfo", "url", ""), "http://example.invalid/x");
  EXPECT_EQ(file.GetInt("function", "PHOTO", -1), 5000);  // leading number
  EXPECT_EQ(file.GetInt("function", "missing", -1), -1);
  EXPECT_EQ(file.GetString("nosection", "x", "fallback"), "fallback");
  // Names are listed in file order with the file's own spelling, even though lookups ignore case.
  EXPECT_EQ(file.Sections(), (std::vector<std::string>{"baseinfo", "Function"}));
  EXPECT_EQ(file.Keys("function"), std::vector<std::string>{"Photo"});
}

TEST(Profile, WritesKeepEverythingElse) {
  vs::ProfileFile file = vs::ProfileFile::Parse(kOption);
  file.Set("FUNCTION", "photo", "3000");
  file.Set("function", "Movie", "7000");
  file.Set("new", "key", "value");
  file.RemoveKey("baseinfo", "URL");
  const std::string text = file.Serialize();
  // Setting "photo" changes the existing line and keeps its spelling "Photo" instead of adding a
  // second key.
  EXPECT_NE(text.find("Photo=3000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Movie=7000\r\n\r\n[new]"), std::string::npos) << text;  // before the trailing blank
  EXPECT_NE(text.find("garbage line\r\n"), std::string::npos);
  EXPECT_NE(text.find("; a comment stays\r\n"), std::string::npos);
  EXPECT_NE(text.find("[new]\r\nkey=value\r\n"), std::string::npos);
  EXPECT_EQ(text.find("url="), std::string::npos);
  vs::ProfileFile again = vs::ProfileFile::Parse(text);
  EXPECT_EQ(again.GetInt("function", "movie", 0), 7000);
}

TEST(Profile, FileFunctions) {
  vs::TempFolder folder;
  const std::string path = folder.File("option.ini");
  EXPECT_FALSE(vs::ProfileFile::Load(path).has_value());
  // Load reports a missing file, but the path functions just answer the caller's default.
  EXPECT_EQ(vs::GetProfileString(path, "a", "b", "none"), "none");
  EXPECT_EQ(vs::GetProfileInt(path, "a", "b", 9), 9);
  ASSERT_TRUE(vs::WriteProfileString(path, "function", "Photo", "5000"));
  ASSERT_TRUE(vs::WriteProfileString(path, "function", "Music", "-20"));
  // The first write created the file, and the second added its key without losing this one.
  EXPECT_EQ(vs::GetProfileInt(path, "FUNCTION", "photo", 0), 5000);
  EXPECT_EQ(vs::GetProfileInt(path, "function", "music", 0), -20);
  // Writing into a folder that does not exist fails and creates nothing.
  EXPECT_FALSE(vs::WriteProfileString(folder.File("none/option.ini"), "a", "b", "c"));
}

}  // namespace
