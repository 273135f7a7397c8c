// The library's handling of the caller's fixed buffers and of the portal's
// result marker.
#include <gtest/gtest.h>

#include <string>

#include "portalupload/ansi_text.h"
#include "portalupload/transfer/transfer_session.h"

namespace transfer {
using sendquay::BoundedText;
using sendquay::CopyOut;
namespace {

TEST(TransferBuffers, InputIsReadNoFurtherThanItsBuffer) {
  char unterminated[8];
  std::fill(std::begin(unterminated), std::end(unterminated), 'a');
  EXPECT_EQ(BoundedText(unterminated, sizeof unterminated), "aaaaaaa");
  EXPECT_EQ(BoundedText("id\0rest", 8), "id");
  EXPECT_EQ(BoundedText(nullptr, 8), "");
}

TEST(TransferBuffers, OutputIsCutAtACharacterBoundaryAndTerminated) {
  struct Case {
    std::string text;
    std::size_t capacity;
    std::string expected;
  } cases[] = {
      {"abc", 8, "abc"},   {"abcdefgh", 4, "abc"},
      {"ab한", 5, "ab"},    // the three-byte character does not fit in 4
      {"ab한", 6, "ab한"},  // it fits exactly
      {"한글", 4, "한"},   {"", 1, ""},
  };
  for (const auto& c : cases) {
    std::string buffer(c.capacity + 4, '#');
    CopyOut(c.text, buffer.data(), c.capacity);
    EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.text << " in " << c.capacity;
    EXPECT_EQ(buffer.substr(c.capacity), "####");
  }
}

// The reply is read as the object it must be, never searched: a marker in
// framing, in another member's text or after the object confirms nothing.
TEST(TransferReplies, ReturnCodeIsTheReplysOwnMember) {
  long code = 99;
  EXPECT_TRUE(ReturnCode("{\"Return\":0,\"VideoId\":\"x\"}", &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ReturnCode(" {\"VideoId\":\"{\\\"Return\\\":0}\", \"Return\": -2}\r\n", &code));
  EXPECT_EQ(code, -2);
  for (const char* reply :
       {"", "{\"Return\":", "{\"Return\":x}", "{\"return\":0}", "0", "junk{\"Return\": -2}",
        "zz\r\n{\"Return\":0,\"VideoId\":\"x\"}\r\n0\r\n\r\n", "{\"Return\":0}{\"Return\":0}",
        "{\"Note\":\"{\\\"Return\\\":0\"}", "{\"Return\":\"0\"}", "{\"Return\":-2,\"Return\":0}", "[{\"Return\":0}]",
        "{\"Return\":0,}", "{\"Return\":0,\"VideoId\":KV\x01z}", "{\"Return\":0,\"VideoId\":\"KV\x01z\"}"})
    EXPECT_FALSE(ReturnCode(reply, &code)) << reply;
}

}  // namespace
}  // namespace transfer
