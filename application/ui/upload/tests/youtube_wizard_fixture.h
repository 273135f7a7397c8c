// The upload wizard's tests for the video site: the shared fixture, with the
// loopback video site over TLS named in Sendmoor.so's settings file, and a
// user's steps on the site's pages.
#pragma once
#include "portalupload/sendmoor/tests/youtube_portal.h"
#include "upload/youtube_upload.h"
#include "upload_wizard_fixture.h"

namespace upload_test {

class YoutubeWizardTest : public UploadWizardTest {
 protected:
  void SetUp() override {
    UploadWizardTest::SetUp();
    const fs::path folder = fs::path(m.folder.path()) / "site";
    fs::create_directories(folder);
    site_ = std::make_unique<sendmoor_test::YoutubePortal>(folder.string() + "/");
    WriteSiteSettings();
  }
  void TearDown() override {
    UploadWizardTest::TearDown();
    site_.reset();
    unsetenv("VISTREL_SENDMOOR_SETTINGS");
  }
  // The library's settings naming the site; `network` overrides.
  void WriteSiteSettings(const std::map<std::string, std::string>& network = {}) {
    const std::string path = site_->WriteSettings(m.folder.path() + "Sendmoor.ini", network);
    setenv("VISTREL_SENDMOOR_SETTINGS", path.c_str(), 1);
  }
  CYoutubeUpload& Client() { return *holder_->Youtube(); }

  static void ChooseYoutube(PopupScript& script) {
    script.Wizard(
        [](CPopUploadSiteList& w) { w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kYoutube); });
  }
  static void Login(PopupScript& script, const std::string& id, const std::string& password, bool keep) {
    script.Wizard([id, password, keep](CPopUploadSiteList& w) {
      ASSERT_EQ(w.CurrentPage, &w.m_youtubeLogin);
      w.m_youtubeLogin.m_id.SetWindowText(id);
      w.m_youtubeLogin.m_password.SetWindowText(password);
      w.m_youtubeLogin.m_idSave.Checked = keep ? 1 : 0;
      w.m_youtubeLogin.PostMessage(WM_COMMAND, CSaveSubFileUploadYoutubeLogin::kLogin);
    });
  }
  static bool OnInformation(CPopUploadSiteList& w) { return w.CurrentPage == &w.m_youtubeInfo; }
  // Fills the information page (the second category, private, agreed) and
  // goes on to the progress page.
  static void Describe(PopupScript& script) {
    script.WizardWhen(OnInformation, [](CPopUploadSiteList& w) {
      CSaveSubFileUploadYoutubeInfo& info = w.m_youtubeInfo;
      info.m_title.SetWindowText("Kite day");
      info.m_description.SetWindowText("A kite over the dunes");
      info.m_tags.SetWindowText("kite, beach");
      info.m_category.SetCurSel(1);
      info.m_private.SetState(CZRHoverButton::kChecked);
      info.m_agree.Checked = 1;
      w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
    });
  }

  std::unique_ptr<sendmoor_test::YoutubePortal> site_;
};

}  // namespace upload_test
