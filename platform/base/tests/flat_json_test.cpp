// Replies read as one flat object or not at all.
#include <gtest/gtest.h>

#include <string>

#include "base/flat_json.h"

namespace {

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

}  // namespace
