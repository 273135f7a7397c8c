// The first portal's client logging in against the loopback portal: refusals,
// the cached login and the lists as the portal sent them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

using sendquay_test::Route;
namespace replies = sendquay_test::replies;

// Both checks come before the library is loaded, so an empty field costs neither a load nor a
// request. The unbound library and the empty request list show this.
TEST_F(ZelvanoPortalTest, EmptyIdOrPasswordNeverReachesTheLibrary) {
  EXPECT_EQ(Client().Login("", "secret"), CZelvanoUpload::kLoginEmptyId);
  EXPECT_EQ(Client().Login("tester", ""), CZelvanoUpload::kLoginEmptyPassword);
  EXPECT_FALSE(Client().IsLibraryBound());
  EXPECT_TRUE(portal_->Requests().empty());
}

TEST_F(ZelvanoPortalTest, RefusedLoginGivesThePortalsCodeThenTheRightOneLoadsTheLists) {
  // The portal's code travels as text, "1500", and comes back from Login as the number 1500.
  portal_->SetRoute(kLoginPath, {200, replies::Login("1500", "")});
  EXPECT_EQ(Client().Login("tester", "wrong"), 1500);
  EXPECT_TRUE(Client().LoginId.empty());
  EXPECT_TRUE(Client().IsLibraryBound());
  // The lists are asked for only after an accepted login, so a refusal causes no folder request.
  EXPECT_EQ(portal_->CountRequests(kFolderPath), 0u);

  portal_->SetRoute(kLoginPath, {200, replies::Login("0", "SESSIONKEY42")});
  // The same client goes on after the refusal: nothing of the failed attempt, neither the id nor
  // the password, stands in the way of the right one.
  ASSERT_EQ(Client().Login("tester", "right"), CZelvanoUpload::kLoginOk);
  EXPECT_EQ(Client().LoginId, "tester");
  EXPECT_EQ(Client().FolderNames, (std::vector<std::string>{"My videos", "Trips"}));
  EXPECT_EQ(Client().FolderValues, (std::vector<std::string>{"101", "102"}));
  ASSERT_EQ(Client().CategoryGroups.size(), 2u);
  EXPECT_EQ(Client().CategoryGroups[0].Name, "Life");
  EXPECT_EQ(Client().CategoryGroups[0].ItemNames, (std::vector<std::string>{"Family", "Pets"}));
  EXPECT_EQ(Client().CategoryGroups[1].ItemValues, (std::vector<std::string>{"21"}));
  // The folder request names the user who logged in.
  auto folders = portal_->WaitForRequest(kFolderPath, std::chrono::seconds(1));
  // Stops the test here if no request came within the second, as the next line looks into it.
  ASSERT_TRUE(folders);
  EXPECT_NE(folders->Query().find("userid=tester"), std::string::npos);
}

// Numeric codes pass through as they are, negative ones included, so a caller can tell the
// portal's own refusals apart. Text that is no number becomes kLoginFailed.
TEST_F(ZelvanoPortalTest, PortalLoginCodesComeBackUnchanged) {
  struct Case {
    std::string code;
    int result;
  } cases[] = {{"1200", 1200}, {"1300", 1300}, {"1400", 1400}, {"-7", -7},
               // Not a number, or no code at all: the library gave no usable answer.
               {"OK", CZelvanoUpload::kLoginFailed}};
  for (const auto& c : cases) {
    portal_->SetRoute(kLoginPath, {200, replies::Login(c.code, "")});
    // The password differs in each row, "pw-1200", "pw-1300" and so on, so no row can be answered
    // from an earlier login.
    EXPECT_EQ(Client().Login("tester", "pw-" + c.code), c.result) << c.code;
  }
  // Accepted, but without a session key.
  portal_->SetRoute(kLoginPath, {200, replies::Login("0", "")});
  // The code 0 alone is not enough: without a key the login counts as failed even though the
  // portal accepted it.
  EXPECT_EQ(Client().Login("tester", "pw"), CZelvanoUpload::kLoginFailed);
}

// The second call with the same pair returns 0 without a request, so the count stays at 1. A
// changed password does not match the remembered pair and raises it to 2.
TEST_F(ZelvanoPortalTest, SameLoginTwiceAsksThePortalOnce) {
  ASSERT_EQ(Client().Login("tester", "pass word&1"), 0);
  ASSERT_EQ(Client().Login("tester", "pass word&1"), 0);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 1u);
  // Another password is a real login.
  ASSERT_EQ(Client().Login("tester", "pass word&2"), 0);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 2u);
}

// A login counts as remembered only when its lists have loaded too. Otherwise a failed switch from
// one user to another could leave the first user's cached success standing over the second user's
// id.
TEST_F(ZelvanoPortalTest, LoginWhoseListsFailIsNotRememberedAndLeavesNoStaleIdentity) {
  ASSERT_EQ(Client().Login("alice", "pw-a"), 0);
  // Bob's login is accepted but his folder list is missing: a failure.
  portal_->SetRoute(kFolderPath, {200, "<r></r>"});
  EXPECT_EQ(Client().Login("bob", "pw-b"), CZelvanoUpload::kLoginFailed);
  // The id changes as soon as the portal accepts the login, before the lists are read. The folder
  // names of the earlier user are cleared as well, so the two users' data never mix.
  EXPECT_EQ(Client().LoginId, "bob");
  EXPECT_TRUE(Client().FolderNames.empty());
  // Alice again: the portal is asked, so the id, key and lists are hers.
  portal_->UseDefaultRoutes();
  ASSERT_EQ(Client().Login("alice", "pw-a"), 0);
  // Three requests are Alice, Bob and Alice again. A count of 2 would mean that her second login
  // came from the cache while the client still held Bob's id.
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 3u);
  EXPECT_EQ(Client().LoginId, "alice");
  EXPECT_EQ(Client().FolderNames.size(), 2u);
}

TEST_F(ZelvanoPortalTest, ListsArriveAsThePortalSentThemJapaneseIncluded) {
  // Every folder name and value here ends in "|rnqns|", and the expected lists below do not have
  // it: the ending is taken off on the way, while the Japanese text and the space in "家族 2026"
  // stay.
  portal_->SetRoute(kFolderPath, {200,
                                  "<r><f><fldDisplayNm><![CDATA[旅行の動画|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA["
                                  "701|rnqns|]]></fldDisplayVal></f><f><fldDisplayNm><![CDATA[家族 2026|rnqns|]]>"
                                  "</fldDisplayNm><fldDisplayVal><![CDATA[702|rnqns|]]></fldDisplayVal></f></r>"});
  // The category texts carry no such ending. The second group and its only item share one name,
  // which must not merge them or lose the item.
  portal_->SetRoute(kCategoryPath,
                    {200,
                     "<r><g><LcatDisplayNm><![CDATA[音楽]]></LcatDisplayNm><c><catDisplayNm><![CDATA[ジャズ]]>"
                     "</catDisplayNm><catDisplayVal>31</catDisplayVal></c><c><catDisplayNm><![CDATA[演歌]]>"
                     "</catDisplayNm><catDisplayVal>32</catDisplayVal></c></g><g><LcatDisplayNm><![CDATA[성인]]>"
                     "</LcatDisplayNm><c><catDisplayNm><![CDATA[성인]]></catDisplayNm><catDisplayVal>99"
                     "</catDisplayVal></c></g></r>"});
  ASSERT_EQ(Client().Login("tester", "pw"), 0);
  EXPECT_EQ(Client().FolderNames, (std::vector<std::string>{"旅行の動画", "家族 2026"}));
  EXPECT_EQ(Client().FolderValues, (std::vector<std::string>{"701", "702"}));
  ASSERT_EQ(Client().CategoryGroups.size(), 2u);
  EXPECT_EQ(Client().CategoryGroups[0].Name, "音楽");
  EXPECT_EQ(Client().CategoryGroups[0].ItemNames, (std::vector<std::string>{"ジャズ", "演歌"}));
  EXPECT_EQ(Client().CategoryGroups[0].ItemValues, (std::vector<std::string>{"31", "32"}));
  EXPECT_EQ(Client().CategoryGroups[1].Name, "성인");
  // Counts the item that has the same name as its group.
  EXPECT_EQ(Client().CategoryGroups[1].ItemCount, 1);
}

}  // namespace
}  // namespace zelvano_test
