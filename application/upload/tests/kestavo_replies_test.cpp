// The second portal's login and category replies: the forms the portal sends,
// and the malformed ones (missing keys, long values, broken quoting) that must
// be refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/kestavo_replies.h"

namespace {

// One reply and what the parser must make of it. The last three members are compared only when
// expected is kOk.
struct LoginCase {
  const char* name;
  std::string reply;
  KestavoReply expected;
  int result;
  // Includes the quotes when the reply has them: "VodSvr":"vod1" gives six characters, a bare vod1
  // gives four.
  std::string vod_server;
  std::string seed;
};

// Covers both sides of each rule: a refusal needs no member besides Return, yet its object must
// still be closed; members are found by name, in any order; a repeated Return is refused rather
// than one of the two being chosen.
TEST(KestavoLoginReply, ReadsTheFormAndRefusesWhatIsNotIt) {
  // One byte above kKestavoFieldBytes (259), so it is the shortest value that must be refused.
  const std::string long_value(260, 'v');
  const LoginCase cases[] = {
      {"accepted, quoted server", R"({"Return":0,"UserName":"bob","VodSvr":"vod1","SeedString":"abc"})",
       KestavoReply::kOk, 0, "\"vod1\"", "abc"},
      {"accepted, bare server", R"({"Return": 0,"UserName":"bob","VodSvr":vod1,"SeedString":"s d"})", KestavoReply::kOk,
       0, "vod1", "s d"},
      {"refused", R"({"Return":-2})", KestavoReply::kOk, -2, "", ""},
      {"server trouble, other keys absent", R"({"Return":-999,"UserName":"b"})", KestavoReply::kOk, -999, "", ""},
      {"members in another order", R"({"SeedString":"abc","VodSvr":"vod1","UserName":"bob","Return":0})",
       KestavoReply::kOk, 0, "\"vod1\"", "abc"},
      {"escapes in the seed", R"({"Return":0,"UserName":"b","VodSvr":v,"SeedString":"a\/b\u00e9"})", KestavoReply::kOk,
       0, "v", "a/b\xc3\xa9"},
      {"an object cut short after a refusal", R"({"Return":-999,"UserName":)", KestavoReply::kMalformed, 0, "", ""},
      {"chunk framing around the object",
       "zz\r\n" + std::string(R"({"Return":0,"UserName":"b","VodSvr":"v","SeedString":"s"})") + "\r\n0\r\n\r\n",
       KestavoReply::kMalformed, 0, "", ""},
      {"text after the object", R"({"Return":0,"UserName":"b","VodSvr":"v","SeedString":"s"} and more)",
       KestavoReply::kMalformed, 0, "", ""},
      {"the object inside another", R"({"Reply":{"Return":0,"UserName":"b","VodSvr":"v","SeedString":"s"}})",
       KestavoReply::kMalformed, 0, "", ""},
      {"Return twice", R"({"Return":-2,"Return":0,"UserName":"b","VodSvr":"v","SeedString":"s"})",
       KestavoReply::kMalformed, 0, "", ""},
      {"no marker", R"({"return":0,"UserName":"bob"})", KestavoReply::kMalformed, 0, "", ""},
      {"empty", "", KestavoReply::kMalformed, 0, "", ""},
      {"not a number", R"({"Return":"0","UserName":"bob","VodSvr":"v","SeedString":"s"})", KestavoReply::kMalformed, 0,
       "", ""},
      {"number beyond int", R"({"Return":99999999999})", KestavoReply::kMalformed, 0, "", ""},
      {"no user name", R"({"Return":0,"VodSvr":"v","SeedString":"s"})", KestavoReply::kMalformed, 0, "", ""},
      {"no server", R"({"Return":0,"UserName":"b","SeedString":"s"})", KestavoReply::kMalformed, 0, "", ""},
      {"no seed", R"({"Return":0,"UserName":"b","VodSvr":"v",})", KestavoReply::kMalformed, 0, "", ""},
      {"seed not closed", R"({"Return":0,"UserName":"b","VodSvr":"v","SeedString":"abc)", KestavoReply::kMalformed, 0,
       "", ""},
      {"quote inside the seed", R"({"Return":0,"UserName":"b","VodSvr":"v","SeedString":"a"b"})",
       KestavoReply::kMalformed, 0, "", ""},
      {"server quote not closed", R"({"Return":0,"UserName":"b","VodSvr":"v,"SeedString":"s"})",
       KestavoReply::kMalformed, 0, "", ""},
      {"control character in the bare server",
       "{\"Return\":0,\"UserName\":\"b\",\"VodSvr\":vod\x01,\"SeedString\":\"s\"}", KestavoReply::kMalformed, 0, "",
       ""},
      {"control character in the seed", "{\"Return\":0,\"UserName\":\"b\",\"VodSvr\":v,\"SeedString\":\"s\x1f\"}",
       KestavoReply::kMalformed, 0, "", ""},
      {"seed longer than its field", R"({"Return":0,"UserName":"b","VodSvr":"v","SeedString":")" + long_value + "\"}",
       KestavoReply::kMalformed, 0, "", ""},
      {"server longer than its field",
       R"({"Return":0,"UserName":"b","VodSvr":")" + long_value + R"(","SeedString":"s"})", KestavoReply::kMalformed, 0,
       "", ""},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since the rows share the same check lines.
    SCOPED_TRACE(c.name);
    // A new object for each row, so values read from one reply cannot satisfy the checks of the
    // next.
    KestavoLogin login;
    // A wrong answer ends the test here, since the values below would then mean nothing; the rows
    // after it are not run.
    ASSERT_EQ(ParseKestavoLogin(c.reply, &login), c.expected);
    // The 0 and the empty texts in a refused row are only fillers and are not compared.
    if (c.expected != KestavoReply::kOk) continue;
    EXPECT_EQ(login.result, c.result);
    // For a refusal such as -2 the row expects empty texts, so this also checks that nothing but
    // the number was filled in.
    EXPECT_EQ(login.vod_server, c.vod_server);
    EXPECT_EQ(login.seed, c.seed);
  }
}

// Holds no expected list, because no row of its table is answered with kOk.
struct CategoryCase {
  const char* name;
  std::string reply;
  KestavoCategoryReply expected;
};

TEST(KestavoCategoryReply, RefusedRepliesLeaveTheListAsItWas) {
  // The name "Kept" occurs in none of the replies, so finding it alone afterwards shows that
  // nothing was replaced or added.
  const std::vector<KestavoCategory> before = {{"1", "2", "0", "Kept"}};
  // One digit more than the 259 bytes a field can hold.
  const std::string long_code(260, '7');
  // ERROR is a bare word and still has its own answer, while other text that is not one object is
  // malformed. A count of 0 or -3 is a valid reply without categories; 100000 is above
  // kKestavoMaxCategories (100). In "10,20,Music" the name stands where the level's number
  // belongs.
  const CategoryCase cases[] = {
      {"ERROR", "ERROR", KestavoCategoryReply::kError},
      {"count 0", R"({"TOTAL":"0"})", KestavoCategoryReply::kNone},
      {"count negative", R"({"TOTAL":"-3"})", KestavoCategoryReply::kNone},
      {"no count marker", R"({"DATA1":"10,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"count not a number", R"({"TOTAL":"x","DATA1":"10,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"count beyond what a reply holds", R"({"TOTAL":"100000","DATA1":"10,20,0,Music"})",
       KestavoCategoryReply::kMalformed},
      {"fewer records than counted", R"({"TOTAL":"2","DATA1":"10,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"a record short of a field", R"({"TOTAL":"1","DATA1":"10,20,Music"})", KestavoCategoryReply::kMalformed},
      {"level not a number", R"({"TOTAL":"1","DATA1":"10,20,all,Music"})", KestavoCategoryReply::kMalformed},
      {"last name not closed", R"({"TOTAL":"1","DATA1":"10,20,0,Music)", KestavoCategoryReply::kMalformed},
      {"quote inside a code", R"({"TOTAL":"1","DATA1":"1"0,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"code longer than its field", R"({"TOTAL":"1","DATA1":")" + long_code + R"(,20,0,Music"})",
       KestavoCategoryReply::kMalformed},
      {"text before the object", R"(note {"TOTAL":"1","DATA1":"10,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"a record outside the object", R"({"TOTAL":"1"},"DATA1":"10,20,0,Music"})", KestavoCategoryReply::kMalformed},
      {"a name with a stray quote", R"({"TOTAL":"2","DATA1":"10,20,0,Mu"sic","DATA2":"11,21,0,B"})",
       KestavoCategoryReply::kMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from its own copy, so a change made by one cannot show up in the next.
    std::vector<KestavoCategory> list = before;
    // Does not end the test on a mismatch, so the list is still checked after a wrong answer.
    EXPECT_EQ(ParseKestavoCategories(c.reply, &list), c.expected);
    // Stops the test before list[0] is read from an empty list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].DisplayName, "Kept");
  }
}

// Only the first three commas separate fields; the rest of the record is the name.
// "11,21,10002,Sports, outdoor" has a fourth comma, which must stay in "Sports, outdoor".
TEST(KestavoCategoryReply, RecordsEndAtTheirOwnClosers) {
  // The old entry must disappear: an accepted reply replaces the list, so two records give a size
  // of 2 and not 3.
  std::vector<KestavoCategory> list = {{"1", "2", "0", "Old"}};
  ASSERT_EQ(
      ParseKestavoCategories(R"({"TOTAL":"2","DATA1":"10,20,0,Music","DATA2":"11,21,10002,Sports, outdoor"})", &list),
      KestavoCategoryReply::kOk);
  // Guards the indexing below, which reads list[0] and list[1].
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].FirstCode, "10");
  EXPECT_EQ(list[0].SecondCode, "20");
  EXPECT_EQ(list[0].MinViewerLevel, "0");
  EXPECT_EQ(list[0].DisplayName, "Music");
  // The level stays the text of the reply, here with its five digits, and is not turned into a
  // number.
  EXPECT_EQ(list[1].MinViewerLevel, "10002");
  EXPECT_EQ(list[1].DisplayName, "Sports, outdoor");
}

}  // namespace
