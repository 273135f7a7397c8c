/*
 * Pins the byte format of ScrambledWriter and checks that ScrambledReader undoes it. Fixed vectors
 * hold the exact output, a round trip sends texts through both, and bad streams show how reading
 * fails. Values must be read in the order they were written, since the stream carries no type
 * marks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "files/scrambled.h"

namespace {
// The loop variable is unsigned so that b >> 4 stays within 0 to 15 for bytes from 0x80 up; a
// negative char would index before digits.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}
}  // namespace

// Numbers are complemented, low byte first: 1000000 is 0x000F4240, so 40 42 0F 00 becomes BF BD F0
// FF. V1 also XORs each text byte with its index: 'b' (0x62) at 1 gives 9D, then 9C. V2 writes
// UTF-16 units without the index and counts bytes, so "abc" starts with the complement of 6.
TEST(Scrambled, GoldenVectors) {
  struct Case {
    std::function<void(ScrambledWriter&)> write;
    const char* hex;
  } cases[] = {
      {[](ScrambledWriter& w) { w.WriteStringV1("abc"); }, "FC FF FF FF 9E 9C 9E"},
      {[](ScrambledWriter& w) { w.WriteStringV2("abc"); }, "F9 FF FF FF 9E FF 9D FF 9C FF"},
      {[](ScrambledWriter& w) { w.WriteScrambledInt(2); }, "FD FF FF FF"},
      {[](ScrambledWriter& w) { w.WriteScrambledInt(1000000); }, "BF BD F0 FF"},
      {[](ScrambledWriter& w) { w.WriteScrambledInt(0); }, "FF FF FF FF"},
      {[](ScrambledWriter& w) { w.WriteScrambledInt64(4294967298LL); }, "FD FF FF FF FE FF FF FF"},
      {[](ScrambledWriter& w) { w.WriteStringV1(""); }, "FF FF FF FF"},
      {[](ScrambledWriter& w) { w.WriteStringV2(""); }, "FF FF FF FF"},
      {[](ScrambledWriter& w) { w.WriteScrambledBytes("project_file_zentaril"); },
       "8F 8C 92 96 9E 99 8D A7 91 9F 99 91 AC 88 94 9E 9B 8F 9F 85 87"},
      {[](ScrambledWriter& w) { w.WriteStringV2("%d%s"); }, "F7 FF FF FF DA FF 9B FF DA FF 8C FF"},
  };
  for (const Case& c : cases) {
    ScrambledWriter w;
    c.write(w);
    EXPECT_EQ(Hex(w.Bytes()), c.hex);
  }
}

TEST(Scrambled, TextsRoundTripAndRespectTheirLimits) {
  ScrambledWriter w;
  const std::string accented = "Caf\xC3\xA9 \xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x8E\xAC";
  ASSERT_TRUE(w.WriteStringV1(accented));
  ASSERT_TRUE(w.WriteStringV2(accented));
  EXPECT_TRUE(w.WriteStringV1(std::string(259, 'x')));
  // A refused text must add no bytes, or the reads below would fall out of step.
  EXPECT_FALSE(w.WriteStringV1(std::string(260, 'x')));
  EXPECT_TRUE(w.WriteStringV2(std::string(259, 'y')));
  EXPECT_FALSE(w.WriteStringV2(std::string(260, 'y')));
  ScrambledReader r(w.Bytes());
  std::string a, b, c, d;
  EXPECT_TRUE(r.ReadStringV1(a));
  EXPECT_TRUE(r.ReadStringV2(b));
  EXPECT_TRUE(r.ReadStringV1(c));
  EXPECT_TRUE(r.ReadStringV2(d));
  EXPECT_EQ(a, accented);
  EXPECT_EQ(b, accented);
  EXPECT_EQ(c, std::string(259, 'x'));
  EXPECT_EQ(d, std::string(259, 'y'));
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(Scrambled, ReaderRefusesCountsPastTheLimitsAndShortData) {
  // V2 counts are bytes: 520 is 260 units, one past the limit, and 3 is no whole number of units.
  // 100 is within the limit but only 40 bytes follow, so that read fails without LimitExceeded().
  struct Case {
    std::int32_t count;
    bool sixteenBit;
    bool limit;
  } cases[] = {{260, false, true}, {-1, false, true}, {520, true, true}, {3, true, true}, {100, false, false}};
  for (const Case& c : cases) {
    ScrambledWriter w;
    w.WriteScrambledInt(c.count);
    w.WritePlain(std::string(40, '\xAA'));
    ScrambledReader r(w.Bytes());
    std::string text;
    EXPECT_FALSE(c.sixteenBit ? r.ReadStringV2(text) : r.ReadStringV1(text)) << c.count;
    EXPECT_EQ(r.LimitExceeded(), c.limit) << c.count;
    std::int32_t v;
    EXPECT_FALSE(r.ReadScrambledInt(v));  // stays failed
  }
  ScrambledReader shortInt(std::string_view("\xFF\xFF", 2));
  std::int32_t v;
  EXPECT_FALSE(shortInt.ReadScrambledInt(v));
}
