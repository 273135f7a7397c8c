// Faults on the first portal's road, each ending in its failure result within
// its time limit, never a hang: the portal unreachable or untrusted, replies
// not of the expected form, a portal silent in the middle of the upload, post
// results that are not a success, and an upload library missing or lacking an
// export.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "portalupload/tests/test_certificate.h"
#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

using sendquay_test::Fault;
using sendquay_test::Route;
namespace replies = sendquay_test::replies;

// A loopback port nothing listens on.
int ClosedPort() {
  // The zeroed address leaves the port at 0, so bind lets the system pick a free one and
  // getsockname reads it back. The socket never listens and is closed before the port is used, so
  // a connection to it is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Adds to the portal fixture a table row and the walk through login, upload and finish that stops
// at the step where the row's failure should show.
class ZelvanoFaultTest : public ZelvanoPortalTest {
 public:
  // Where the row's failure shows: the login's result, the progress of the
  // upload, or the result of FinishUpload after a complete upload.
  enum class Step { kLogin, kProgress, kFinish };
  struct Case {
    const char* what;
    // Runs after the default routes and settings are back and before the client logs in, so a row
    // states only what differs from a working portal.
    std::function<void(ZelvanoFaultTest&)> prepare;
    Step step;
    int expected;
    // Bounds the polling of the upload and also the whole row, login included.
    std::chrono::seconds limit;
  };

  // Returns the result of the row's step. A failure at an earlier step comes back moved by 100000,
  // 200000 or 300000, so it cannot pass for the expected value: a login refused with 1500 gives
  // 101500, and an upload that never ends, -2 from FollowUpload, gives 299998.
  int Run(const Case& c) {
    auto& client = Client();
    if (c.step == Step::kLogin) return client.Login("tester", "pw");
    if (int login = client.Login("tester", "pw"); login != 0) return 100000 + login;
    // Progress rows need an upload still running when the portal goes silent or resets, hence 64
    // MiB. The finish rows need it to complete, so 300000 bytes will do.
    client.UploadFilePath = MakeFile("fault.mp4", c.step == Step::kProgress ? 64 * 1024 * 1024 : 300000);
    if (client.StartUpload() != 1) return 200000;
    const int progress = FollowUpload(client, c.limit);
    if (c.step == Step::kProgress) return progress;
    if (progress != CZelvanoUpload::kProgressComplete) return 300000 + progress;
    return client.FinishUpload();
  }

  // The folder lies inside the test's own, so TearDown removes it with the rest.
  std::string LibraryFolder(const char* name) {
    const std::string folder = folder_ + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
  }
};

TEST_F(ZelvanoFaultTest, EveryFaultEndsInItsFailureWithinItsLimit) {
  // Makes a prepare step that replaces one route. The path and the route are captured by value
  // because the step runs later in the loop, when this lambda's parameters are gone.
  auto route = [](const char* path, Route r) { return [path, r](ZelvanoFaultTest& t) { t.portal_->SetRoute(path, r); }; };
  const Case cases[] = {
      {"login service unreachable",
       [](ZelvanoFaultTest& t) { t.WriteSettings({{"portal.login", "https://127.0.0.1:" + std::to_string(ClosedPort())}}); },
       Step::kLogin, -1, std::chrono::seconds(10)},
      {"login certificate from an authority not trusted",
       [](ZelvanoFaultTest& t) {
         // The settings name this second certificate as the trusted one while the portal keeps its
         // own, so the client cannot verify the portal. A folder of its own keeps the two sets of
         // files apart.
         std::filesystem::create_directories(t.folder_ + "/other");
         t.WriteSettings({{"network.ca_file", sendquay_test::MakeTestCertificate(t.folder_ + "/other").certificate_file}});
       },
       Step::kLogin, -1, std::chrono::seconds(10)},
      {"login reply not of the expected form", route(kLoginPath, {200, "<html>maintenance</html>"}), Step::kLogin,
       CZelvanoUpload::kLoginFailed, std::chrono::seconds(10)},
      {"login reply not HTTP", route(kLoginPath, {200, replies::Login("0", "K"), Fault::kGarbage}), Step::kLogin,
       CZelvanoUpload::kLoginFailed, std::chrono::seconds(10)},
      {"folder list not of the expected form", route(kFolderPath, {200, "<r>no folders</r>"}), Step::kLogin,
       CZelvanoUpload::kLoginFailed, std::chrono::seconds(10)},
      {"category list never comes", route(kCategoryPath, {200, replies::Categories(), Fault::kNeverAnswer}),
       Step::kLogin, CZelvanoUpload::kLoginFailed, std::chrono::seconds(15)},
      {"portal silent in the middle of the upload",
       [](ZelvanoFaultTest& t) { t.portal_->SetReadPause(std::chrono::seconds(6)); }, Step::kProgress,
       CZelvanoUpload::kProgressConnectionLost, std::chrono::seconds(20)},
      {"portal resets the upload", route(kUploadPath, {200, "", Fault::kResetMidUpload, 100000}), Step::kProgress,
       CZelvanoUpload::kProgressConnectionLost, std::chrono::seconds(20)},
      {"portal silent after the file", route(kUploadPath, {200, replies::UploadResult("1", "s.mp4"), Fault::kNeverAnswer}),
       Step::kFinish, CZelvanoUpload::kFinishNoResult, std::chrono::seconds(20)},
      {"upload result 0", route(kUploadPath, {200, replies::UploadResult("0", "s.mp4")}), Step::kFinish,
       CZelvanoUpload::kFinishNoResult, std::chrono::seconds(20)},
      {"upload without a file name", route(kUploadPath, {200, replies::UploadResult("1", "")}), Step::kFinish,
       CZelvanoUpload::kFinishNoFileName, std::chrono::seconds(20)},
      {"post without a result", route(kPostPath, {200, "<r>done</r>"}), Step::kFinish,
       CZelvanoUpload::kFinishNoPostResult, std::chrono::seconds(20)},
      {"post result not a number", route(kPostPath, {200, replies::PostResult("OK")}), Step::kFinish,
       CZelvanoUpload::kFinishPostNotUnderstood, std::chrono::seconds(20)},
      {"post result 0", route(kPostPath, {200, replies::PostResult("0")}), Step::kFinish,
       CZelvanoUpload::kFinishPostNotUnderstood, std::chrono::seconds(20)},
      {"post result 7", route(kPostPath, {200, replies::PostResult("7")}), Step::kFinish, 7, std::chrono::seconds(20)},
      {"chosen category outside the list",
       [](ZelvanoFaultTest& t) {
         // The default first group has two items, "Family" and "Pets", so index 2 is one past its
         // end. The choice is made before Run logs in, and the row relies on the login leaving it
         // alone.
         t.Client().CategoryGroupIndex = 0;
         t.Client().CategoryIndex = 2;
       },
       Step::kFinish, CZelvanoUpload::kFinishChoiceOutOfRange, std::chrono::seconds(20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A kept client would answer the same id and password from its cached login, and the login
    // rows would never reach their fault.
    client_.reset();
    portal_->UseDefaultRoutes();
    // Undoes the six-second pause of the silent-portal row, which would slow every later one.
    portal_->SetReadPause(std::chrono::microseconds(0));
    WriteSettings();
    c.prepare(*this);
    // The portal counts over all rows, so each row compares against the count at its own start.
    const std::size_t posts = portal_->CountRequests(kPostPath);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(c), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, c.limit);
    // The description is posted only after an upload the portal confirmed
    // with a file name, and never for a choice outside its lists.
    const bool posted = c.step == Step::kFinish && c.expected != CZelvanoUpload::kFinishNoResult &&
                        c.expected != CZelvanoUpload::kFinishNoFileName &&
                        c.expected != CZelvanoUpload::kFinishChoiceOutOfRange;
    // "post result 7" fails after its post and must add one request, while "upload result 0" fails
    // before it and must add none.
    EXPECT_EQ(portal_->CountRequests(kPostPath) - posts, posted ? 1u : 0u);
  }
}

TEST_F(ZelvanoFaultTest, MissingOrIncompleteLibraryFailsTheLoginWithItsCause) {
  const std::string lacking = LibraryFolder("lacking");
  // Copied under the expected name, so that loading succeeds and only the lookup of the export can
  // fail.
  std::filesystem::copy_file(ZELVANO_LACKING_EXPORT_MODULE, lacking + "/Sendquay.so");
  struct Row {
    std::string folder;
    std::string cause;
  } rows[] = {{LibraryFolder("empty"), "cannot load"}, {lacking, "lacks the export HttpUploadCancel"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    // A client of its own is needed here, as the fixture's Client() always uses the default
    // program folder.
    CZelvanoUpload client(Setup(row.folder));
    EXPECT_EQ(client.Login("tester", "pw"), CZelvanoUpload::kLoginFailed);
    EXPECT_FALSE(client.IsLibraryBound());
    // The message has to name the cause and, in the next check, the full path, so that a missing
    // file and an incomplete one can be told apart.
    EXPECT_NE(client.LibraryError().find(row.cause), std::string::npos) << client.LibraryError();
    EXPECT_NE(client.LibraryError().find(row.folder + "/Sendquay.so"), std::string::npos) << client.LibraryError();
    // Nothing else is tried, and nothing of the library is called.
    EXPECT_EQ(client.StartUpload(), 0);
    EXPECT_EQ(client.GetUploadProgress(), CZelvanoUpload::kProgressConnectionLost);
    EXPECT_EQ(client.FinishUpload(), CZelvanoUpload::kFinishNoResult);
    // Has no result to compare: the call only has to return with no library bound.
    client.CancelUpload();
  }
  // Both clients failed before any network traffic, so the portal has seen no request from either
  // row.
  EXPECT_TRUE(portal_->Requests().empty());
}

}  // namespace
}  // namespace zelvano_test
