// Uploads to the loopback video site through the upload wizard with the real
// engine: a refused login first, then the encode with the site's preset and
// the upload with its percentage moving; the site received exactly the
// encoded file's bytes and the chosen fields, and only its answer 201 counts
// as done: any other answer, or a site falling silent or dropping the
// connection, ends with the failure message, in time, the wizard usable. A
// cancel in the middle ends the upload unfinished and the wizard can start
// again. The password reaches no log and no file.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "youtube_wizard_fixture.h"

using namespace upload_test;
constexpr const char* kSiteUpload = sendmoor_test::kUploadPath;
namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool YoutubeUploading(CPopUploadSiteList& w) {
  return w.CurrentPage == &w.m_youtubeProgress && w.m_youtubeProgress.UploadPhase() == 1 &&
         w.m_youtubeProgress.CurrentStep() == CPortalProgressPage::kUploading;
}

// Every file under the folder that holds the text.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file() && FileBytes(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

TEST_F(YoutubeWizardTest, UploadsTheEncodedFileWithTheChosenFieldsAfterARefusedLogin) {
  MakeProject(2000);
  site_->RefuseLogin();
  const std::string password = "Kite-Pass-8431";
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  std::set<int> upload_progress;
  script.OnTurn = [&](CPopUploadSiteList& w) {
    if (YoutubeUploading(w)) upload_progress.insert(w.m_youtubeProgress.ProgressValue());
  };
  ::testing::internal::CaptureStderr();
  ChooseYoutube(script);
  Login(script, "mina", "wrong", false);
  script.Box(IDOK);
  script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_youtubeLogin.LoginRunning(); },
                    [this](CPopUploadSiteList&) { site_->AcceptLogin(); });
  Login(script, "mina", password, false);
  Describe(script);
  script.Box(IDOK, [&] {
    EXPECT_EQ(popup.m_youtubeProgress.ProgressValue(), 10000);
    EXPECT_EQ(popup.m_youtubeProgress.ProgressText(), "Project Upload 100%")
        << popup.m_youtubeProgress.ProgressText();
  });
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(script.BoxTexts().size(), 2u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(22));
  EXPECT_EQ(script.BoxTexts()[1], PopText(14));
  EXPECT_TRUE(opened_.empty()) << "the site's upload offers no page";
  EXPECT_GE(upload_progress.size(), 1u);
  // The encoded file, with the site's preset, is what the site received.
  const fs::path file = home_ / "youtube-upload.mp4";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(export_test::Probe(file.string(), "stream=codec_name,width,height", "-select_streams v"),
            "codec_name=h264\nwidth=640\nheight=480\n");
  std::optional<sendquay_test::RecordedRequest> upload =
      site_->portal().WaitForRequest(kSiteUpload, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  const sendmoor_test::ReceivedForm form = sendmoor_test::ParseForm(upload->body);
  EXPECT_TRUE(form.closed);
  EXPECT_EQ(sendmoor_test::Sha256(form.file_bytes), sendmoor_test::Sha256(FileBytes(file)));
  EXPECT_EQ(form.file_name, "youtube-upload.mp4");
  EXPECT_EQ(form.fields.at("title"), "Kite day");
  EXPECT_EQ(form.fields.at("description"), "A kite over the dunes");
  EXPECT_EQ(form.fields.at("tags"), "kite, beach");
  EXPECT_EQ(form.fields.at("category"), "1");
  EXPECT_EQ(form.fields.at("private"), "1");
  EXPECT_EQ(form.fields.at("session"), sendmoor_test::kSessionKey);
  // The password went to the site and nowhere else.
  EXPECT_EQ(log.find(password), std::string::npos) << log;
  EXPECT_EQ(FilesHolding(m.folder.path(), password), std::vector<std::string>{});
}

// The pages reach the clients through the holder their context was given,
// never through the process's latest one: with another holder made after it
// (its folder without the library), the upload goes through the context's
// and the other's client is never touched.
TEST_F(YoutubeWizardTest, ThePagesUseTheHolderOfTheirContext) {
  MakeProject(2000);
  UploadClientSetup elsewhere;
  elsewhere.program_folder = m.folder.path();
  CDefineSave stray(elsewhere);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseYoutube(script);
  Login(script, "mina", "secret", false);
  Describe(script);
  script.Box(IDOK);
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(14));
  EXPECT_EQ(Client().Title, "Kite day");
  EXPECT_EQ(Client().UploadFilePath, (home_ / "youtube-upload.mp4").string());
  EXPECT_FALSE(stray.Youtube()->IsLibraryBound());
  EXPECT_TRUE(stray.Youtube()->Title.empty());
  EXPECT_TRUE(stray.Youtube()->UploadFilePath.empty());
}

// Cancel while the file goes out (the site reading it slowly): the upload
// ends unfinished, the wizard says so and closes; the next upload, in a new
// wizard, goes through.
TEST_F(YoutubeWizardTest, CancelInTheMiddleOfTheUploadAndStartAgain) {
  MakeNoisyProject();
  site_->portal().SetReadPause(std::chrono::milliseconds(400));
  {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseYoutube(script);
    Login(script, "mina", "secret", false);
    Describe(script);
    script.WizardWhen(
        [](CPopUploadSiteList& w) { return YoutubeUploading(w) && w.m_youtubeProgress.ProgressValue() > 0; },
        [](CPopUploadSiteList& w) { w.PostMessage(WM_COMMAND, CPopUploadSiteList::kCancel); });
    script.Box(IDOK, [&] { EXPECT_FALSE(popup.m_youtubeProgress.Busy()); });
    script.UntilClosed();
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(17)});
  }
  site_->portal().SetReadPause(std::chrono::microseconds(0));
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseYoutube(script);
  Login(script, "mina", "secret", false);
  Describe(script);
  script.Box(IDOK);
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(14)});
  std::vector<sendquay_test::RecordedRequest> uploads;
  for (const auto& r : site_->portal().Requests())
    if (r.Path() == kSiteUpload) uploads.push_back(r);
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_FALSE(sendmoor_test::ParseForm(uploads[0].body).closed) << "the cancelled upload was finished";
  EXPECT_TRUE(sendmoor_test::ParseForm(uploads[1].body).closed);
}

// Only 201 is done: every other answer of the site, and a site that falls
// silent or drops the connection in the middle of the upload or stays
// silent after it, ends with the failure message in time and closes the
// wizard, the login kept for the next.
TEST_F(YoutubeWizardTest, AnythingButCreatedIsAFailedUpload) {
  MakeProject(4000);
  using sendquay_test::Fault;
  using sendquay_test::Route;
  // Within the file: the form's fields take less, the encoded file more.
  constexpr std::size_t kCut = 4096;
  struct Case {
    const char* name;
    Route route;
    int code;  // the code the page posts and the message names; kEither: either failure
  };
  // A result other than 201 is posted as 0.
  constexpr int kNotCreated = 0, kEither = 1;
  const Case cases[] = {
      {"200", {200, "upload"}, kNotCreated},
      {"202", {202, "upload"}, kNotCreated},
      {"403", {403, "upload"}, kNotCreated},
      {"500", {500, "upload"}, kNotCreated},
      {"silent mid-upload", {201, "", Fault::kStallMidUpload, kCut}, kEither},
      {"reset mid-upload", {201, "", Fault::kResetMidUpload, kCut}, kEither},
      {"silent after the file", {201, "", Fault::kNeverAnswer}, kNotCreated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site_->portal().SetRoute(kSiteUpload, c.route);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseYoutube(script);
    if (&c == &cases[0]) Login(script, "mina", "secret", true);
    Describe(script);
    std::chrono::steady_clock::time_point upload_start{};
    script.WizardWhen(YoutubeUploading, [&](CPopUploadSiteList&) { upload_start = std::chrono::steady_clock::now(); });
    script.Box(IDOK);
    script.UntilClosed();
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_FALSE(popup.m_youtubeProgress.Busy());
    EXPECT_LT(std::chrono::steady_clock::now() - upload_start, std::chrono::seconds(20));
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    const std::string& text = script.BoxTexts()[0];
    EXPECT_EQ(text.rfind(PopText(18), 0), 0u) << text;
    if (c.code != kEither) {
      EXPECT_EQ(text, ReplaceLineMarks(GetPopMessageText(*context_, 18) + "   [ " + std::to_string(c.code) + " ]@@@" +
                                           context_->LangText("upload_wizard", "youtube_fail_result"),
                                       "\n\n"));
    }
    EXPECT_GT(fs::file_size(Client().UploadFilePath), 2 * kCut);
  }
}

}  // namespace
