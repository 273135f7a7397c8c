// The whole conversation with the portal through the loaded library: login,
// folder and category lists, the upload target, a 20 MB multipart upload on
// the sender thread, the stored result and the description post.
#include <filesystem>
#include <thread>

#include "sendquay_fixture.h"
#include "upload_expectations.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;

// These tests follow the conversation, not its time limits: each wait may
// take up to 30 s (a no-hang bound), since on a loaded machine the loopback
// portal's reader can be held past the fixture's 1.5 s in the middle of a
// 20 MB upload.
class SendquayFlowTest : public SendquayTest {
 protected:
  // The base set-up comes first because WriteSettings points the file at the portal, which has to
  // exist by then. The override replaces only the receive limit; the other defaults stay.
  void SetUp() override {
    SendquayTest::SetUp();
    WriteSettings({{"network.receive_timeout_ms", "30000"}});
  }
};

// One session in the order a caller would run it. The steps depend on each other: the counters
// must still be zero after the login, the upload result is polled only once every byte is counted
// as sent, and the counters are read again after the result to show that fetching it does not
// reset them.
TEST_F(SendquayFlowTest, LoginListsUploadResultAndPostReachThePortalAsWritten) {
  LoginOk();
  auto login = portal_->WaitForRequest("/ZlLoginRequest/ZlLoginRequest.asp", 1s);
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->tls);
  // The password's space goes out as + and its & as %26, so it cannot start a new query parameter.
  EXPECT_EQ(login->RequestLine(),
            "GET /ZlLoginRequest/ZlLoginRequest.asp?userid=tester&passwd=pass+word%261&from=varnoth HTTP/1.0");
  EXPECT_EQ(login->HeaderLines(), ExpectedRequestHeaders(0, false));

  EXPECT_EQ(Lib().HttpTotalSize(), 0);
  EXPECT_EQ(Lib().HttpSendedSize(), 0);
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);

  // These buffers live to the end of the test, where one loop checks every guard after all the
  // library's calls have been made.
  GuardedBuffer folders(SENDQUAY_LIST_TEXT), categories(SENDQUAY_LIST_TEXT);
  Lib().HttpFolder(u"tester", folders.data());
  EXPECT_EQ(U8(folders.Text()), kFolderList);
  auto folder_request = portal_->WaitForRequest("/common/movie/getMyQBBSInfo.asp", 1s);
  ASSERT_TRUE(folder_request);
  EXPECT_EQ(folder_request->Query(), "userid=tester&objid=QCOM03&type=Varnoth");
  EXPECT_EQ(folder_request->HeaderLines(), ExpectedRequestHeaders(0, false));
  Lib().HttpCat(categories.data());
  EXPECT_EQ(U8(categories.Text()), kCategoryList);

  const std::size_t size = 20 * 1024 * 1024;
  std::string path = MakeFile("holiday.mp4", size);
  portal_->SetReadPause(300us);  // long enough to watch the counters move
  Lib().HttpUpload(u"tester", U16(path).c_str());
  // The total is read straight after HttpUpload returns, with no wait, so it must already be set
  // by then. It counts the file's bytes alone, 20971520 here, and not the multipart text around
  // them.
  EXPECT_EQ(Lib().HttpTotalSize(), static_cast<int>(size));
  std::vector<int> seen;
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    int sent = Lib().HttpSendedSize();
    // Only changes are kept, so repeated readings between two sends add nothing, and more than
    // three entries means that the count really moved several times.
    if (seen.empty() || seen.back() != sent) seen.push_back(sent);
    ASSERT_EQ(Lib().HttpConnectStatus(), 0);
    // Normally the loop ends here. If the deadline passes first, the last reading is short of the
    // file size and the check on seen.back() fails instead of the test hanging.
    if (sent >= Lib().HttpTotalSize()) break;
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), static_cast<int>(size));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 3u) << "the sent count should be seen growing";

  // The portal's answer follows the last byte sent; a caller polls for it.
  GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
  deadline = std::chrono::steady_clock::now() + 60s;
  // An untouched result buffer means that the call had no answer to give, so it is asked again
  // every 10 ms. The loop body runs at least once, whatever the deadline.
  do {
    Lib().HttpUploadRet(result.data(), filename.data());
    if (!result.Untouched()) break;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(result.Text(), u"1");
  EXPECT_EQ(filename.Text(), u"srv_0001.mp4");
  EXPECT_EQ(Lib().HttpSendedSize(), static_cast<int>(size));
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);

  auto upload = portal_->WaitForRequest("/recv", 1s);
  ASSERT_TRUE(upload);
  EXPECT_EQ(portal_->CountRequests("/Q/uploadSMovieProgressId.asp"), 1u);
  EXPECT_EQ(upload->RequestLine(), "POST /recv?progressid=P42&type=x HTTP/1.0");
  std::string expected_body = ExpectedMultipartBody("tester", "holiday.mp4", "video/mp4", ReadFile(path));
  // The declared length covers the whole multipart body, so it is larger than the file size the
  // counters report.
  EXPECT_EQ(upload->HeaderLines(), ExpectedUploadHeaders(expected_body.size()));
  EXPECT_TRUE(upload->complete);
  EXPECT_EQ(upload->body.size(), expected_body.size());
  // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both 20 MB bodies on a
  // mismatch.
  EXPECT_TRUE(upload->body == expected_body) << "the file must arrive byte-identical";

  UploadInfoFields record{};
  // The order is the record's field order and also the order of the form below: index 0 becomes
  // Filename, 5 Content, 10 caSessionKey and 12 playTime.
  const char* values[SENDQUAY_FIELD_COUNT] = {"srv_0001.mp4", "A&B=C+D é", "101", "11", "sea, sun", "Our trip",
                                              "YYYN", "Y", "Y", "N", "SESSIONKEY42", "tester", "42"};
  // copy writes no terminator. The zeroed record supplies it, and the limit of one unit less than
  // the field keeps the last unit zero.
  for (int i = 0; i < SENDQUAY_FIELD_COUNT; ++i) U16(values[i]).copy(record.field[i], SENDQUAY_FIELD_TEXT - 1);
  GuardedBuffer post_result(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadInfo(&record, post_result.data());
  EXPECT_EQ(post_result.Text(), u"1");
  auto post = portal_->WaitForRequest("/Service/Movie/QsMovieVarnothWrite.asp", 1s);
  ASSERT_TRUE(post);
  // In the subject, &, = and + become %26, %3D and %2B, the space becomes +, and é goes out as its
  // two UTF-8 bytes, %C3%A9.
  std::string expected_post =
      "Filename=srv_0001.mp4&Subject=A%26B%3DC%2BD+%C3%A9&TargetObjSeq=101&Cat=11&tagKeywords=sea%2C+sun"
      "&Content=Our+trip&ReadAuth=YYYN&PumYN=Y&outerLink=Y&adultViewYN=N&caSessionKey=SESSIONKEY42&id=tester"
      "&playTime=42";
  EXPECT_EQ(post->RequestLine(), "POST /Service/Movie/QsMovieVarnothWrite.asp HTTP/1.0");
  EXPECT_EQ(post->body, expected_post);
  EXPECT_EQ(post->HeaderLines(), ExpectedRequestHeaders(expected_post.size(), true));
  for (auto* b : {&folders, &categories, &result, &filename, &post_result}) EXPECT_TRUE(b->GuardIntact());
}

// Sizes around the chunk size: the declared length always equals what is sent.
TEST_F(SendquayFlowTest, SmallFilesGoUpWholeWithTheirDeclaredLength) {
  LoginOk();
  // Size 0 matters too: an empty file still sends the form around it and gets a result, with both
  // counters at 0.
  for (std::size_t size : {0u, 1u, 4096u, 10000u}) {
    SCOPED_TRACE(size);
    std::string path = MakeFile("part" + std::to_string(size) + ".bin", size);
    // The portal keeps the requests of earlier passes, so arrival is judged by the count rising by
    // one, not by its value.
    std::size_t before = portal_->CountRequests("/recv");
    Lib().HttpUpload(u"tester", U16(path).c_str());
    GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadRet(result.data(), filename.data());
    EXPECT_EQ(result.Text(), u"1");
    EXPECT_EQ(Lib().HttpSendedSize(), static_cast<int>(size));
    EXPECT_EQ(Lib().HttpTotalSize(), static_cast<int>(size));
    ASSERT_TRUE(WaitUntil([&] { return portal_->CountRequests("/recv") == before + 1; }, 60s));
    // The upload is the last request of each pass, so the newest entry is the one to compare.
    auto upload = portal_->Requests().back();
    std::string expected = ExpectedMultipartBody("tester", "part" + std::to_string(size) + ".bin",
                                                 "application/octet-stream", ReadFile(path));
    EXPECT_EQ(upload.declared_length, expected.size());
    EXPECT_TRUE(upload.body == expected);
  }
  std::string log = LogText();
  // The message itself ends in a line feed and the log adds CR LF after each entry, hence the
  // three characters in a row.
  EXPECT_NE(log.find("] finished \n\r\n"), std::string::npos);
}

// The form header carries only the base name, escaped so that it cannot end
// the quoted value or the header line; the type comes from the extension.
TEST_F(SendquayFlowTest, FileNameHeaderCarriesTheEscapedBaseNameAndItsType) {
  LoginOk();
  // name is the file on disk, header_name what the form must show. CLIP.MP4 shows that the
  // extension is matched without regard to case, and an unknown or absent extension falls back to
  // application/octet-stream.
  struct Case {
    std::string name, header_name, type;
  } cases[] = {
      {"CLIP.MP4", "CLIP.MP4", "video/mp4"},
      {"noextension", "noextension", "application/octet-stream"},
      {"movie.xyz", "movie.xyz", "application/octet-stream"},
      {"여름 영상.wmv", "여름 영상.wmv", "video/x-ms-wmv"},
      {"we\"ird\r\nX-Injected: 1.mp4", "we%22ird%0D%0AX-Injected: 1.mp4", "video/mp4"},
  };
  // The files sit one folder down, so a directory part left in the header would break the body
  // comparison.
  std::filesystem::create_directory(folder_ + "/sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeFile("sub/" + c.name, 100);
    std::size_t before = portal_->CountRequests("/recv");
    Lib().HttpUpload(u"tester", U16(path).c_str());
    GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadRet(result.data(), filename.data());
    ASSERT_TRUE(WaitUntil([&] { return portal_->CountRequests("/recv") == before + 1; }, 60s));
    EXPECT_TRUE(portal_->Requests().back().body ==
                ExpectedMultipartBody("tester", c.header_name, c.type, ReadFile(path)));
  }
}

TEST_F(SendquayFlowTest, PostFieldOfFullLengthIsSentWholeWithoutItsTerminator) {
  LoginOk();
  UploadInfoFields record{};
  std::u16string longest(SENDQUAY_FIELD_TEXT - 1, u'a');
  longest.copy(record.field[5], longest.size());
  // Index 1023 is the field's last unit. Reading it as text would put a Z after the 1023 letters.
  record.field[5][SENDQUAY_FIELD_TEXT - 1] = u'Z';  // no terminator: the field still ends at 1023 units
  GuardedBuffer result(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadInfo(&record, result.data());
  auto post = portal_->WaitForRequest("/Service/Movie/QsMovieVarnothWrite.asp", 1s);
  ASSERT_TRUE(post);
  // Including the next field's name in the search catches both a shortened value and a stray Z.
  EXPECT_NE(post->body.find("&Content=" + std::string(1023, 'a') + "&ReadAuth="), std::string::npos);
}

TEST_F(SendquayFlowTest, SecondUploadStartsFromZeroAndFailedResultLeavesFileNameAlone) {
  LoginOk();
  std::string path = MakeFile("one.mp4", 50000);
  Lib().HttpUpload(u"tester", U16(path).c_str());
  GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(result.data(), filename.data());
  ASSERT_EQ(result.Text(), u"1");

  // The new reply carries a file name along with the code 0, so the untouched buffer below shows
  // that the name is withheld and not merely absent.
  portal_->SetRoute("/recv", {200, replies::UploadResult("0", "never.mp4")});
  std::string second = MakeFile("two.mp4", 30000);
  Lib().HttpUpload(u"tester", U16(second).c_str());
  EXPECT_EQ(Lib().HttpTotalSize(), 30000);
  GuardedBuffer result2(SENDQUAY_SHORT_TEXT), filename2(SENDQUAY_SHORT_TEXT);
  Lib().HttpUploadRet(result2.data(), filename2.data());
  EXPECT_EQ(result2.Text(), u"0");
  EXPECT_TRUE(filename2.Untouched());
  // A count carried over from the first file would read 80000.
  EXPECT_EQ(Lib().HttpSendedSize(), 30000) << "the count starts again from 0";
  // A refused result is an answer from the portal, not a connection failure, so the status stays
  // 0.
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
}

}  // namespace
}  // namespace sendquay_test

namespace sendquay_test {
namespace {

// Every out-parameter gets at most its size less one unit and a terminator,
// however long the portal's texts are.
TEST_F(SendquayFlowTest, LongTextsAreCutToTheCallersBuffers) {
  std::string folders = "<r>";
  // The first entry alone takes 27 units in the caller's list, so 200 of them pass 5000, far more
  // than the buffer holds.
  for (int i = 0; i < 200; ++i)
    folders += "<f><fldDisplayNm><![CDATA[Folder number " + std::to_string(i) +
               "|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA[" + std::to_string(i) +
               "|rnqns|]]></fldDisplayVal></f>";
  portal_->SetRoute("/common/movie/getMyQBBSInfo.asp", {200, folders + "</r>"});
  portal_->SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, replies::Login("0", std::string(600, 'k'))});

  GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  Lib().HttpLogin(u"tester", u"pw", code.data(), value.data());
  // 600 letters are cut to 255, leaving the last of the 256 units for the terminator.
  EXPECT_EQ(value.Text(), std::u16string(255, u'k'));
  EXPECT_TRUE(value.GuardIntact());

  GuardedBuffer list(SENDQUAY_LIST_TEXT);
  Lib().HttpFolder(u"tester", list.data());
  EXPECT_EQ(list.Text().size(), 1023u);
  // The opening entries must be intact, which shows that the cut falls at the end of the list.
  EXPECT_EQ(list.Text().substr(0, 30), u"$VARN*Folder number 0*OTH#0$VA");
  EXPECT_TRUE(list.GuardIntact());
}

}  // namespace
}  // namespace sendquay_test
