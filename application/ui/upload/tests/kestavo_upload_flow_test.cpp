// Uploads to the second portal through the upload wizard with the real
// engine against the loopback portal: a refused login first, then the file
// the portal received is exactly the encoded file on the desktop, with the
// fields the user chose, and the upload counts as done only once the portal
// confirmed it; the completion message's OK opens the user's channel. A
// cancel in the middle of the upload leaves the wizard on its site list,
// from which the next upload goes through; every fault ends with its own
// message and the wizard usable again. The password reaches no log or file.
#include <set>

#include "kestavo_wizard_fixture.h"

using namespace upload_test;
namespace {

using kestavo_test::LoginReply;
using sendquay_test::Fault;
using sendquay_test::Route;

constexpr const char* kPassword = "Pw-Kestavo-731";

// Every file under `folder` that holds `text`.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file() && !entry.is_symlink() &&
        sendquay_test::ReadWholeFile(entry.path().string()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

TEST_F(KestavoWizardTest, UploadsTheEncodedFileWithTheChosenFieldsOnceThePortalConfirms) {
  MakeProject(2000);
  portal_->SetRoute(kestavo_test::kLoginPath, {200, LoginReply(-2)});
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  std::set<int> upload_progress;
  script.OnTurn = [&](CPopUploadSiteList& w) {
    if (KestavoSending(w)) upload_progress.insert(w.m_kestavoProgress.ProgressValue());
  };
  ChooseKestavo(script);
  KestavoLogin(script, "mina", "wrong", false);
  script.Box(IDOK);
  script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_kestavoLogin.LoginRunning(); },
                    [this](CPopUploadSiteList&) { portal_->SetRoute(kestavo_test::kLoginPath, {200, LoginReply(0)}); });
  KestavoLogin(script, "mina", kPassword, false);
  script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_kestavoInfo; },
                    [](CPopUploadSiteList& w) {
                      CSaveSubFileUploadKestavoInfo& info = w.m_kestavoInfo;
                      info.m_title.SetWindowText("海辺の一日");
                      info.m_description.SetWindowText("浜辺で撮った動画");
                      info.m_category.SetCurSel(1);
                      info.OnCategoryChange();
                      info.m_viewerLevel.SetCurSel(1);
                      info.m_adult.Checked = 1;
                      info.m_scrap.Checked = 0;
                      w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
                    });
  ::testing::internal::CaptureStderr();
  script.Box(IDOK, [&] {
    EXPECT_EQ(popup.m_kestavoProgress.ProgressValue(), 10000);
    EXPECT_EQ(popup.m_kestavoProgress.ProgressText(), "Project Upload 100%")
        << popup.m_kestavoProgress.ProgressText();
  });
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(script.BoxTexts().size(), 2u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(22)) << "the portal's refusal";
  EXPECT_EQ(script.BoxTexts()[1], PopText(15));
  EXPECT_GE(upload_progress.size(), 1u);
  for (int value : upload_progress) EXPECT_LE(value, 10000);

  // The encoded file with the portal's preset, and what the portal received.
  const fs::path file = home_ / "kestavo-upload.mp4";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(export_test::Probe(file.string(), "stream=codec_name,width,height", "-select_streams v"),
            "codec_name=h264\nwidth=448\nheight=336\n");
  std::optional<sendquay_test::RecordedRequest> upload =
      portal_->WaitForRequest(kestavo_test::kUploadPath, std::chrono::seconds(5));
  ASSERT_TRUE(upload && upload->complete);
  const kestavo_test::ReceivedForm form = kestavo_test::ParseForm(upload->body);
  ASSERT_TRUE(form.well_formed);
  EXPECT_EQ(sendquay_test::Sha256Hex(form.values.at("file")),
            sendquay_test::Sha256Hex(sendquay_test::ReadWholeFile(file.string())));
  EXPECT_EQ(form.file_name, "kestavo-upload.mp4");
  const std::map<std::string, std::string> expected = {
      {"title", "海辺の一日"},       {"description", "浜辺で撮った動画"}, {"category_first", "11"},
      {"category_second", "21"},   {"viewer_level", "10003"},           {"adult", "y"},
      {"scrap", "0"},              {"size", "448*336"},                 {"seed", "SEED-91"},
      {"vod_server", "\"vod7.kestavo.test\""}, {"file_name", "kestavo-upload.mp4"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(form.values.at(name), value) << name;
  EXPECT_GT(std::stoll(form.values.at("play_time")), 1500);
  EXPECT_GT(std::stoll(form.values.at("bitrate")), 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], Home() + "channel/?ch_userid=mina");
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "the password reached the log";
  EXPECT_EQ(FilesHolding(m.folder.path(), kPassword), std::vector<std::string>{});
}

// Cancel while the file goes out (the portal reading it slowly): the wizard
// says so and closes; the next upload, in a new wizard, goes through. (On the
// loopback the kernel's buffers may take the whole file at once; the
// library's own tests show the sender stopping mid-file.)
TEST_F(KestavoWizardTest, CancelInTheMiddleOfTheUploadClosesTheWizardAndTheNextGoesThrough) {
  MakeNoisyProject();
  portal_->SetReadPause(std::chrono::milliseconds(400));
  {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseKestavo(script);
    KestavoLogin(script, "mina", "secret", false);
    DescribeKestavo(script);
    script.WizardWhen(
        [](CPopUploadSiteList& w) { return KestavoSending(w) && w.m_kestavoProgress.ProgressValue() > 0; },
        [](CPopUploadSiteList& w) {
          EXPECT_LT(w.m_kestavoProgress.ProgressValue(), 10000);
          w.PostMessage(WM_COMMAND, CPopUploadSiteList::kCancel);
        });
    script.Box(IDOK, [&] { EXPECT_FALSE(popup.m_kestavoProgress.Busy()); });
    script.UntilClosed();
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(17)});
  }
  portal_->SetReadPause(std::chrono::microseconds(0));
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseKestavo(script);
  KestavoLogin(script, "mina", "secret", false);
  DescribeKestavo(script, "Second try");
  script.Box(IDOK);
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(15)});
  std::vector<sendquay_test::RecordedRequest> uploads;
  ASSERT_TRUE(sendquay_test::WaitUntil(
      [&] { return portal_->CountRequests(kestavo_test::kUploadPath) == 2; }, std::chrono::seconds(10)))
      << "the portal did not see the cancelled upload end";
  for (const auto& r : portal_->Requests())
    if (r.Path() == kestavo_test::kUploadPath) uploads.push_back(r);
  ASSERT_EQ(uploads.size(), 2u);
  const kestavo_test::ReceivedForm second = kestavo_test::ParseForm(uploads[1].body);
  ASSERT_TRUE(second.well_formed);
  EXPECT_EQ(second.values.at("title"), "Second try");
}

// Every fault ends with its message, no hang: a login fault keeps the login
// page usable; an upload fault closes the wizard.
TEST_F(KestavoWizardTest, FaultsEndWithTheirMessageAndLeaveTheWizardUsable) {
  MakeProject(2000);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool at_login;     // the fault shows at the login; else after the encode
    std::string text;  // how the message begins
  };
  const std::string internet = PopText(23);
  const std::string refused = ReplaceLineMarks(GetPopMessageText(*context_, 18) + "   [ " +
                                                   std::to_string(CSaveSubFileUploadKestavoProgress::kRefused) +
                                                   " ]@@@" + context_->LangText("upload_wizard", "kestavo_refused"),
                                               "\n\n");
  const std::map<std::string, std::string> quick = {{"receive_timeout_ms", "800"}, {"request_timeout_ms", "2500"}};
  const Case cases[] = {
      {"portal unreachable",
       [&] { WriteKestavoSettings("https://127.0.0.1:" + std::to_string(sendquay_test::ClosedLoopbackPort()) + "/kestavo"); },
       true, internet},
      {"certificate not trusted", [&] { WriteKestavoSettings("", m.folder.path() + "/no-such-ca.pem"); }, true, internet},
      {"silent in the middle of the upload",
       [&] {
         WriteKestavoSettings("", "", quick);
         portal_->SetRoute(kestavo_test::kUploadPath, Route{200, "", Fault::kStallMidUpload, 20000});
       },
       false, internet},
      {"silent after the upload",
       [&] {
         WriteKestavoSettings("", "", quick);
         portal_->SetRoute(kestavo_test::kUploadPath, Route{200, "", Fault::kNeverAnswer});
       },
       false, internet},
      {"upload refused", [&] { portal_->SetRoute(kestavo_test::kUploadPath, Route{200, "{\"Return\":3}"}); }, false,
       refused},
      {"upload answered without its Return",
       [&] { portal_->SetRoute(kestavo_test::kUploadPath, Route{200, "{\"VideoId\":\"KV-1\"}"}); }, false, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kestavo_test::UseKestavoRoutes(*portal_);
    WriteKestavoSettings();
    MakeHolder(VISTREL_PROGRAM_DIR);
    c.arrange();
    opened_.clear();
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseKestavo(script);
    KestavoLogin(script, "mina", "secret", false);
    if (!c.at_login) DescribeKestavo(script);
    script.Box(IDOK);
    if (c.at_login) {
      script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_kestavoLogin.LoginRunning(); },
                        [&](CPopUploadSiteList& w) {
                          EXPECT_EQ(w.CurrentPage, &w.m_kestavoLogin);
                          EXPECT_TRUE(w.m_kestavoLogin.m_login.IsWindowEnabled());
                          w.EndDialog(IDCANCEL);
                        });
    } else {
      script.UntilClosed();
    }
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_FALSE(popup.m_kestavoProgress.Busy());
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    EXPECT_EQ(script.BoxTexts()[0].rfind(c.text, 0), 0u) << script.BoxTexts()[0];
    EXPECT_TRUE(opened_.empty());
  }
}

}  // namespace
