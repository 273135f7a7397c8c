// Replies read as one flat object or not at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/flat_json.h"

namespace {

using namespace std::string_literals;

TEST(FlatJson, ReadsMembersByNameAndRefusesWhatIsNotOneFlatObject) {
  auto object =
      vs::FlatJsonObject::Parse(" {\"a\" : \"x\\\"y\\u00e9\\ud83d\\ude00\", \"n\":-12, \"w\":vod1,\"t\":true}\r\n");
  ASSERT_TRUE(object);
  ASSERT_TRUE(object->Find("a"));
  EXPECT_TRUE(object->Find("a")->quoted);
  EXPECT_EQ(object->Find("a")->text, "x\"y\xc3\xa9\xf0\x9f\x98\x80");
  long n = 0;
  EXPECT_TRUE(object->Integer("n", &n));
  EXPECT_EQ(n, -12);
  EXPECT_FALSE(object->Integer("a", &n));  // a string, however it reads
  EXPECT_FALSE(object->Integer("w", &n));
  EXPECT_EQ(object->Find("w")->text, "vod1");
  EXPECT_FALSE(object->Find("A"));
  EXPECT_TRUE(vs::FlatJsonObject::Parse("{}"));

  for (const char* text : {"",
                           "{",
                           "}",
                           "x{\"a\":1}",
                           "{\"a\":1}x",
                           "{\"a\":1}{\"b\":2}",
                           "{\"a\":1,}",
                           "{\"a\":1 \"b\":2}",
                           "{a:1}",
                           "{\"a\":}",
                           "{\"a\":{\"b\":1}}",
                           "{\"a\":[1]}",
                           "{\"a\":1,\"a\":2}",
                           "{\"a\":\"unclosed}",
                           "{\"a\":\"\\x\"}",
                           "{\"a\":\"\\ud83d\"}",
                           "{\"a\":\"\\u0000\"}",
                           "{\"a\":\"tab\there\"}",
                           "[{\"a\":1}]",
                           "zz\r\n{\"a\":1}\r\n0\r\n\r\n"})
    EXPECT_FALSE(vs::FlatJsonObject::Parse(text)) << text;

  auto big = vs::FlatJsonObject::Parse("{\"max\":2147483647,\"over\":2147483648,\"frac\":1.5}");
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->Integer("max", &n));
  EXPECT_EQ(n, 2147483647);
  EXPECT_FALSE(big->Integer("over", &n));
  EXPECT_FALSE(big->Integer("frac", &n));
}

// A raw control character is never part of a value, quoted or not: a NUL
// would cut it short wherever it is copied, and the others are no text.
TEST(FlatJson, RawControlCharactersAreRefusedInWordsStringsAndNames) {
  for (const std::string& text : {"{\"id\":KV\x01z}"s, "{\"id\":KV7\x1f}"s, "{\"id\":\x1bKV7}"s, "{\"id\":KV\0z}"s,
                                  "{\"n\":1\x0b}"s, "{\"n\":1\x0c,\"m\":2}"s, "{\"id\":\"KV\x01z\"}"s,
                                  "{\"id\":\"KV\0z\"}"s, "{\"id\":\"KV7\x7f\x1f\"}"s, "{\"\x02id\":\"KV7\"}"s})
    EXPECT_FALSE(vs::FlatJsonObject::Parse(text)) << testing::PrintToString(text);

  // Blanks around a word still only end it; an escape stands for a control
  // character without being one, except \u0000, which would cut the text.
  auto blanks = vs::FlatJsonObject::Parse("{\"id\":\tKV7\r\n,\"n\":\"a\\u0001\\tb\x7f\"}");
  ASSERT_TRUE(blanks);
  EXPECT_EQ(blanks->Find("id")->text, "KV7");
  EXPECT_EQ(blanks->Find("n")->text, "a\x01\tb\x7f");
  EXPECT_FALSE(vs::FlatJsonObject::Parse("{\"id\":\"KV\\u00007\"}"));
}

// An object of 85,000 members, as large as a reply may be, with one name
// repeated at the start, in the middle or at the end.
TEST(FlatJson, RepeatedNameAnywhereInALargeObjectRefusesIt) {
  constexpr int kMembers = 85000;
  auto object_with = [&](int repeated_at, int repeating) {
    std::string text = "{";
    char member[32];
    for (int i = 0; i < kMembers; ++i) {
      std::snprintf(member, sizeof member, "%s\"m%05d\":%d", i ? "," : "", i == repeated_at ? repeating : i, i);
      text += member;
    }
    return text + "}";
  };
  auto whole = vs::FlatJsonObject::Parse(object_with(-1, 0));
  ASSERT_TRUE(whole);
  long value = 0;
  for (int i : {0, kMembers / 2, kMembers - 1}) {
    char name[16];
    std::snprintf(name, sizeof name, "m%05d", i);
    ASSERT_TRUE(whole->Integer(name, &value)) << name;
    EXPECT_EQ(value, i);
  }

  struct Case {
    const char* where;
    int repeated_at, repeating;
  } cases[] = {
      {"the first name again second", 1, 0},
      {"the first name again last", kMembers - 1, 0},
      {"a middle name again next to it", kMembers / 2 + 1, kMembers / 2},
      {"a middle name again far from it", kMembers - 2, kMembers / 3},
      {"the last name earlier", 7, kMembers - 1},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(vs::FlatJsonObject::Parse(object_with(c.repeated_at, c.repeating))) << c.where;

  // Names are compared once their escapes are resolved.
  EXPECT_FALSE(vs::FlatJsonObject::Parse("{\"ab\":1,\"\\u0061b\":2}"));
  EXPECT_TRUE(vs::FlatJsonObject::Parse("{\"ab\":1,\"Ab\":2,\"ab \":3}"));
}

}  // namespace
