// Whole uploads through the first portal's client against the loopback
// portal: the bytes and the description post the portal received, the second
// upload of a run without a login, and a cancel in the middle.
#include <optional>

#include "clips/clip_movie.h"
#include "clips/general_manager.h"
#include "upload/define_save.h"
#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

using sendquay_test::Route;
namespace replies = sendquay_test::replies;

// Upper bound for one followed upload; when it runs out FollowUpload returns -2, so a stalled
// upload fails its assertion instead of hanging the run.
constexpr auto kUploadLimit = std::chrono::seconds(60);

// Expects silence from the site choice: Tell and Ask each record a failure without stopping the
// test, and Ask then answers false, which stands for Cancel.
class AlwaysOk : public UploadQuestions {
 public:
  void Tell(int message) override { ADD_FAILURE() << "unexpected message " << message; }
  bool Ask(int message) override {
    ADD_FAILURE() << "unexpected question " << message;
    return false;
  }
};

TEST_F(ZelvanoPortalTest, WholeUploadArrivesExactlyAndThePostCarriesTheChoices) {
  // 3146245 bytes, no multiple of 1024, so the last piece is a partial one and a lost or padded
  // tail changes the hash.
  const std::string path = MakeFile("zelvano-upload.mp4", 3 * 1024 * 1024 + 517);
  CZelvanoUpload& client = Client();
  ASSERT_EQ(client.Login("tester", "pw"), 0);
  client.UploadFilePath = path;
  // The texts mix non-ASCII characters with &, =, + and %, which have a meaning of their own in a
  // form body; one left unescaped would split or alter a decoded field.
  client.Title = "夏の旅 & more";
  client.Content = "説明: a=b+c 100%";
  client.Tags = "旅行 海";
  // The indexes are positions in lists while the post carries codes: folder 1 is expected as 102,
  // group 1 with category 0 as 21, and scope 2 as YYYN.
  client.FolderIndex = 1;
  client.CategoryGroupIndex = 1;
  client.CategoryIndex = 0;
  client.ScopeIndex = 2;
  client.ScrapAllowed = 0;
  client.OuterLinkAllowed = 1;
  client.AdultOnly = 1;

  ASSERT_EQ(client.StartUpload(), 1);
  ASSERT_EQ(FollowUpload(client, kUploadLimit), CZelvanoUpload::kProgressComplete);
  ASSERT_EQ(client.FinishUpload(), CZelvanoUpload::kFinishOk);

  auto upload = portal_->WaitForRequest(kUploadPath, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  // Comparing digests keeps a mismatch readable; comparing the strings themselves would print
  // megabytes of file bytes.
  EXPECT_EQ(Sha256Hex(FilePart(upload->body)), Sha256Hex(ReadFile(path)));
  EXPECT_NE(upload->body.find("name=\"id\"\r\n\r\ntester\r\n"), std::string::npos);
  EXPECT_NE(upload->body.find("filename=\"zelvano-upload.mp4\""), std::string::npos);

  auto post = portal_->WaitForRequest(kPostPath, std::chrono::seconds(5));
  ASSERT_TRUE(post);
  // The whole map is compared, so an extra or missing key fails as well as a wrong value. The play
  // time is cut to whole seconds: 61999 / 1000 gives 61.
  const std::map<std::string, std::string> expected = {
      {"Filename", "srv_0001.mp4"},  {"Subject", "夏の旅 & more"}, {"TargetObjSeq", "102"},
      {"Cat", "21"},                 {"tagKeywords", "旅行 海"},    {"Content", "説明: a=b+c 100%"},
      {"ReadAuth", "YYYN"},          {"PumYN", "N"},                {"outerLink", "Y"},
      {"adultViewYN", "Y"},          {"caSessionKey", "SESSIONKEY42"}, {"id", "tester"},
      {"playTime", std::to_string(kPlayTimeMs / 1000)}};
  EXPECT_EQ(DecodeForm(post->body), expected);
  EXPECT_EQ(portal_->CountRequests(kPostPath), 1u);
}

TEST_F(ZelvanoPortalTest, SecondUploadOfTheRunSkipsTheLogin) {
  CClipGeneralManager clips;
  auto* movie = new CClipMovie;
  // Gives the movie a length that the choice must accept without a message, since questions fails
  // the test on any.
  movie->m_tmOut = 60000;
  clips.m_Premier.m_arrClips[0].push_back(movie);
  AlwaysOk questions;
  CDefineSave holder(Setup());
  EXPECT_EQ(holder.ChooseSite(UploadSite::kZelvano, clips, questions), SitePage::kLogin);

  ASSERT_EQ(holder.LoginZelvano("tester", "pw"), 0);
  holder.Zelvano().SkipLogin = 1;  // ID SAVE ticked
  // Round 0 uses the login made above; round 1 chooses the site again and must reach the
  // information page without another login.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      EXPECT_EQ(holder.ChooseSite(UploadSite::kZelvano, clips, questions), SitePage::kInformation);
    }
    // Path and title differ per round, so values left over from round 0 would show in the second
    // post.
    holder.SetZelvanoUploadFilePath(MakeFile("round" + std::to_string(round) + ".mp4", 200000 + round));
    holder.SetZelvanoTitle("round " + std::to_string(round));
    ASSERT_EQ(holder.Zelvano().StartUpload(), 1);
    ASSERT_EQ(FollowUpload(holder.Zelvano(), kUploadLimit), CZelvanoUpload::kProgressComplete);
    ASSERT_EQ(holder.Zelvano().FinishUpload(), CZelvanoUpload::kFinishOk);
  }
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 1u);
  EXPECT_EQ(portal_->CountRequests(kUploadPath), 2u);
  EXPECT_EQ(portal_->CountRequests(kPostPath), 2u);
  auto posts = portal_->Requests();
  std::vector<std::string> subjects;
  for (const auto& r : posts)
    if (r.Path() == kPostPath) subjects.push_back(DecodeForm(r.body)["Subject"]);
  // The order matters too: each post must carry the title set for its own round.
  EXPECT_EQ(subjects, (std::vector<std::string>{"round 0", "round 1"}));

  // Without ID SAVE every choice opens the login page again.
  holder.Zelvano().SkipLogin = 0;
  EXPECT_EQ(holder.ChooseSite(UploadSite::kZelvano, clips, questions), SitePage::kLogin);
}

// Runs three uploads on one client and one login: one that finishes, one cancelled under way and
// one that finishes after it. The post count goes 1, 1, 2 across them.
TEST_F(ZelvanoPortalTest, CancelMidUploadEndsTheUploadAndPostsNothing) {
  CZelvanoUpload& client = Client();
  ASSERT_EQ(client.Login("tester", "pw"), 0);
  // A finished upload first: its result must not answer for the cancelled one.
  client.UploadFilePath = MakeFile("first.mp4", 100000);
  ASSERT_EQ(client.StartUpload(), 1);
  ASSERT_EQ(FollowUpload(client, kUploadLimit), CZelvanoUpload::kProgressComplete);
  ASSERT_EQ(client.FinishUpload(), CZelvanoUpload::kFinishOk);

  // A slow reader, so the cancel finds the upload under way.
  portal_->SetReadPause(std::chrono::milliseconds(5));
  // The checks on the long upload read only its sizes, so its 64 MB body need not be kept.
  portal_->SetKeepBodies(false);
  client.UploadFilePath = MakeFile("long.mp4", 64 * 1024 * 1024);
  ASSERT_EQ(client.StartUpload(), 1);
  const auto end = std::chrono::steady_clock::now() + kUploadLimit;
  int progress = 0;
  // Waits for a progress of at least 100, proof that bytes are moving. The two assertions after it
  // tell an upload that never got going from one that finished before the cancel.
  while ((progress = client.GetUploadProgress()) < 100 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(progress, 100);
  ASSERT_LT(progress, CZelvanoUpload::kProgressComplete);
  const auto cancelled_at = std::chrono::steady_clock::now();
  client.CancelUpload();

  // The portal sees the upload end short of its declared length.
  const auto upload_ended = [&] {
    // The finished upload is the first entry and the cancelled one the second, so there is no
    // answer until the portal has recorded both.
    std::vector<sendquay_test::RecordedRequest> uploads;
    for (const auto& r : portal_->Requests())
      if (r.Path() == kUploadPath) uploads.push_back(r);
    return uploads.size() == 2 ? std::optional(uploads[1]) : std::nullopt;
  };
  std::optional<sendquay_test::RecordedRequest> upload;
  // The portal records the end in its own time, so this polls for up to 10 seconds; an end that
  // takes 5 seconds or more is still found, but fails the time check below.
  while (!(upload = upload_ended()) && std::chrono::steady_clock::now() < cancelled_at + std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(upload);
  EXPECT_FALSE(upload->complete);
  EXPECT_LT(upload->body_size, upload->declared_length);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(5));
  EXPECT_LT(client.GetUploadProgress(), CZelvanoUpload::kProgressComplete);
  // The first upload ended with kFinishOk, so this shows that its result was dropped when the
  // second one started. The single post counted next is the first upload's.
  EXPECT_EQ(client.FinishUpload(), CZelvanoUpload::kFinishNoResult);
  EXPECT_EQ(portal_->CountRequests(kPostPath), 1u);

  // The next upload starts again from nothing and completes.
  portal_->SetReadPause(std::chrono::microseconds(0));
  client.UploadFilePath = MakeFile("short.mp4", 100000);
  ASSERT_EQ(client.StartUpload(), 1);
  EXPECT_EQ(FollowUpload(client, kUploadLimit), CZelvanoUpload::kProgressComplete);
  EXPECT_EQ(client.FinishUpload(), CZelvanoUpload::kFinishOk);
  // One post each for the first and the last upload, none for the cancelled one.
  EXPECT_EQ(portal_->CountRequests(kPostPath), 2u);
}

}  // namespace
}  // namespace zelvano_test
