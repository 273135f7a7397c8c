// Faults of the network and of the portal, one table: each ends with the
// answer the client expects, within a bounded time, never a hang.
#include <cstdio>

#include "portalupload/tests/hostile_replies.h"
#include "portalupload/tests/test_certificate.h"
#include "transfer_fixture.h"

namespace kestavo_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendquay_test::Fault;

// The login answer expected when no usable connection to the portal comes about. Once the portal
// has taken the request but gives no usable reply, an empty text is expected instead.
constexpr const char* kUnreachable = "{\"Return\":-10}";

// One row of the table: arrange spoils a setup that works, and the other members say what login,
// categories and upload must then show.
struct ConnectFault {
  const char* name;
  std::function<void(TransferTest&)> arrange;
  std::string login_reply;
  std::string category_reply;
  bool upload_reaches_portal;
};

// The first four cases fail before any upload request gets to the portal; in the last three the
// portal receives it and fails to answer properly.
TEST_F(TransferTest, LoginCategoriesAndUploadFailCleanlyWhenThePortalCannotBeUsed) {
  const ConnectFault cases[] = {
      {"unreachable",
       [](TransferTest& t) {
         WriteTransferSettings(t.folder_, "https://127.0.0.1:" + std::to_string(sendquay_test::ClosedLoopbackPort()),
                               t.portal_->ca_file());
       },
       kUnreachable, "ERROR", false},
      {"untrusted certificate",
       [](TransferTest& t) {
         std::filesystem::create_directory(t.folder_ + "/other");
         // The settings trust this second certificate, while the portal goes on showing its own,
         // so the TLS handshake has to fail.
         auto other = sendquay_test::MakeTestCertificate(t.folder_ + "/other");
         WriteTransferSettings(t.folder_, PortalAddress(*t.portal_), other.certificate_file);
       },
       kUnreachable, "ERROR", false},
      {"plain http named",
       [](TransferTest& t) {
         // Something does listen on this port, so an upload sent without TLS would show up in the
         // portal's request count.
         WriteTransferSettings(t.folder_, "http://127.0.0.1:" + std::to_string(t.portal_->port()) + "/kestavo",
                               t.portal_->ca_file());
       },
       kUnreachable, "ERROR", false},
      {"no settings",
       [](TransferTest& t) { ::setenv("VISTREL_TRANSFER_SETTINGS", (t.folder_ + "/no.ini").c_str(), 1); }, kUnreachable,
       "ERROR", false},
      {"portal silent on every request",
       [](TransferTest& t) {
         // The short time limits that WriteTransferSettings put in the file are what ends these
         // waits.
         for (const char* path : {kLoginPath, kCategoryPath, kUploadPath})
           t.portal_->SetRoute(path, {200, "{}", Fault::kNeverAnswer});
       },
       "", "ERROR", true},
      {"server error",
       [](TransferTest& t) {
         for (const char* path : {kLoginPath, kCategoryPath, kUploadPath})
           t.portal_->SetRoute(path, {500, LoginReply(0)});
       },
       "", "ERROR", true},
      {"reply cut short",
       [](TransferTest& t) {
         for (const char* path : {kLoginPath, kCategoryPath, kUploadPath})
           t.portal_->SetRoute(path, {200, LoginReply(0), Fault::kCloseMidReply});
       },
       "", "ERROR", true},
  };
  std::string path = MakeFile("kestavo-upload.mp4", 200000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Routes and settings are put back first because the previous case left them spoiled. The
    // login below makes a new working object, which reads the settings just written.
    UseKestavoRoutes(*portal_);
    WriteTransferSettings(folder_, PortalAddress(*portal_), portal_->ca_file());
    c.arrange(*this);
    auto start = Clock::now();
    EXPECT_EQ(Login("tester", "secret"), c.login_reply);
    EXPECT_EQ(Categories("tester"), c.category_reply);
    KestavoUploadRecord record = Record(path);
    // The portal serves all the cases, so its earlier upload requests have to be kept out of the
    // comparison.
    std::size_t before = portal_->CountRequests(kUploadPath);
    Lib().HttpFileUpload(&record);
    ASSERT_TRUE(WaitForEnd(20s));
    EXPECT_NE(Lib().HttpConnectStatus(), 0);
    // An upload that never got going may leave the total at 0; the bound is then 1, so the sent
    // size must be 0 as well.
    EXPECT_LT(Lib().HttpSendedSize(), Lib().HttpTotalSize() > 0 ? Lib().HttpTotalSize() : 1);
    EXPECT_LT(Clock::now() - start, 20s);
    EXPECT_EQ(portal_->CountRequests(kUploadPath) > before, c.upload_reaches_portal);
  }
}

// Every reply that says 200 but cannot be read whole leaves the upload
// unconfirmed: the count stays short of the total and the status says so.
TEST_F(TransferTest, AnUploadReplyThatCannotBeReadWholeConfirmsNothing) {
  std::string path = MakeFile("kestavo-upload.mp4", 96 * 1024);
  Login("tester", "secret");
  for (const auto& c : sendquay_test::BrokenReplies(200, UploadConfirmed())) {
    SCOPED_TRACE(c.name);
    portal_->SetRoute(kUploadPath, c.route);
    KestavoUploadRecord record = Record(path);
    Lib().HttpFileUpload(&record);
    ASSERT_TRUE(WaitForEnd(20s));
    EXPECT_NE(Lib().HttpConnectStatus(), 0);
    // The count is expected to stop exactly one short, since the last unit stands for the portal's
    // confirmation. A client comparing the two sizes therefore never sees a finished upload here.
    EXPECT_EQ(Lib().HttpSendedSize(), Lib().HttpTotalSize() - 1);
  }
}

// Chunks are joined when their framing is sound; a reply whose framing is
// not is no reply, whatever the text inside it looks like.
TEST_F(TransferTest, ChunkedLoginRepliesAreJoinedOrRefusedWhole) {
  const std::string reply = LoginReply(0);
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are written in hexadecimal: the 84-byte login reply gives 54, and its half, 42
  // bytes, gives 2A.
  auto hex = [](std::size_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%zX", n);
    return std::string(text);
  };
  const std::size_t half = reply.size() / 2;
  // An empty passed_on means the reply must be refused. In the case with the larger size, 58 hex
  // claims 88 bytes for a text of 84, so the chunk swallows the line end, the 0 and a carriage
  // return, and no proper line end follows it.
  const struct {
    const char* name;
    std::string raw;
    std::string passed_on;
  } cases[] = {
      {"two chunks, an extension and a trailer",
       head + hex(half) + ";note=1\r\n" + reply.substr(0, half) + "\r\n" + hex(reply.size() - half) + "\r\n" +
           reply.substr(half) + "\r\n0\r\nX-Trailer: y\r\n\r\n",
       reply},
      {"garbage for a size", head + "zz\r\n" + reply + "\r\n0\r\n\r\n", ""},
      {"a size larger than the chunk", head + hex(reply.size() + 4) + "\r\n" + reply + "\r\n0\r\n\r\n", ""},
      {"no line end after the data", head + hex(half) + "\r\n" + reply + "\r\n0\r\n\r\n", ""},
      {"no last chunk", head + hex(reply.size()) + "\r\n" + reply + "\r\n", ""},
      {"another transfer coding",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + hex(reply.size()) + "\r\n" + reply +
           "\r\n0\r\n\r\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal_->SetRoute(kLoginPath, {200, c.raw, Fault::kRawThenClose});
    EXPECT_EQ(Login("tester", "secret"), c.passed_on);
  }
}

TEST_F(TransferTest, PortalThatStopsReadingMidUploadEndsItWithinTheSendTimeLimit) {
  portal_->SetRoute(kUploadPath, {200, UploadConfirmed(), Fault::kStallMidUpload, 1024 * 1024});
  // The file is far larger than the 1 MiB set for the stall, so that the connection's buffers fill
  // up and a send has to block.
  std::string path = MakeFile("kestavo-upload.mp4", 48 * 1024 * 1024);
  Login("tester", "secret");
  KestavoUploadRecord record = Record(path);
  auto start = Clock::now();
  Lib().HttpFileUpload(&record);
  // Waits for the status alone, because only a reported failure may end this upload.
  ASSERT_TRUE(sendquay_test::WaitUntil([] { return Lib().HttpConnectStatus() != 0; }, 30s));
  EXPECT_LT(Clock::now() - start, 15s);  // one send's limit (1.5 s) after the buffers filled
  EXPECT_LT(Lib().HttpSendedSize(), Lib().HttpTotalSize());
}

// A portal that reads slowly and confirms seconds after the last byte (one
// receive's limit is 1.5 s, one request's 5 s) has confirmed the upload.
TEST_F(TransferTest, ASlowPortalThatConfirmsLateHasTheUpload) {
  portal_->SetReadPause(20ms);
  // The answer comes 2500 ms late, longer than one receive may take (1500 ms), so a single receive
  // running out of time must not fail the upload.
  portal_->SetRoute(kUploadPath, {200, UploadConfirmed(), Fault::kLateAnswer, 2500});
  std::string path = MakeFile("kestavo-upload.mp4", 2 * 1024 * 1024);
  Login("tester", "secret");
  KestavoUploadRecord record = Record(path);
  Lib().HttpFileUpload(&record);
  ASSERT_TRUE(WaitForEnd(15s));
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
  EXPECT_EQ(Lib().HttpSendedSize(), Lib().HttpTotalSize());
}

TEST_F(TransferTest, CancelEndsTheUploadWithoutItsClosingDelimiter) {
  // The pause slows the portal down so that the 16 MiB are still on their way when the cancel
  // comes.
  portal_->SetReadPause(20ms);
  std::string path = MakeFile("kestavo-upload.mp4", 16 * 1024 * 1024);
  Login("tester", "secret");
  KestavoUploadRecord record = Record(path);
  Lib().HttpFileUpload(&record);
  // Some bytes must have been counted first, or the cancel could come before the upload has begun.
  ASSERT_TRUE(sendquay_test::WaitUntil([] { return Lib().HttpSendedSize() > 0; }, 10s));
  auto start = Clock::now();
  Lib().HttpUploadCancle();
  auto request = portal_->WaitForRequest(kUploadPath, 10s);
  ASSERT_TRUE(request);
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_FALSE(request->complete);
  // With a closing delimiter, the portal could take the shortened file for a whole one.
  EXPECT_EQ(request->body.find("BOUNDARY--"), std::string::npos);
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);  // a cancel is no connection failure
  EXPECT_LT(Lib().HttpSendedSize(), Lib().HttpTotalSize());

  // The library is usable afterwards.
  portal_->SetReadPause(0us);
  // No login comes in between: the cancel leaves the same working object current, and that object
  // must be able to start another upload.
  Lib().HttpFileUpload(&record);
  ASSERT_TRUE(WaitForEnd(30s));
  EXPECT_EQ(Lib().HttpConnectStatus(), 0);
  EXPECT_EQ(Lib().HttpSendedSize(), Lib().HttpTotalSize());
}

}  // namespace
}  // namespace kestavo_test
