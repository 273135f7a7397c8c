// The second portal's client against the loopback portal, through Transfer.so
// loaded from the program folder as the editor loads it.
#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/log.h"
#include "portalupload/tests/test_certificate.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

namespace kestavo_test {
namespace {

using namespace std::chrono_literals;
using sendquay_test::Fault;
using sendquay_test::Route;

// The fixture gives a test its own temporary folder, a loopback portal serving the site's routes,
// and a settings file that leads the library to that portal. SetUp's order matters: the settings
// take their address and CA file from the running portal, so the portal comes first and the client
// last.
class KestavoUploadTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp writes the real name over the X's in place, so the pattern has to be a writable
    // string; afterwards it is the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestavo-client-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    portal_ = std::make_unique<sendquay_test::TestPortal>(folder_);
    UseKestavoRoutes(*portal_);
    WriteTransferSettings(folder_, PortalAddress(*portal_), portal_->ca_file());
    client_ = std::make_unique<CKestavoUpload>(Setup());
  }
  void TearDown() override {
    // The client may be null here: gtest runs TearDown even after a fatal failure in SetUp, and
    // one test destroys the client itself. The upload is cancelled and the client destroyed before
    // the portal it talks to, and the folder goes last because the portal was built on it.
    if (client_) client_->CancelUpload();
    client_.reset();
    portal_.reset();
    // The error_code form of remove_all does not throw on a filesystem error, so a leftover file
    // cannot turn a passed test into a failure.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // By default the client loads the Transfer.so that was built; tests that need a missing or
  // different library pass a folder of their own.
  UploadClientSetup Setup(const std::string& program_folder = VISTREL_PROGRAM_DIR) const {
    UploadClientSetup setup;
    setup.program_folder = program_folder;
    return setup;
  }

  std::string MakeFile(const std::string& name, std::size_t size) const {
    std::string path = folder_ + "/" + name;
    sendquay_test::WriteVariedFile(path, size);
    return path;
  }

  // Polls as the progress page does until complete or failed; -2 when the
  // limit ran out first.
  int FollowUpload(std::chrono::milliseconds limit) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int progress = client_->GetUploadProgress();
      // A negative value ends the wait just as completion does, so callers compare the returned
      // value to learn which of the two happened.
      if (progress == CKestavoUpload::kProgressComplete || progress < 0) return progress;
      std::this_thread::sleep_for(10ms);
    }
    return -2;
  }

  // The information page's choices.
  void FillInformation(const std::string& path) {
    client_->UploadFileName = "kestavo-upload.mp4";
    client_->UploadFilePath = path;
    client_->Title = "여름 바다 20자 제목";
    client_->Description = "설명: sea & sky";
    // Login must have succeeded first: it fills Categories, and at(1) throws when there are fewer
    // than two. The second record gives the codes 11 and 21 that the upload test expects in the
    // form.
    client_->CategoryFirstCode = client_->Categories.at(1).FirstCode;
    client_->CategorySecondCode = client_->Categories.at(1).SecondCode;
    // The level is set by its shown name and kept as a code in text form; the name at index 2
    // travels as 10002.
    client_->SetViewerLevel(client_->ViewerLevelNames[2]);
    client_->ScrapFlag = "1";
    client_->AdultFlag = "n";
    client_->HdImage = 1;
  }

  std::string folder_;
  std::unique_ptr<sendquay_test::TestPortal> portal_;
  std::unique_ptr<CKestavoUpload> client_;
};

// A successful login has two steps, the login request and then the category request, and the
// values from both replies must end up in the client's fields.
TEST_F(KestavoUploadTest, LoginKeepsThePortalsValuesAndCategories) {
  ASSERT_EQ(client_->Login("tester", "secret"), CKestavoUpload::kLoginOk);
  EXPECT_EQ(client_->LoginId, "tester");
  // The server name keeps the quotation marks around it, and the upload later sends it back with
  // them.
  EXPECT_EQ(client_->VodServer, "\"vod7.kestavo.test\"");
  EXPECT_EQ(client_->SeedString, "SEED-91");
  // This check is fatal because the next line indexes the second record.
  ASSERT_EQ(client_->Categories.size(), 2u);
  // The records are themselves comma-separated, so a comma inside the name must not cut it short.
  EXPECT_EQ(client_->Categories[1].DisplayName, "Sports, outdoor");
  EXPECT_EQ(ParseUrlEncoded(portal_->WaitForRequest(kCategoryPath, 1s)->body)["id"], "tester");
}

// After a good login the client answers the same pair from memory. The route is switched to a
// refusal in between, so a second request would show both in the result, -2 instead of 0, and in
// the count. A changed password must go to the portal again.
TEST_F(KestavoUploadTest, SamePairAgainAsksNothingEvenWhenThePortalWouldNowRefuse) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  portal_->SetRoute(kLoginPath, {200, LoginReply(-2)});
  EXPECT_EQ(client_->Login("tester", "secret"), 0);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 1u);
  EXPECT_EQ(client_->Login("tester", "other"), -2);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 2u);
}

// One login attempt: what the user typed, what the portal answers to the two requests, and the
// code Login must return.
struct LoginCase {
  const char* name;
  std::string id, password;
  Route login, categories;
  int expected;
};

TEST_F(KestavoUploadTest, LoginResultsFollowThePortalsReplies) {
  const std::string ok = LoginReply(0);
  // The codes tell where a login stopped. 3 and 4 are an empty id or password, and the portal's
  // own refusals such as -2 and -999 pass through unchanged. 5 means a login reply that is damaged
  // or not in the expected form, 1 a category reply that cannot be used, and 2 a valid one with no
  // category. An id of 260 bytes gives -1 although the portal would have accepted it.
  const LoginCase cases[] = {
      {"empty id", "", "pw", {200, ok}, {200, DefaultCategories()}, 3},
      {"empty password", "id", "", {200, ok}, {200, DefaultCategories()}, 4},
      {"refused", "id", "pw", {200, LoginReply(-2)}, {200, DefaultCategories()}, -2},
      {"server trouble", "id", "pw", {200, LoginReply(-999)}, {200, DefaultCategories()}, -999},
      {"not the portal's form", "id", "pw", {200, "<html>busy</html>"}, {200, DefaultCategories()}, 5},
      {"seed longer than its field",
       "id",
       "pw",
       {200, LoginReply(0, "v", std::string(300, 's'))},
       {200, DefaultCategories()},
       5},
      {"seed quoting broken",
       "id",
       "pw",
       {200, R"({"Return":0,"UserName":"u","VodSvr":"v","SeedString":"abc)"},
       {200, DefaultCategories()},
       5},
      {"login reply cut short", "id", "pw", {200, ok, Fault::kCloseMidReply}, {200, DefaultCategories()}, 5},
      {"text before the portal's form", "id", "pw", {200, "Welcome " + ok}, {200, DefaultCategories()}, 5},
      {"chunks with garbage framing",
       "id",
       "pw",
       {200, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + ok + "\r\n0\r\n\r\n",
        Fault::kRawThenClose},
       {200, DefaultCategories()},
       5},
      {"category reply after other text", "id", "pw", {200, ok}, {200, "note " + DefaultCategories()}, 1},
      {"categories ERROR", "id", "pw", {200, ok}, {200, "ERROR"}, 1},
      {"no category", "id", "pw", {200, ok}, {200, R"({"TOTAL":"0"})"}, 2},
      {"category reply missing a record", "id", "pw", {200, ok}, {200, R"({"TOTAL":"3","DATA1":"1,2,0,A"})"}, 1},
      {"id longer than its buffer", std::string(260, 'i'), "pw", {200, ok}, {200, DefaultCategories()}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal_->SetRoute(kLoginPath, c.login);
    portal_->SetRoute(kCategoryPath, c.categories);
    // A new client is needed per case: most cases share the pair "id" and "pw", and a client that
    // had logged in with it would answer from memory without asking the portal.
    CKestavoUpload client(Setup());
    EXPECT_EQ(client.Login(c.id, c.password), c.expected);
  }
}

TEST_F(KestavoUploadTest, UnreachableOrUntrustedPortalIsAnInternetError) {
  std::filesystem::create_directory(folder_ + "/other");
  auto other = sendquay_test::MakeTestCertificate(folder_ + "/other");
  // The portal keeps running with its own certificate while the settings now name a different one
  // to trust, so the connection must fail on verification. The client was built before this
  // change, so the test also relies on the settings being read no earlier than the login.
  WriteTransferSettings(folder_, PortalAddress(*portal_), other.certificate_file);
  EXPECT_EQ(client_->Login("tester", "secret"), -10);
  portal_->Stop();
  // The right CA file is put back so that the stopped portal is the sole cause of the second -10.
  WriteTransferSettings(folder_, PortalAddress(*portal_), portal_->ca_file());
  EXPECT_EQ(client_->Login("tester", "secret"), -10);
}

// The same client is used before and after the library appears, so a failed load must not be
// remembered; the next login has to try again.
TEST_F(KestavoUploadTest, MissingLibraryFailsUntilItIsThere) {
  const std::string program = folder_ + "/program";
  std::filesystem::create_directory(program);
  CKestavoUpload client(Setup(program));
  EXPECT_EQ(client.Login("tester", "secret"), 1);
  EXPECT_FALSE(client.IsLibraryBound());
  std::filesystem::copy_file(std::string(VISTREL_PROGRAM_DIR) + "/Transfer.so", program + "/Transfer.so");
  EXPECT_EQ(client.Login("tester", "secret"), 0);
  EXPECT_TRUE(client.IsLibraryBound());
}

TEST_F(KestavoUploadTest, LibraryLackingAnExportIsNeverCalled) {
  const std::string program = folder_ + "/lacking";
  std::filesystem::create_directory(program);
  std::filesystem::copy_file(TRANSFER_LACKING_EXPORT_MODULE, program + "/Transfer.so");
  // The client has to find that an export is absent before it calls one that is present, since a
  // single call would abort the whole test process.
  CKestavoUpload client(Setup(program));
  EXPECT_EQ(client.Login("tester", "secret"), 1);  // the stand-in aborts when any export is called
  EXPECT_FALSE(client.StartUpload(1, 1));
  client.CancelUpload();
}

TEST_F(KestavoUploadTest, UploadSendsTheRecordAndTheFileAndCompletesOnlyWhenConfirmed) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  // The five bytes beyond 2 MiB keep the size from being a multiple of a power-of-two buffer, so a
  // lost or padded last block would change the hash.
  const std::string path = MakeFile("kestavo-upload.mp4", 2 * 1024 * 1024 + 5);
  FillInformation(path);
  // Both figures must arrive as given: 1999 and 61999 would show a rounding or a division by 1000
  // on the way.
  ASSERT_TRUE(client_->StartUpload(1999, 61999));
  EXPECT_EQ(FollowUpload(30s), CKestavoUpload::kProgressComplete);

  auto request = portal_->WaitForRequest(kUploadPath, 1s);
  ASSERT_TRUE(request && request->complete);
  ReceivedForm form = ParseForm(request->body);
  ASSERT_TRUE(form.well_formed);
  // Comparing hashes keeps a failure message short where the raw contents would print megabytes.
  EXPECT_EQ(sendquay_test::Sha256Hex(form.values["file"]),
            sendquay_test::Sha256Hex(sendquay_test::ReadWholeFile(path)));
  const std::map<std::string, std::string> expected = {{"seed", "SEED-91"},
                                                       {"vod_server", "\"vod7.kestavo.test\""},
                                                       {"title", "여름 바다 20자 제목"},
                                                       {"description", "설명: sea & sky"},
                                                       {"category_first", "11"},
                                                       {"category_second", "21"},
                                                       {"bitrate", "1999"},
                                                       {"size", "1280*720"},
                                                       {"play_time", "61999"},
                                                       {"viewer_level", "10002"},
                                                       {"scrap", "1"},
                                                       {"adult", "n"},
                                                       {"file_name", "kestavo-upload.mp4"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(form.values[name], value) << name;
}

TEST_F(KestavoUploadTest, EveryByteSentWithoutTheConfirmationIsAFailureNotADoneUpload) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  FillInformation(MakeFile("kestavo-upload.mp4", 300000));
  // Each reply lacks one part of a confirmation: the first has status 200 but a refusing body, the
  // second a confirming body under status 500, and the third never arrives. The file has been sent
  // in full, so the byte counters alone would look complete.
  for (Route reply : {Route{200, "{\"Return\":-1}"}, Route{500, UploadConfirmed()},
                      Route{200, UploadConfirmed(), Fault::kNeverAnswer}}) {
    portal_->SetRoute(kUploadPath, reply);
    ASSERT_TRUE(client_->StartUpload(1, 1));
    // The unanswered upload must be given up by the client's side within this limit; otherwise
    // FollowUpload returns -2 and the test fails.
    EXPECT_EQ(FollowUpload(30s), CKestavoUpload::kProgressConnectionLost);
  }
}

// A portal may confirm with the video's whole record; each upload is still
// judged by its own reply.
TEST_F(KestavoUploadTest, LargeConfirmationCompletesAndTheNextUploadGoesByItsOwnReply) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  FillInformation(MakeFile("kestavo-upload.mp4", 300000));
  // A refusal sits between two confirmations, so a result carried over from the upload before
  // would be wrong for both the second and the third.
  const struct {
    std::string reply;
    int progress;
  } uploads[] = {{LargeUploadConfirmation(85000), CKestavoUpload::kProgressComplete},
                 {"{\"Return\":-1}", CKestavoUpload::kProgressConnectionLost},
                 {LargeUploadConfirmation(85000), CKestavoUpload::kProgressComplete}};
  for (const auto& upload : uploads) {
    portal_->SetRoute(kUploadPath, {200, upload.reply});
    ASSERT_TRUE(client_->StartUpload(1, 1));
    EXPECT_EQ(FollowUpload(30s), upload.progress);
    // Asking again after the end must give the same answer, because a page may poll once more.
    EXPECT_EQ(client_->GetUploadProgress(), upload.progress);
  }
}

TEST_F(KestavoUploadTest, PortalThatStopsReadingIsAConnectionFailureNotAHang) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  portal_->SetRoute(kUploadPath, {200, UploadConfirmed(), Fault::kStallMidUpload, 512 * 1024});
  // 48 MiB is far more than the 512 KiB set for the stall, so the rest cannot simply vanish into
  // socket buffers; the sender is left blocked and has to time out.
  FillInformation(MakeFile("kestavo-upload.mp4", 48 * 1024 * 1024));
  ASSERT_TRUE(client_->StartUpload(1, 1));
  EXPECT_EQ(FollowUpload(30s), CKestavoUpload::kProgressConnectionLost);
}

TEST_F(KestavoUploadTest, CancelStopsTheUploadShortOfComplete) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  // The pause slows the portal's reading, so that the 16 MiB are still on their way when the
  // cancel comes.
  portal_->SetReadPause(20ms);
  FillInformation(MakeFile("kestavo-upload.mp4", 16 * 1024 * 1024));
  ASSERT_TRUE(client_->StartUpload(1, 1));
  // Waiting for progress above zero makes sure the cancel hits a transfer in motion and not one
  // that has yet to begin. The ten seconds keep a stuck upload from looping forever.
  auto end = std::chrono::steady_clock::now() + 10s;
  while (client_->GetUploadProgress() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  client_->CancelUpload();
  auto request = portal_->WaitForRequest(kUploadPath, 10s);
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->complete);
  // A cancelled upload is neither complete nor an error: the progress stays at zero or above but
  // below complete.
  int progress = client_->GetUploadProgress();
  EXPECT_GE(progress, 0);
  EXPECT_LT(progress, CKestavoUpload::kProgressComplete);
}

TEST_F(KestavoUploadTest, TextsThatDoNotFitTheirFieldStartNothing) {
  ASSERT_EQ(client_->Login("tester", "secret"), 0);
  FillInformation(MakeFile("kestavo-upload.mp4", 1000));
  // 240 characters stay within the 255 bytes that common Linux filesystems allow for one name, yet
  // with the separators and the 18-byte file name they add 260 bytes to the folder's path, which
  // is already past the 259 limit.
  const std::string deep = folder_ + "/" + std::string(240, 'd');
  std::filesystem::create_directory(deep);
  // The file really exists at the long path, so the refusal can only come from the length and not
  // from a missing file.
  std::filesystem::copy_file(client_->UploadFilePath, deep + "/kestavo-upload.mp4");
  client_->UploadFilePath = deep + "/kestavo-upload.mp4";  // over 259 bytes: cut, it would name another file
  EXPECT_FALSE(client_->StartUpload(1, 1));
  // An upload started by mistake would run in the background; this pause gives its request time to
  // reach the portal and be counted.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(portal_->CountRequests(kUploadPath), 0u);
}

TEST_F(KestavoUploadTest, PasswordReachesThePortalAndNoLogNorFile) {
  // The space, the Hangul and the characters & and = need escaping in a form body, so the
  // password's encoded form differs from its plain one.
  const std::string password = "Kq8-비밀 번호!&=";
  const std::string home = folder_ + "/home";
  std::filesystem::create_directories(home);
  // The old value is copied into a string at once, because a later setenv may invalidate the
  // pointer getenv returned. HOME then points into the test folder, so files written below it are
  // part of the search at the end.
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  vs::LogCapture program_log;
  // Accepted, refused, and answered in no known form: each path that logs.
  ASSERT_EQ(client_->Login("tester", password), 0);
  FillInformation(MakeFile("kestavo-upload.mp4", 100000));
  ASSERT_TRUE(client_->StartUpload(1, 1));
  ASSERT_EQ(FollowUpload(30s), CKestavoUpload::kProgressComplete);
  portal_->SetRoute(kLoginPath, {200, LoginReply(-1)});
  EXPECT_EQ(client_->Login("other", password), -1);
  // This reply echoes the password and breaks off inside the string, so logging an unreadable
  // reply word for word would give the password away.
  portal_->SetRoute(kLoginPath, {200, "{\"Return\":0,\"UserName\":\"" + password});
  EXPECT_EQ(client_->Login("third", password), CKestavoUpload::kLoginNoReply);
  // The client is destroyed while HOME still points into the test folder, so whatever it writes on
  // its way out is searched too.
  client_.reset();
  ::setenv("HOME", old_home.c_str(), 1);

  auto login = portal_->WaitForRequest(kLoginPath, 1s);
  ASSERT_TRUE(login);
  ASSERT_EQ(ParseUrlEncoded(login->body)["password"], password);  // it did travel, in the body
  // An empty log would make the two searches below pass without proving anything.
  ASSERT_FALSE(program_log.Text().empty());
  EXPECT_EQ(program_log.Text().find(password), std::string::npos);
  // The plain ASCII start of the password survives percent-encoding, so this finds an encoded copy
  // that the search for the whole password would miss.
  EXPECT_EQ(program_log.Text().find("Kq8"), std::string::npos);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(sendquay_test::ReadWholeFile(entry.path().string()).find(password), std::string::npos) << entry.path();
  }
}

// Progress is sent times 10000 over total, rounded down. A zero total gives 0, and a failed
// connection status outweighs the counters even when they are equal.
TEST_F(KestavoUploadTest, ProgressIsSentOverTotalAndNeverCompleteWithoutATotal) {
  const std::string program = folder_ + "/stub";
  std::filesystem::create_directory(program);
  // The stub takes its counters and status from environment variables, which lets the test set
  // exact values without a transfer.
  std::filesystem::copy_file(TRANSFER_COUNTER_STUB_MODULE, program + "/Transfer.so");
  CKestavoUpload client(Setup(program));
  EXPECT_EQ(client.GetUploadProgress(), CKestavoUpload::kProgressConnectionLost);  // no library yet
  ASSERT_EQ(client.Login("tester", "secret"), 0);
  // 1 of 3 gives 3333. 2147483646 of 2147483647 must stay at 9999, as rounding up would report a
  // finished upload one byte early; both of the largest cases also overflow if the product is
  // computed in 32 bits.
  struct Case {
    const char* sent;
    const char* total;
    const char* status;
    int expected;
  } cases[] = {
      {"512", "1024", "0", 5000},
      {"1024", "1024", "0", 10000},
      {"1", "0", "0", 0},
      {"0", "0", "0", 0},
      {"1", "3", "0", 3333},
      {"2147483647", "2147483647", "0", 10000},
      {"2147483646", "2147483647", "0", 9999},
      {"1024", "1024", "-4", CKestavoUpload::kProgressConnectionLost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + "/" + c.total + " status " + c.status);
    ::setenv("TRANSFER_STUB_SENT", c.sent, 1);
    ::setenv("TRANSFER_STUB_TOTAL", c.total, 1);
    ::setenv("TRANSFER_STUB_STATUS", c.status, 1);
    EXPECT_EQ(client.GetUploadProgress(), c.expected);
  }
}

TEST(KestavoViewerLevels, NamesAndCodes) {
  UploadClientSetup setup;
  // Just one key has a translation here; for an empty text the client keeps its built-in name, as
  // the first level shows.
  setup.lang_text = [](std::string_view section, std::string_view key) {
    return section == "kestavo" && key == "join_looker" ? std::string("Members") : std::string();
  };
  CKestavoUpload client(setup);
  EXPECT_EQ(client.ViewerLevelNames[0], "전체시청자");
  EXPECT_EQ(client.ViewerLevelNames[1], "Members");
  // The old entry shows that filling replaces the list's contents and does not append to them.
  std::vector<std::string> names = {"stale"};
  // The code is the lowest level to offer: 10002 leaves the names for 10002 and 10003, and 0 gives
  // all four. 5 is no known code and empties the list, although it is lower than the codes too, so
  // this is not a plain at-least comparison.
  client.FillViewerLevels(&names, 10002);
  EXPECT_EQ(names, (std::vector<std::string>{"우수시청자", "특별시청자"}));
  client.FillViewerLevels(&names, 0);
  EXPECT_EQ(names.size(), 4u);
  client.FillViewerLevels(&names, 5);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(client.ViewerLevelCode("Members"), 10001);
  // An unknown name gives 0, which FillViewerLevels takes as the whole list.
  EXPECT_EQ(client.ViewerLevelCode("nobody"), 0);
  client.SetViewerLevel("특별시청자");
  EXPECT_EQ(client.ViewerLevelText, "10003");
}

TEST(KestavoHolder, WrappersAndSettersReachTheClient) {
  UploadClientSetup setup;
  setup.program_folder = VISTREL_PROGRAM_DIR;
  CDefineSave holder(setup);
  ASSERT_NE(holder.Kestavo(), nullptr);
  // An empty id is answered before the library is needed, so this runs without a portal.
  EXPECT_EQ(holder.LoginKestavo("", "pw"), CKestavoUpload::kLoginEmptyId);
  holder.SetKestavoTitle("t");
  holder.SetKestavoDescription("d");
  holder.SetKestavoUploadFileName("f.mp4");
  holder.SetKestavoUploadFilePath("/p/f.mp4");
  holder.SetKestavoCategoryFirstCode("10");
  holder.SetKestavoCategorySecondCode("20");
  holder.SetKestavoViewerLevel(holder.Kestavo()->ViewerLevelNames[3]);
  holder.Kestavo()->AdultFlag = "y";
  const CKestavoUpload& client = *holder.Kestavo();
  // Every setter got a different value, so two setters writing to each other's field would change
  // the joined text.
  EXPECT_EQ(client.Title + client.Description + client.UploadFileName + client.UploadFilePath, "tdf.mp4/p/f.mp4");
  // The three parts are 10, 20 and 10003.
  EXPECT_EQ(client.CategoryFirstCode + client.CategorySecondCode + client.ViewerLevelText, "102010003");
  EXPECT_EQ(holder.GetKestavoAdultFlag(), "y");
  EXPECT_FALSE(holder.KestavoOpensInformationPage());  // no library bound yet
}

}  // namespace
}  // namespace kestavo_test
