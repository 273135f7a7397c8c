// The library against a working loopback portal: what it sends, what it hands
// back, and an upload whose bytes and fields the portal received exactly.
#include "transfer_fixture.h"

namespace kestavo_test {
namespace {

using namespace std::chrono_literals;

TEST_F(TransferTest, LoginPostsTheCredentialsOverTlsAndPassesTheReplyOn) {
  // The space, '&' and '=' have meaning in a form body. Unless the library encodes them, this
  // password would be cut at the '&' and the rest read as another field.
  EXPECT_EQ(Login("tester@k", "pass word&=1"), LoginReply(0));
  auto request = portal_->WaitForRequest(kLoginPath, 1s);
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->tls);
  EXPECT_EQ(request->RequestLine(), std::string("POST ") + kLoginPath + " HTTP/1.0");
  EXPECT_EQ(request->Query(), "");  // never in the address
  auto fields = ParseUrlEncoded(request->body);
  EXPECT_EQ(fields["id"], "tester@k");
  EXPECT_EQ(fields["password"], "pass word&=1");
}

TEST_F(TransferTest, RefusedLoginComesBackAsThePortalSaidIt) {
  // The route is replaced before the login. The library does not interpret the code: -2 has to
  // reach the caller in the portal's own words.
  portal_->SetRoute(kLoginPath, {200, LoginReply(-2)});
  EXPECT_EQ(Login("tester", "wrong"), LoginReply(-2));
}

TEST_F(TransferTest, CategoriesAskForTheUserAndComeBackVerbatim) {
  Login("tester", "secret");
  EXPECT_EQ(Categories("tester"), DefaultCategories());
  auto request = portal_->WaitForRequest(kCategoryPath, 1s);
  ASSERT_TRUE(request);
  EXPECT_EQ(ParseUrlEncoded(request->body)["id"], "tester");
}

TEST_F(TransferTest, RepliesLongerThanTheBufferAreCutAtACharacterWithinIt) {
  // 1022 ASCII bytes and then a three-byte character: the cut leaves it out.
  std::string reply = LoginReply(0) + std::string(1022 - LoginReply(0).size(), 'x') + "한글";
  // The reply buffer holds 1024 bytes, so at most 1023 of text and a terminator. After 1022 ASCII
  // bytes one byte is left, too little for the three-byte character, and a plain cut at 1023 would
  // leave a broken lead byte.
  portal_->SetRoute(kLoginPath, {200, reply});
  std::string got = Login("tester", "secret");  // the guard zone is checked inside
  EXPECT_EQ(got, reply.substr(0, 1022));
}

TEST_F(TransferTest, UploadSendsTheFileAndTheRecordAndEndsWhenThePortalConfirms) {
  // The odd 17 bytes make the size 3145745, which no power-of-two chunk divides, so the last piece
  // read is a short one.
  const std::size_t size = 3 * 1024 * 1024 + 17;
  std::string path = MakeFile("kestavo-upload.mp4", size);
  Login("tester", "secret");
  KestavoUploadRecord record = Record(path);
  ASSERT_EQ(Lib().HttpFileUpload(&record), 1);
  // Read before WaitForEnd, so the total has to be set by the call itself and not later by the
  // sender thread.
  EXPECT_EQ(Lib().HttpTotalSize(), static_cast<int>(size));  // known when the call returns
  ASSERT_TRUE(WaitForEnd(30s));
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
  EXPECT_EQ(Lib().HttpSendedSize(), static_cast<int>(size));

  auto request = portal_->WaitForRequest(kUploadPath, 1s);
  ASSERT_TRUE(request && request->complete && request->tls);
  ReceivedForm form = ParseForm(request->body);
  ASSERT_TRUE(form.well_formed);
  // Comparing digests keeps a failure message short where comparing the contents would print
  // megabytes.
  EXPECT_EQ(sendquay_test::Sha256Hex(form.values["file"]),
            sendquay_test::Sha256Hex(sendquay_test::ReadWholeFile(path)));
  EXPECT_EQ(form.file_name, "kestavo-upload.mp4");
  // Thirteen of the record's fourteen fields are listed. The quotes around the server name and the
  // '*' in the size must arrive as they stand.
  const std::map<std::string, std::string> expected = {{"seed", "SEED-91"},
                                                       {"vod_server", "\"vod7.kestavo.test\""},
                                                       {"title", "제목 Title"},
                                                       {"description", "설명 & more"},
                                                       {"category_first", "10"},
                                                       {"category_second", "20"},
                                                       {"bitrate", "1872"},
                                                       {"size", "448*336"},
                                                       {"play_time", "61000"},
                                                       {"viewer_level", "10002"},
                                                       {"scrap", "1"},
                                                       {"adult", "n"},
                                                       {"file_name", "kestavo-upload.mp4"}};
  // A field the portal did not receive reads as an empty string here. No expected value is empty,
  // so a missing field fails too, under its name.
  for (const auto& [name, value] : expected) EXPECT_EQ(form.values[name], value) << name;
  EXPECT_EQ(form.values.count("file_path"), 0u);  // the user's folders stay at home
}

TEST_F(TransferTest, SentCountStaysShortOfTheTotalUntilThePortalConfirms) {
  // Every byte goes out, then the portal answers without confirming.
  Login("tester", "secret");
  // A code other than 0, a broken object, text that is no JSON, and an empty body. The HTTP status
  // is 200 each time, so only the body can cause the refusal.
  for (std::string reply : {"{\"Return\":-1}", "{\"Return\":", "OK", ""}) {
    SCOPED_TRACE(reply);
    portal_->SetRoute(kUploadPath, {200, reply});
    std::string path = MakeFile("short.mp4", 100000);
    KestavoUploadRecord record = Record(path);
    Lib().HttpFileUpload(&record);
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(Lib().HttpConnectStatus(), TRANSFER_STATUS_REFUSED);
    // With 100000 bytes sent and no confirmation, the count stops at 99999.
    EXPECT_LT(Lib().HttpSendedSize(), Lib().HttpTotalSize());
    ASSERT_TRUE(portal_->WaitForRequest(kUploadPath, 1s)->complete);
  }
}

TEST_F(TransferTest, EmptyOrMissingFileEndsTheUploadAtOnceWithoutSendingIt) {
  Login("tester", "secret");
  // StartUpload itself turns away only the empty regular file. The missing file and the folder get
  // past that check and fail in the upload object, yet the caller must see the same status for all
  // three.
  for (std::string path : {MakeFile("empty.mp4", 0), folder_ + "/missing.mp4", folder_}) {
    SCOPED_TRACE(path);
    KestavoUploadRecord record = Record(path);
    Lib().HttpFileUpload(&record);
    // There is no wait before this, so the failure must already be known when HttpFileUpload
    // returns.
    EXPECT_EQ(Lib().HttpConnectStatus(), TRANSFER_STATUS_FILE);
    EXPECT_EQ(Lib().HttpSendedSize(), 0);
  }
  EXPECT_EQ(portal_->CountRequests(kUploadPath), 0u);
}

}  // namespace
}  // namespace kestavo_test
