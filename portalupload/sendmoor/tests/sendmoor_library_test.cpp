// Sendmoor.so against the loopback video site: what it sends, what it writes
// into the caller's buffers, and how each fault ends.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portalupload/tests/hostile_replies.h"
#include "sendmoor_fixture.h"

namespace sendmoor_test {
namespace {

using namespace std::chrono_literals;
using sendquay_test::Fault;
using sendquay_test::Route;

TEST_F(SendmoorTest, LoginPostsTheFormOverTlsAndAnswersTheSitesStatus) {
  EXPECT_EQ(Login(), "1");
  auto login = site_->portal().WaitForRequest(kLoginPath, 1s);
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->tls);
  EXPECT_EQ(login->RequestLine(), "POST /yt/login HTTP/1.0");
  EXPECT_EQ(login->body, "id=tester&password=pass+word%261");
  EXPECT_EQ(login->Query(), "");  // the password never travels in the address

  site_->RefuseLogin();
  EXPECT_EQ(Login("tester", "wrong"), "-98");
}

TEST_F(SendmoorTest, CategoriesComeAsTheSiteSentThemWithTheSessionKey) {
  ASSERT_EQ(Login(), "1");
  CharBuffer list(SENDMOOR_LONG_TEXT);
  Lib().HttpCategory(list.data());
  EXPECT_EQ(list.Text(), kCategoryReply);
  auto request = site_->portal().WaitForRequest(kCategoriesPath, 1s);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Query(), std::string("session=") + kSessionKey);
}

TEST_F(SendmoorTest, UploadDeliversTheFileAndTheChosenFields) {
  ASSERT_EQ(Login(), "1");
  std::string path = MakeFile("clip.mp4", 700 * 1024 + 3);
  const std::string title = "海の旅 \"day\"";
  CharBuffer title_buffer(SENDMOOR_SHORT_TEXT, title), description(SENDMOOR_LONG_TEXT, "line one\r\nline two"),
      tags(SENDMOOR_SHORT_TEXT, "sea, boat"), file(SENDMOOR_SHORT_TEXT, path);
  int category = 2, hidden = 1;
  Lib().HttpUpload(title_buffer.data(), description.data(), &category, tags.data(), &hidden, file.data());
  EXPECT_EQ(Lib().HttpTotalSize(), 700 * 1024 + 3);
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() == Lib().HttpTotalSize(); }, 10s));
  EXPECT_EQ(UploadReturn(), "201");
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);

  auto request = site_->portal().WaitForRequest(kUploadPath, 1s);
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->tls);
  EXPECT_TRUE(request->complete);
  ReceivedForm form = ParseForm(request->body);
  EXPECT_TRUE(form.closed);
  EXPECT_EQ(form.fields["session"], kSessionKey);
  EXPECT_EQ(form.fields["title"], title);
  EXPECT_EQ(form.fields["description"], "line one\r\nline two");
  EXPECT_EQ(form.fields["category"], "2");
  EXPECT_EQ(form.fields["tags"], "sea, boat");
  EXPECT_EQ(form.fields["private"], "1");
  EXPECT_EQ(form.file_field, "video");
  EXPECT_EQ(form.file_name, "clip.mp4");  // no folder of the user's disk
  EXPECT_EQ(Sha256(form.file_bytes), Sha256(ReadFile(path)));
}

TEST_F(SendmoorTest, TheResultIsTheSitesHttpStatus) {
  std::string path = MakeFile("clip.mp4", 4096);
  for (int status : {201, 200, 202, 404, 500}) {
    SCOPED_TRACE(status);
    site_->SetUploadStatus(status);
    ASSERT_EQ(Login(), "1");
    StartUpload(path);
    EXPECT_EQ(UploadReturn(), std::to_string(status));
  }
}

// Texts that fill their buffers are cut on a character, never past the end;
// a path that fills its buffer is refused rather than cut into another file.
TEST_F(SendmoorTest, LongTextsStayWithinTheirBuffers) {
  site_->portal().SetRoute(kLoginPath, {200, std::string(600, '7')});
  EXPECT_EQ(Login(), std::string(255, '7'));
  std::string names;
  while (names.size() < 1100) names += "ÉÉ$VARN*";
  site_->portal().SetRoute(kCategoriesPath, {200, names});
  CharBuffer list(SENDMOOR_LONG_TEXT);
  Lib().HttpCategory(list.data());
  EXPECT_TRUE(list.GuardIntact());
  EXPECT_LE(list.Text().size(), 1023u);
  EXPECT_EQ(list.Text(), names.substr(0, list.Text().size()));
  EXPECT_GE(list.Text().size(), 1020u);

  site_->AcceptLogin();
  ASSERT_EQ(Login(), "1");
  // The path's first 255 bytes name a file that exists: only the missing
  // terminator tells that the path was cut.
  std::string cut = folder_ + "/" + std::string(SENDMOOR_SHORT_TEXT - 2 - folder_.size(), 'a');
  MakeFile(cut.substr(folder_.size() + 1), 4096);
  std::vector<char> unterminated(cut.begin(), cut.end());
  unterminated.push_back('b');
  ASSERT_EQ(unterminated.size(), std::size_t{SENDMOOR_SHORT_TEXT});
  CharBuffer title(SENDMOOR_SHORT_TEXT, "t"), description(SENDMOOR_LONG_TEXT), tags(SENDMOOR_SHORT_TEXT);
  int category = 0, hidden = 0;
  Lib().HttpUpload(title.data(), description.data(), &category, tags.data(), &hidden, unterminated.data());
  EXPECT_NE(Lib().HttpConnectStatus(), 0);
  EXPECT_EQ(UploadReturn(), "");
  EXPECT_EQ(site_->portal().CountRequests(kUploadPath), 0u);
}

// Each fault: a clear answer within the time limits, never a hang.
struct FaultCase {
  const char* name;
  std::function<void(SendmoorTest&)> arrange;
  const char* login;      // the login's reply
  bool categories_empty;  // HttpCategory's reply after it
};

TEST_F(SendmoorTest, LoginAndCategoryFaults) {
  const FaultCase cases[] = {
      {"unreachable", [](SendmoorTest& t) { t.site_->portal().Stop(); }, "-99", true},
      {"untrusted certificate",
       [](SendmoorTest& t) {
         t.WriteSettings({{"ca_file", ""}});
       },
       "-99", true},
      {"server error",
       [](SendmoorTest& t) {
         t.site_->portal().SetRoute(kLoginPath, {500, "1"});
       },
       "-99", false},
      {"silent login",
       [](SendmoorTest& t) {
         t.site_->portal().SetRoute(kLoginPath, {200, "1", Fault::kNeverAnswer});
       },
       "-99", false},
      {"login not a number",
       [](SendmoorTest& t) {
         t.site_->portal().SetRoute(kLoginPath, {200, "<html>ok"});
       },
       "<html>ok", false},
      {"categories garbage",
       [](SendmoorTest& t) {
         t.site_->portal().SetRoute(kCategoriesPath, {200, "x", Fault::kGarbage});
       },
       "1", true},
      {"categories cut short",
       [](SendmoorTest& t) {
         t.site_->portal().SetRoute(kCategoriesPath, {200, kCategoryReply, Fault::kCloseMidReply});
       },
       "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange(*this);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Login(), c.login);
    CharBuffer list(SENDMOOR_LONG_TEXT);
    Lib().HttpCategory(list.data());
    EXPECT_EQ(list.Text().empty(), c.categories_empty);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
  }
}

TEST_F(SendmoorTest, UploadFailuresEndWithAStatusOrNoResult) {
  struct UploadFault {
    const char* name;
    Route route;
    bool file_cut;  // the file did not go out whole
  } cases[] = {
      {"reset mid-upload", {201, "", Fault::kResetMidUpload, 256 * 1024}, true},
      {"silent mid-upload", {201, "", Fault::kStallMidUpload, 256 * 1024}, true},
      {"silent after the file", {201, "", Fault::kNeverAnswer}, false},
      {"garbage answer", {201, "", Fault::kGarbage}, false},
  };
  std::string path;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    path = MakeFile("big.mp4", 24 * 1024 * 1024);
    site_->portal().SetKeepBodies(false);
    site_->portal().SetRoute(kUploadPath, c.route);
    ASSERT_EQ(Login(), "1");
    auto start = std::chrono::steady_clock::now();
    StartUpload(path);
    EXPECT_TRUE(WaitUntil([] { return Lib().HttpConnectStatus() != 0; }, 10s));
    EXPECT_EQ(Lib().HttpSendedSize() < Lib().HttpTotalSize(), c.file_cut);
    EXPECT_EQ(UploadReturn(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
  }
}

// A reply whose status line says 201 but that cannot be read whole confirms
// nothing: the file went out whole, yet there is no result and the status
// says so.
TEST_F(SendmoorTest, AReplyThatCannotBeReadWholeIsNoResultWhateverItsStatusLine) {
  for (const auto& c : sendquay_test::BrokenReplies(201, "created")) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    site_->portal().SetRoute(kUploadPath, c.route);
    ASSERT_EQ(Login(), "1");
    StartUpload(MakeFile("clip.mp4", 96 * 1024));
    EXPECT_EQ(UploadReturn(), "");
    EXPECT_EQ(Lib().HttpSendedSize(), Lib().HttpTotalSize());
    EXPECT_NE(Lib().HttpConnectStatus(), 0);
  }
}

// A healthy site that reads slowly says nothing until it has read the bytes
// the connection still holds, and may take a while more to answer: any
// answer within the request time after the last byte is the result, however
// much longer than one receive may wait it comes.
TEST_F(SendmoorTest, ASlowSiteThatAnswersLateStillGivesItsResult) {
  ASSERT_EQ(Login(), "1");  // settings: one receive 1.5 s, one request 4 s
  site_->portal().SetReadPause(20ms);
  site_->portal().SetRoute(kUploadPath, {201, "created", Fault::kLateAnswer, 2500});
  StartUpload(MakeFile("slow.mp4", 2 * 1024 * 1024));
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() == Lib().HttpTotalSize(); }, 10s));
  EXPECT_EQ(UploadReturn(), "201");
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
  auto request = site_->portal().WaitForRequest(kUploadPath, 1s);
  ASSERT_TRUE(request);
  EXPECT_TRUE(ParseForm(request->body).closed);
}

TEST_F(SendmoorTest, UploadsThatCannotStartSayNotConnected) {
  ASSERT_EQ(Login(), "1");
  StartUpload(folder_ + "/missing.mp4");
  EXPECT_NE(Lib().HttpConnectStatus(), 0);
  StartUpload(MakeFile("empty.mp4", 0));
  EXPECT_NE(Lib().HttpConnectStatus(), 0);
  EXPECT_EQ(UploadReturn(), "");
  EXPECT_EQ(site_->portal().CountRequests(kUploadPath), 0u);
}

TEST_F(SendmoorTest, CancelEndsTheUploadWithoutItsClosingDelimiter) {
  ASSERT_EQ(Login(), "1");
  site_->portal().SetReadPause(20ms);
  std::string path = MakeFile("big.mp4", 16 * 1024 * 1024);
  StartUpload(path);
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() > 0; }, 5s));
  auto start = std::chrono::steady_clock::now();
  Lib().HttpUploadCancel();
  EXPECT_EQ(UploadReturn(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  auto request = site_->portal().WaitForRequest(kUploadPath, 5s);
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->complete);
  EXPECT_FALSE(ParseForm(request->body).closed);
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);  // a cancel is no connection failure
  EXPECT_LT(Lib().HttpSendedSize(), Lib().HttpTotalSize());
}

}  // namespace
}  // namespace sendmoor_test
