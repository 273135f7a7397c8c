// Faults of the network and of the user's file, one table: each ends with the
// failure result the caller expects, within a bounded time, with no crash,
// endless wait or death by SIGPIPE (left at its default for these tests).
#include <signal.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "net/winsock.h"
#include "sendquay_fixture.h"
#include "test_files.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Helpers that drive the library through its exported calls and hand back what it wrote, so that a
// table row can state a fault and its expected result in one line. They are public because the row
// functions are not members of the class.
class SendquayFaultTest : public SendquayTest {
 public:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_DFL);
    // The base set-up makes the folder, portal and settings and loads the library, so it has to
    // run before any helper is used.
    SendquayTest::SetUp();
  }

  // Logs in and returns the code the library wrote.
  std::u16string LoginCode() {
    GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
    Lib().HttpLogin(u"tester", u"secret", code.data(), value.data());
    EXPECT_TRUE(code.GuardIntact());
    return code.Text();
  }

  // Needs a login first. A failed request shows up as an empty list, since no separate status is
  // read here.
  std::u16string FolderList() {
    GuardedBuffer list(SENDQUAY_LIST_TEXT);
    Lib().HttpFolder(u"tester", list.data());
    return list.Text();
  }

  // The state after an upload. A status of 0 alone does not mean success: it also stands when the
  // whole file went out but the reply was unusable, so result_written has to be looked at with it.
  struct UploadOutcome {
    int status;
    int sent;
    int total;
    bool result_written;
  };
  // HttpUpload leaves the sending to run on, so this polls until an error status appears or the
  // sent count reaches the total. Only then is the result asked for. The minute is a ceiling for a
  // stuck sender; the checks afterwards decide the outcome.
  UploadOutcome RunUpload(const std::string& path) {
    Lib().HttpUpload(u"tester", U16(path).c_str());
    WaitUntil([] { return Lib().HttpConnectStatus() != 0 || Lib().HttpSendedSize() >= Lib().HttpTotalSize(); },
              60s);
    GuardedBuffer result(SENDQUAY_SHORT_TEXT), filename(SENDQUAY_SHORT_TEXT);
    Lib().HttpUploadRet(result.data(), filename.data());
    // Status and counts are read after HttpUploadRet, so they include anything that call changed.
    // Whether a result arrived is judged by the buffer having been touched, which tells "nothing
    // written" from an empty text.
    return {Lib().HttpConnectStatus(), Lib().HttpSendedSize(), Lib().HttpTotalSize(), !result.Untouched()};
  }

  // Set afresh for each row before its arrange step, which may point it at a file that does not
  // exist.
  std::string upload_file_;
};

// One row of the table. The arrange step runs after the default routes and settings are in place
// and changes just what the fault needs; the second function then makes the calls and checks the
// result.
struct FaultCase {
  const char* name;
  std::function<void(SendquayFaultTest&, TestPortal&)> arrange;
  std::function<void(SendquayFaultTest&)> act_and_check;
};

constexpr auto kFolders = "/common/movie/getMyQBBSInfo.asp";
constexpr auto kLogin = "/ZlLoginRequest/ZlLoginRequest.asp";

// The small functions below build the rows. They return lambdas that run later, in the loop, so
// they capture their arguments by copy. The portal comes in as a parameter because each row gets a
// new one.
TEST_F(SendquayFaultTest, EveryFaultEndsInTheFailureResultWithinItsTimeLimit) {
  const std::size_t kFileSize = 8 * 1024 * 1024;
  auto expect_login = [](std::u16string code) {
    return [code](SendquayFaultTest& t) { EXPECT_EQ(t.LoginCode(), code); };
  };
  // The login has to succeed first, so that an empty list can only come from the fault in the
  // folder request.
  auto expect_empty_folders = [](SendquayFaultTest& t) {
    t.LoginOk();
    EXPECT_EQ(t.FolderList(), u"");
  };
  // Takes a test instead of a number because a reset in mid-upload can surface as different error
  // codes, while the other faults have one exact status.
  auto expect_upload_status = [kFileSize](std::function<bool(int)> status_ok) {
    return [=](SendquayFaultTest& t) {
      t.LoginOk();
      auto outcome = t.RunUpload(t.upload_file_);
      EXPECT_TRUE(status_ok(outcome.status)) << "status " << outcome.status;
      EXPECT_FALSE(outcome.result_written);
      EXPECT_LE(outcome.sent, static_cast<int>(kFileSize));
    };
  };
  auto is = [](int expected) { return [expected](int s) { return s == expected; }; };
  auto nonzero = [](int s) { return s != 0; };
  auto set_route = [](const char* path, Route route) {
    return [path, route](SendquayFaultTest&, TestPortal& p) { p.SetRoute(path, route); };
  };
  auto upload_reply_fault = [](Fault fault) {
    return [fault](SendquayFaultTest&, TestPortal& p) {
      p.SetRoute("/recv", {200, replies::UploadResult("1", "srv.mp4"), fault});
    };
  };
  auto upload_target = [](std::string url) {
    return [url](SendquayFaultTest&, TestPortal& p) {
      p.SetRoute("/Q/uploadSMovieProgressId.asp",
                 {200, "<r><uploadInfo><url><![CDATA[" + url +
                           "]]></url><uploadProgressId>P1</uploadProgressId></uploadInfo></r>"});
    };
  };

  // The expected values follow how far the call got. A login gives "-1" when no trusted connection
  // was made and an empty code when the portal was reached but sent no usable reply. An upload
  // gives -1 when it is refused before connecting, WSAENOTCONN when the connection fails, and 0
  // when the file was sent but its reply was no good.
  const FaultCase cases[] = {
      {"login refused",
       [](SendquayFaultTest& t, TestPortal& p) {
         t.WriteSettings({{"portal.login", "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort())}});
       },
       expect_login(u"-1")},
      // A failed lookup must not fall back to 0.0.0.0, which reaches this
      // machine's own services: the portal must see no request at all.
      {"login host does not resolve",
       [](SendquayFaultTest& t, TestPortal& p) {
         // The port is the real one of the running portal. If a failed lookup fell back to this
         // machine, the request would arrive there and the count below would show it.
         t.WriteSettings({{"portal.login", "https://portal.invalid:" + std::to_string(p.tls_port())}});
       },
       [](SendquayFaultTest& t) {
         EXPECT_EQ(t.LoginCode(), u"-1");
         EXPECT_EQ(t.portal_->CountRequests(kLogin), 0u);
       }},
      {"login certificate not trusted",
       [](SendquayFaultTest& t, TestPortal& p) {
         t.WriteSettings({{"network.ca_file", ""}});
       },
       expect_login(u"-1")},
      {"login reply never comes", set_route(kLogin, {200, replies::Login("0", "K"), Fault::kNeverAnswer}),
       expect_login(u"")},
      {"login status 500", set_route(kLogin, {200, replies::Login("0", "K"), Fault::kServerError}), expect_login(u"")},
      {"login closes mid-reply", set_route(kLogin, {200, replies::Login("0", "K"), Fault::kCloseMidReply}),
       expect_login(u"")},
      {"folders refused",
       [](SendquayFaultTest& t, TestPortal& p) {
         t.WriteSettings({{"portal.movie", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort())}});
       },
       expect_empty_folders},
      {"folders host does not resolve",
       [](SendquayFaultTest& t, TestPortal& p) {
         t.WriteSettings({{"portal.movie", "http://portal.invalid/"}});
       },
       expect_empty_folders},
      {"folders close mid-reply", set_route(kFolders, {200, replies::Folders(), Fault::kCloseMidReply}),
       expect_empty_folders},
      {"folders reply never comes", set_route(kFolders, {200, replies::Folders(), Fault::kNeverAnswer}),
       expect_empty_folders},
      {"folders reply is not HTTP", set_route(kFolders, {200, replies::Folders(), Fault::kGarbage}),
       expect_empty_folders},
      {"folders reply is malformed", set_route(kFolders, {200, "<r><fldDisplayNm>unterminated"}), expect_empty_folders},
      {"folders reply oversized", set_route(kFolders, {200, replies::Folders(), Fault::kOversize}),
       expect_empty_folders},
      {"folders status 500", set_route(kFolders, {200, replies::Folders(), Fault::kServerError}), expect_empty_folders},
      {"upload address refused",
       [&upload_target](SendquayFaultTest& t, TestPortal& p) {
         // The port is picked once and used in both the settings and the target reply. The host
         // has to be listed, or the upload would be refused with -1 before any connection and the
         // row would not test a refused one.
         const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
         t.WriteSettings({{"portal.upload_hosts", closed}});
         upload_target("http://" + closed + "/recv")(t, p);
       },
       expect_upload_status(is(vs::net::WSAENOTCONN))},
      {"upload host does not resolve",
       [&upload_target](SendquayFaultTest& t, TestPortal& p) {
         // Listed for the same reason: the host check must pass so that the name lookup is what
         // fails.
         t.WriteSettings({{"portal.upload_hosts", "upload.invalid"}});
         upload_target("http://upload.invalid/recv")(t, p);
       },
       expect_upload_status(is(vs::net::WSAENOTCONN))},
      {"upload address not http", upload_target("ftp://127.0.0.1/recv"), expect_upload_status(is(-1))},
      {"server resets mid-upload",
       set_route("/recv", {200, replies::UploadResult("1", "srv.mp4"), Fault::kResetMidUpload, 1024 * 1024}),
       expect_upload_status(nonzero)},
      {"upload reply never comes", upload_reply_fault(Fault::kNeverAnswer), expect_upload_status(is(0))},
      {"upload reply closes midway", upload_reply_fault(Fault::kCloseMidReply), expect_upload_status(is(0))},
      {"upload reply is not HTTP", upload_reply_fault(Fault::kGarbage), expect_upload_status(is(0))},
      {"upload reply oversized", upload_reply_fault(Fault::kOversize), expect_upload_status(is(0))},
      {"upload status 500", upload_reply_fault(Fault::kServerError), expect_upload_status(is(0))},
      {"file cannot be read", [](SendquayFaultTest& t, TestPortal&) { t.upload_file_ = t.folder_ + "/missing.mp4"; },
       expect_upload_status(is(-1))},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh portal, settings and working object for every case.
    portal_ = std::make_unique<TestPortal>(folder_);
    // The order matters: WriteSettings reads the ports of the new portal, and the arrange step
    // comes last so that its routes and settings replace the defaults.
    portal_->UseDefaultRoutes();
    WriteSettings();
    upload_file_ = MakeFile("upload.mp4", kFileSize);
    c.arrange(*this, *portal_);
    // Timed from here so that making the 8 MiB file does not count against the bound.
    auto started = Clock::now();
    c.act_and_check(*this);
    // The library's limits are 2 s to connect and 1.5 s per receive; this
    // bound, far above them, only catches a wait that never ends.
    EXPECT_LT(Clock::now() - started, 60s);
    // Ends a sender that may still be running before the next round replaces its portal, and lets
    // the next row start without this one's login.
    Lib().HttpClose();
  }
}

// The target reply comes in the clear, so whoever can change it chooses the
// upload's address: the file and the user's id go only to a host and port
// that the settings name for the portal, and nothing reaches any other.
TEST_F(SendquayFaultTest, UploadGoesOnlyToAHostTheSettingsNameForThePortal) {
  // The second portal gets a folder of its own, so the files of the two cannot collide.
  std::filesystem::create_directory(folder_ + "/elsewhere");
  TestPortal elsewhere(folder_ + "/elsewhere");
  elsewhere.UseDefaultRoutes();
  const std::string elsewhere_host = "127.0.0.1:" + std::to_string(elsewhere.port());
  struct Case {
    const char* name;
    std::string address;       // what the target reply names
    std::string upload_hosts;  // the settings' list
    bool delivered;
  } cases[] = {
      {"another port of this machine", "http://" + elsewhere_host + "/recv", "", false},
      {"another name for this machine", "http://localhost:" + std::to_string(portal_->port()) + "/recv", "", false},
      {"a listed host on another port", "http://" + elsewhere_host + "/recv", "127.0.0.1:1", false},
      {"a listed upload host", "http://" + elsewhere_host + "/recv", "upload.invalid, " + elsewhere_host, true},
      {"the portal's own host", "http://127.0.0.1:" + std::to_string(portal_->port()) + "/recv", "", true},
  };
  const std::string path = MakeFile("upload.mp4", 300 * 1024);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both portals live through the whole loop and their counts keep growing, so each round
    // compares against the count at its start.
    const std::size_t here_before = portal_->CountRequests("/recv");
    const std::size_t elsewhere_before = elsewhere.CountRequests("/recv");
    WriteSettings({{"portal.upload_hosts", c.upload_hosts}});
    portal_->SetRoute("/Q/uploadSMovieProgressId.asp",
                      {200, "<r><uploadInfo><url><![CDATA[" + c.address +
                                "]]></url><uploadProgressId>P1</uploadProgressId></uploadInfo></r>"});
    LoginOk();
    auto outcome = RunUpload(path);
    // Requests at either portal are added up, so a refused upload that went to the wrong one would
    // still be noticed.
    const std::size_t reached =
        portal_->CountRequests("/recv") - here_before + elsewhere.CountRequests("/recv") - elsewhere_before;
    EXPECT_EQ(reached, c.delivered ? 1u : 0u);
    EXPECT_EQ(outcome.result_written, c.delivered);
    EXPECT_EQ(outcome.status, c.delivered ? 0 : -1);  // refused before any connection
    // A delivered file must be sent in full, and a refused one must not have lost a single byte to
    // the network.
    EXPECT_EQ(outcome.sent, c.delivered ? outcome.total : 0);
    EXPECT_EQ(LogText().find("is not one of the portal's hosts") != std::string::npos, !c.delivered);
    Lib().HttpClose();
    // The log is searched for the refusal message in each round. Left in place, a message from an
    // earlier round would make the delivered rows fail.
    std::filesystem::remove(log_path_);
  }
}

}  // namespace
}  // namespace sendquay_test
