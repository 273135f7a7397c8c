// Cancelling: an upload stops promptly in the middle of the file, the server
// never sees a complete form, and the next result call does not hand back the
// reply of an earlier upload.
#include <thread>

#include "sendquay_fixture.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above what a busy machine needs: these limits only catch a hang. What
// "promptly" means is shown by the state reached (the file not sent whole).
constexpr auto kNoHang = 60s;

class SendquayCancelTest : public SendquayTest {};

TEST_F(SendquayCancelTest, CancelMidUploadStopsPromptlyAndStoresNoReply) {
  LoginOk();
  // A finished first upload leaves its reply behind.
  std::string small = MakeFile("first.mp4", 20000);
  Lib().HttpUpload(u"tester", U16(small).c_str());
  GuardedBuffer first_result(SENDQUAY_SHORT_TEXT), first_name(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(first_result.data(), first_name.data());
  ASSERT_EQ(first_result.Text(), u"1");

  const int size = 20 * 1024 * 1024;
  std::string path = MakeFile("big.mp4", size);
  portal_->SetReadPause(20ms);  // about 3 MB/s: the upload takes seconds
  Lib().HttpUpload(u"tester", U16(path).c_str());
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() > 4 * 1024 * 1024; }, kNoHang));

  auto cancelled_at = Clock::now();
  Lib().HttpUploadCancel();
  GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(result.data(), filename.data());
  EXPECT_LT(Lib().HttpSendedSize(), size) << "the result call must not wait for the file";
  EXPECT_LT(Clock::now() - cancelled_at, kNoHang);
  EXPECT_TRUE(result.Untouched()) << "no reply of this upload and none of the earlier one";
  EXPECT_TRUE(filename.Untouched());

  // A chunk already handed to the socket when the cancel came may still count.
  std::this_thread::sleep_for(100ms);
  int stopped_at = Lib().HttpSendedSize();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Lib().HttpSendedSize(), stopped_at) << "nothing is sent after the cancel";
  EXPECT_LT(stopped_at, size);
  EXPECT_EQ(Lib().HttpTotalSize(), size);

  ASSERT_TRUE(WaitUntil([&] { return portal_->CountRequests("/recv") == 2; }, kNoHang));
  auto upload = portal_->Requests().back();
  EXPECT_FALSE(upload.complete);
  EXPECT_EQ(upload.body.find("MULTI-PARTS-FORM-DATA-BOUNDARY--"), std::string::npos);
  std::string log = LogText();
  EXPECT_NE(log.find("] upload cancel\n\r\n"), std::string::npos);
  EXPECT_NE(log.find("] user cancel\r\n"), std::string::npos);

  // The working object is still good for the next upload.
  portal_->SetReadPause(0us);
  Lib().HttpUpload(u"tester", U16(small).c_str());
  GuardedBuffer again(SENDQUAY_SHORT_TEXT), again_name(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(again.data(), again_name.data());
  EXPECT_EQ(again.Text(), u"1");
  EXPECT_EQ(again_name.Text(), u"srv_0001.mp4");
}

TEST_F(SendquayCancelTest, CancelWithoutUploadOnlyLogsAndTheNextUploadRuns) {
  LoginOk();
  Lib().HttpUploadCancel();
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
  GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(result.data(), filename.data());
  EXPECT_TRUE(result.Untouched());
  std::string path = MakeFile("clip.mp4", 9000);
  Lib().HttpUpload(u"tester", U16(path).c_str());
  Lib().HttpUploadRet(result.data(), filename.data());
  EXPECT_EQ(result.Text(), u"1");
  EXPECT_EQ(Lib().HttpSendedSize(), 9000);
}

// Replacing or closing the working object while an upload runs ends the
// sender first (it would otherwise outlive the object it works on).
TEST_F(SendquayCancelTest, LoginAndCloseDuringAnUploadEndTheSenderSafely) {
  LoginOk();
  std::string path = MakeFile("big.mp4", 8 * 1024 * 1024);
  portal_->SetReadPause(20ms);
  // Each upload is cut short: the server never receives the whole file.
  auto ends_incomplete = [&](std::size_t upload) {
    EXPECT_TRUE(WaitUntil([&] { return portal_->CountRequests("/recv") == upload; }, kNoHang));
    for (const auto& request : portal_->Requests())
      if (request.Path() == "/recv") {
        EXPECT_FALSE(request.complete) << "an upload went on to the end of the file";
      }
  };
  Lib().HttpUpload(u"tester", U16(path).c_str());
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() > 0; }, kNoHang));
  auto started = Clock::now();
  LoginOk();
  EXPECT_LT(Clock::now() - started, kNoHang);
  EXPECT_EQ(Lib().HttpSendedSize(), 0) << "a fresh working object";
  ends_incomplete(1);

  Lib().HttpUpload(u"tester", U16(path).c_str());
  ASSERT_TRUE(WaitUntil([] { return Lib().HttpSendedSize() > 0; }, kNoHang));
  started = Clock::now();
  Lib().HttpClose();
  EXPECT_LT(Clock::now() - started, kNoHang);
  EXPECT_EQ(Lib().HttpSendedSize(), 0);
  ends_incomplete(2);
  GuardedBuffer list(SENDQUAY_LIST_TEXT);
  Lib().HttpCat(list.data());
  EXPECT_EQ(list.Text(), u"") << "without a working object the lists are empty";
}

}  // namespace
}  // namespace sendquay_test
