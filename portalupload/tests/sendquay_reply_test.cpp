// Replies as servers send them, slow or compressed: no call is held past the
// request's deadline by a server that trickles its reply, and gzip and
// deflate bodies (which the requests offer to take) reach the caller decoded.
#include "sendquay_fixture.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLogin = "/ZlLoginRequest/ZlLoginRequest.asp";
constexpr auto kFolders = "/common/movie/getMyQBBSInfo.asp";
constexpr auto kCategories = "/common/movie/getMovieCategoryInfo.asp";
constexpr auto kPost = "/Service/Movie/QsMovieVarnothWrite.asp";

class SendquayReplyTest : public SendquayTest {
 public:
  std::u16string LoginCode() {
    GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
    Lib().HttpLogin(u"tester", u"secret", code.data(), value.data());
    return code.Text();
  }
  std::u16string Folders() {
    GuardedBuffer list(SENDQUAY_LIST_TEXT);
    Lib().HttpFolder(u"tester", list.data());
    return list.Text();
  }
  std::u16string Categories() {
    GuardedBuffer list(SENDQUAY_LIST_TEXT);
    Lib().HttpCat(list.data());
    return list.Text();
  }
  std::u16string PostResult() {
    UploadInfoFields record{};
    GuardedBuffer result(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadInfo(&record, result.data());
    return result.Text();
  }
  std::u16string UploadResult() {
    Lib().HttpUpload(u"tester", U16(MakeFile("clip.mp4", 50000)).c_str());
    GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadRet(result.data(), filename.data());
    return result.Text();
  }
};

struct Call {
  const char* name;
  const char* path;
  std::string body;
  std::u16string (SendquayReplyTest::*act)();
  std::u16string answer;  // with the whole reply
};

std::vector<Call> Calls() {
  return {
      {"login", kLogin, replies::Login("0", "SESSIONKEY42"), &SendquayReplyTest::LoginCode, u"0"},
      {"folders", kFolders, replies::Folders(), &SendquayReplyTest::Folders, U16(kFolderList)},
      {"categories", kCategories, replies::Categories(), &SendquayReplyTest::Categories, U16(kCategoryList)},
      {"description post", kPost, replies::PostResult("1"), &SendquayReplyTest::PostResult, u"1"},
      {"upload result", "/recv", replies::UploadResult("1", "srv.mp4"), &SendquayReplyTest::UploadResult, u"1"},
  };
}

// One byte every 400 ms is well within the 5 s allowed for each receive, and
// the whole reply would take a minute or more; the request may take 1 s.
TEST_F(SendquayReplyTest, NoCallOutlivesItsRequestDeadlineWhateverTheServerTrickles) {
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.name);
    portal_ = std::make_unique<TestPortal>(folder_);
    portal_->UseDefaultRoutes();
    WriteSettings({{"network.receive_timeout_ms", "5000"}, {"network.request_timeout_ms", "1000"}});
    if (std::string(call.path) != kLogin) LoginOk();
    portal_->SetRoute(call.path, {200, call.body, Fault::kDrip, 400});
    auto started = Clock::now();
    std::u16string answer = (this->*call.act)();
    auto took = Clock::now() - started;
    EXPECT_NE(answer, call.answer) << "the trickled reply was waited for";
    EXPECT_LT(took, 30s) << "held past the deadline";
    Lib().HttpClose();
  }
}

// The upload's reply has one request's time from the file's last byte. A
// server that trickles it (the whole would take most of a minute) is given
// up on at that deadline: the sender ends within a second or two, and the
// result call then answers at once, with no result.
TEST_F(SendquayReplyTest, TheUploadReplyIsGivenUpOnAtTheRequestDeadline) {
  WriteSettings({{"network.receive_timeout_ms", "5000"}, {"network.request_timeout_ms", "1000"}});
  LoginOk();
  portal_->SetRoute("/recv", {200, replies::UploadResult("1", "srv.mp4"), Fault::kDrip, 300});
  Lib().HttpUpload(u"tester", U16(MakeFile("clip.mp4", 50000)).c_str());
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() >= Lib().HttpTotalSize(); }, 20s));
  ASSERT_TRUE(WaitUntil([this] { return LogText().find("server reply missing or refused") != std::string::npos; }, 5s))
      << "the trickled reply is still being waited for";
  GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
  const auto asked = Clock::now();
  Lib().HttpUploadRet(result.data(), filename.data());
  EXPECT_LT(Clock::now() - asked, 1s);
  EXPECT_TRUE(result.Untouched());
}

TEST_F(SendquayReplyTest, CompressedRepliesReachTheCallerDecoded) {
  struct Coding {
    const char* name;
    Encoding encoding;
    bool decoded;
  } codings[] = {
      {"gzip", Encoding::kGzip, true},
      {"gzip in two members", Encoding::kGzipTwoMembers, true},
      {"deflate", Encoding::kDeflate, true},
      {"raw deflate", Encoding::kRawDeflate, true},
      {"damaged gzip", Encoding::kDamagedGzip, false},
      {"truncated gzip", Encoding::kTruncatedGzip, false},
      {"an encoding not offered", Encoding::kBrotliLabel, false},
  };
  auto answer_with = [&](const Call& call, Route route) {
    portal_->UseDefaultRoutes();
    if (std::string(call.path) != kLogin) LoginOk();
    portal_->SetRoute(call.path, route);
    std::u16string answer = (this->*call.act)();
    Lib().HttpClose();
    return answer;
  };
  for (const Call& call : Calls()) {
    // What the caller gets when the server fails outright.
    const std::u16string failed = answer_with(call, {200, call.body, Fault::kServerError});
    ASSERT_NE(failed, call.answer) << call.name;
    for (const Coding& coding : codings) {
      SCOPED_TRACE(std::string(coding.name) + ", " + call.name);
      std::u16string answer = answer_with(call, {200, call.body, Fault::kNone, 0, coding.encoding});
      EXPECT_EQ(answer, coding.decoded ? call.answer : failed);
    }
  }
}

}  // namespace
}  // namespace sendquay_test
