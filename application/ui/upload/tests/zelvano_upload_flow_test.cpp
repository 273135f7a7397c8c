// Uploads to the loopback portal through the upload wizard with the real
// engine: the file the portal received is exactly the encoded file on the
// desktop, the description post carries what the user chose, the
// percentage moves, and the completion message's OK opens the user's page
// through the desktop; a second upload in the same run skips the login.
// A cancel in the middle of the upload ends it with nothing posted and the
// wizard back on its site list; every fault ends with its own message and
// the wizard usable again.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "upload_wizard_fixture.h"

using namespace upload_test;
using Clock = std::chrono::steady_clock;
namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Field(const std::string& body, const std::string& key) {
  const std::size_t at = ("&" + body).find("&" + key + "=");
  if (at == std::string::npos) return "<missing>";
  const std::size_t from = at + key.size() + 1, to = body.find('&', from);
  return body.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST_F(UploadWizardTest, UploadsTheEncodedFileAndPostsItsDescriptionThenSkipsTheLoginNextTime) {
  MakeProject(2000);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first upload" : "second upload");
    opened_.clear();
    const std::size_t logins = portal_->CountRequests(kLoginPath), posts = portal_->CountRequests(kPostPath);
    const fs::path file = home_ / (run == 0 ? "zelvano-upload.mp4" : "zelvano-upload1.mp4");
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    std::set<int> upload_progress;
    script.OnTurn = [&](CPopUploadSiteList& w) {
      if (Uploading(w)) upload_progress.insert(w.m_zelvanoProgress.ProgressValue());
    };
    ChooseZelvano(script);
    if (run == 0) {
      Login(script, "mina", "wrong", true);
      portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("1500", "")});
      script.Box(IDOK);
      script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_zelvanoLogin.LoginRunning(); },
                        [this](CPopUploadSiteList&) {
                          portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("0", "SESSIONKEY42")});
                        });
      Login(script, "mina", "right", true);
    }
    Describe(script);
    script.Box(IDOK, [&] {
      EXPECT_EQ(popup.m_zelvanoProgress.ProgressValue(), 10000);
      EXPECT_EQ(popup.m_zelvanoProgress.ProgressText(), "Project Upload 100%")
          << popup.m_zelvanoProgress.ProgressText();
    });
    script.UntilClosed();
    EXPECT_EQ(Run(script, popup), IDOK);
    ASSERT_EQ(script.BoxTexts().size(), run == 0 ? 2u : 1u);
    if (run == 0) {
      EXPECT_EQ(script.BoxTexts()[0], PopText(28));
    }
    EXPECT_EQ(script.BoxTexts().back(), PopText(16));
    EXPECT_EQ(portal_->CountRequests(kLoginPath), logins + (run == 0 ? 2 : 0));
    EXPECT_GE(upload_progress.size(), 1u);
    // The file and its description, as the portal received them.
    ASSERT_TRUE(fs::exists(file));
    const std::string bytes = FileBytes(file);
    EXPECT_EQ(export_test::Probe(file.string(), "stream=codec_name,width,height", "-select_streams v"),
              "codec_name=h264\nwidth=480\nheight=360\n");
    std::optional<sendquay_test::RecordedRequest> upload =
        portal_->WaitForRequest(kUploadPath, std::chrono::seconds(5));
    ASSERT_TRUE(upload && upload->complete);
    EXPECT_EQ(upload->body.find(bytes) != std::string::npos, true) << "the portal did not receive the file's bytes";
    EXPECT_EQ(upload->body.size() - bytes.size() < 2048, true) << "more than the file and its form went out";
    ASSERT_EQ(portal_->CountRequests(kPostPath), posts + 1);
    const std::string post = portal_->Requests().back().body;
    EXPECT_EQ(Field(post, "Subject"), "Trip");
    EXPECT_EQ(Field(post, "TargetObjSeq"), "201");
    EXPECT_EQ(Field(post, "Cat"), "31");
    EXPECT_EQ(Field(post, "ReadAuth"), "YYYY");
    EXPECT_EQ(Field(post, "adultViewYN"), "N");
    EXPECT_EQ(Field(post, "id"), "mina");
    EXPECT_EQ(Field(post, "playTime"), "4");
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], PortalBase(false) + "/mina");
  }
}

// Cancel while the file goes out (the portal reading it slowly): the
// upload ends without its result being waited for, nothing is posted, the
// wizard says so and closes; the next upload, in a new wizard, goes through.
// (On the loopback the kernel's buffers take the whole file at once; the
// library's own tests show the sender stopping mid-file.)
TEST_F(UploadWizardTest, CancelInTheMiddleOfTheUploadPostsNothingAndTheNextGoesThrough) {
  MakeNoisyProject();
  portal_->SetReadPause(std::chrono::milliseconds(400));
  Clock::time_point cancelled{}, told{};
  {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseZelvano(script);
    Login(script, "mina", "right", false);
    Describe(script);
    // The file is going out: the library has taken some of it (the portal,
    // reading slowly, has not had it all).
    script.WizardWhen([](CPopUploadSiteList& w) { return Sending(w) && w.m_zelvanoProgress.ProgressValue() > 0; },
                      [&](CPopUploadSiteList& w) {
                        cancelled = Clock::now();
                        w.PostMessage(WM_COMMAND, CPopUploadSiteList::kCancel);
                      });
    script.Box(IDOK, [&] {
      told = Clock::now();
      EXPECT_FALSE(popup.m_zelvanoProgress.Busy());
    });
    script.UntilClosed();
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(17)});
  }
  portal_->SetReadPause(std::chrono::microseconds(0));
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  Login(script, "mina", "right", false);
  Describe(script);
  script.Box(IDOK);
  script.UntilClosed();
  EXPECT_EQ(Run(script, popup), IDOK);
  EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{PopText(16)});
  std::printf("cancel to its message: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(told - cancelled).count()));
  std::vector<sendquay_test::RecordedRequest> uploads;
  for (const auto& r : portal_->Requests())
    if (r.Path() == kUploadPath) uploads.push_back(r);
  ASSERT_EQ(uploads.size(), 2u) << "the portal did not see the cancelled upload end";
  EXPECT_TRUE(uploads[1].complete);
  EXPECT_EQ(portal_->CountRequests(kPostPath), 1u) << "the cancelled upload was posted";
}

// Every fault ends with its message: a login fault keeps the login page
// usable; an upload fault closes the wizard.
TEST_F(UploadWizardTest, FaultsEndWithTheirMessageAndLeaveTheWizardUsable) {
  MakeProject(2000);
  using sendquay_test::Fault;
  using sendquay_test::Route;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool at_login;        // the fault shows at the login; else after the encode
    std::string text;     // how the message begins ("" the upload's failure, either message)
    bool posted = false;  // the description went out (its answer is the fault)
  };
  const std::string unusual = PopText(25), internet = PopText(23);
  auto upload_error = [this](int code) {
    return ReplaceLineMarks(GetPopMessageText(*context_, 18) + "   [ " + std::to_string(code) + " ]", "\n\n");
  };
  const Case cases[] = {
      {"portal unreachable",
       [&] {
         WriteSettings({{"portal.login", "https://127.0.0.1:1"}});
       },
       true, unusual},
      {"certificate refused",
       [&] {
         WriteSettings({{"network.ca_file", "/nonexistent-ca.pem"}});
       },
       true, unusual},
      {"login reply not understood",
       [&] {
         portal_->SetRoute(kLoginPath, Route{200, "<html>maintenance</html>"});
       },
       true, unusual},
      {"reset in the middle of the upload",
       [&] {
         portal_->SetRoute(kUploadPath, Route{200, "", Fault::kResetMidUpload, 20000});
       },
       false, ""},
      {"silent in the middle of the upload",
       [&] {
         portal_->SetRoute(kUploadPath, Route{200, "", Fault::kNeverAnswer});
       },
       false, ""},
      {"result not a number",
       [&] {
         portal_->SetRoute(kPostPath, Route{200, sendquay_test::replies::PostResult("done")});
       },
       false, upload_error(CZelvanoUpload::kFinishPostNotUnderstood), true},
      {"result 0",
       [&] {
         portal_->SetRoute(kPostPath, Route{200, sendquay_test::replies::PostResult("0")});
       },
       false, upload_error(CZelvanoUpload::kFinishPostNotUnderstood), true},
      {"library missing", [&] { MakeHolder(m.folder.path()); }, true, unusual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal_->UseDefaultRoutes();
    portal_->SetRoute(kFolderPath, {200, JapaneseFolders()});
    portal_->SetRoute(kCategoryPath, {200, JapaneseCategories()});
    WriteSettings();
    MakeHolder(VISTREL_PROGRAM_DIR);
    c.arrange();
    const std::size_t posts = portal_->CountRequests(kPostPath);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseZelvano(script);
    Login(script, "mina", "right", false);
    if (!c.at_login) Describe(script);
    script.Box(IDOK);
    if (c.at_login) {
      script.Wizard([&](CPopUploadSiteList& w) {
        // Usable again: the user can try once more.
        EXPECT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
        EXPECT_TRUE(w.m_zelvanoLogin.m_login.IsWindowEnabled());
        w.EndDialog(IDCANCEL);
      });
    } else {
      script.UntilClosed();
    }
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_FALSE(popup.m_zelvanoProgress.Busy());
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    const std::string& text = script.BoxTexts()[0];
    if (!c.text.empty()) {
      EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    } else {
      // Whether the library notices the lost connection while sending or
      // only at the result depends on the socket's buffers.
      EXPECT_TRUE(text.rfind(internet, 0) == 0 || text.rfind(PopText(18), 0) == 0) << text;
    }
    if (std::string(c.name) == "library missing") {
      EXPECT_NE(text.find("Sendquay.so"), std::string::npos) << "the message names what is missing: " << text;
    }
    EXPECT_EQ(portal_->CountRequests(kPostPath), posts + (c.posted ? 1 : 0)) << "a failed upload was posted";
  }
}

}  // namespace
