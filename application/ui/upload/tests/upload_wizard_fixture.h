// What the upload wizard's tests share: the real engine with a short project
// (the export tests' media), the loopback test portal over TLS named in the
// upload library's settings file, the upload clients' holder binding the
// built Sendquay.so, a private home with its desktop, and a stand-in for the
// browser that records the addresses it was given.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/open_url.h"
#include "portalupload/tests/test_portal.h"
#include "ui/export/tests/export_test_media.h"
#include "ui/export/tests/wizard_script.h"
#include "ui/shell/pop_message.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/skin_layout.h"
#include "ui/upload/pop_upload_site_list.h"
#include "upload/define_save.h"
#include "win/dialog_service.h"
#include "win/ui_testing.h"

namespace upload_test {

namespace fs = std::filesystem;
using PopupScript = BasicWizardScript<CPopUploadSiteList>;

inline constexpr const char* kLoginPath = "/ZlLoginRequest/ZlLoginRequest.asp";
inline constexpr const char* kFolderPath = "/common/movie/getMyQBBSInfo.asp";
inline constexpr const char* kCategoryPath = "/common/movie/getMovieCategoryInfo.asp";
inline constexpr const char* kTargetPath = "/Q/uploadSMovieProgressId.asp";
inline constexpr const char* kUploadPath = "/recv";
inline constexpr const char* kPostPath = "/Service/Movie/QsMovieVarnothWrite.asp";

// The portal's lists with Japanese names and the adult category.
inline std::string JapaneseFolders() {
  return "<r><f><fldDisplayNm><![CDATA[旅行の動画|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA[201|rnqns|]]>"
         "</fldDisplayVal></f><f><fldDisplayNm><![CDATA[Family|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA["
         "202|rnqns|]]></fldDisplayVal></f></r>";
}
inline std::string JapaneseCategories() {
  return "<r><g><LcatDisplayNm><![CDATA[生活]]></LcatDisplayNm><c><catDisplayNm><![CDATA[家族]]></catDisplayNm>"
         "<catDisplayVal>31</catDisplayVal></c><c><catDisplayNm><![CDATA[성인]]></catDisplayNm><catDisplayVal>32"
         "</catDisplayVal></c></g><g><LcatDisplayNm><![CDATA[趣味]]></LcatDisplayNm><c><catDisplayNm><![CDATA["
         "音楽]]></catDisplayNm><catDisplayVal>41</catDisplayVal></c></g></r>";
}

struct ProgressPageCase;

// A control's rectangle in its page's client coordinates.
inline RECT PlaceInPage(CWnd* control, CWnd* page) {
  RECT r;
  control->GetWindowRect(&r);
  page->ScreenToClient(&r);
  return r;
}

// How a picture of the skin stands at `at` in a page's pixels: how many of
// its pixels other than the key colour differ there, and how many of them
// are dark (its text).
struct PictureMatch {
  int differ = 0, inked = 0;
};
inline PictureMatch MatchPicture(const vs::Bitmap& shot, const vs::Bitmap& picture, POINT at, COLORREF key) {
  PictureMatch match;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF want = picture.GetPixel(x, y);
      if (want == key) continue;
      if (GetRValue(want) < 100) ++match.inked;
      if (shot.GetPixel(at.x + x, at.y + y) != want) ++match.differ;
    }
  return match;
}

class UploadWizardTest : public export_test::ExportMediaSuite {
 protected:
  static void SetUpTestSuite() {
    ExportMediaSuite::SetUpTestSuite();
    // Half a minute of noise with a tone: its encoded file is large enough
    // to be still going out when the user cancels.
    noise_ = client_test::MediaBatch()
                 .Command(
                     "-f lavfi -i testsrc2=s=320x240:r=15:d=30 -f lavfi -i sine=f=440:d=30 -vf noise=alls=60:allf=t "
                     "-ac 2 -c:v libx264 -crf 30 -c:a aac $noise.mp4")
                 .Make();
    ASSERT_FALSE(noise_.empty());
  }
  void MakeNoisyProject() {
    std::unique_ptr<CClipMovie> movie(client_test::Timed<CClipMovie>(noise_ + "noise.mp4", 0, 0, 30000));
    ASSERT_TRUE(m.clips.PasteClip(CLIP_TRACK_MAIN, movie.get(), 0));
  }
  void SetUp() override {
    for (const char* entry : {"skin", "rbg", "skin_control", "dialogs.xml", "lang.xml"})
      fs::create_symlink(fs::path(VISTREL_PROGRAM_DIR) / entry, fs::path(m.folder.path()) / entry);
    home_ = fs::path(m.folder.path()) / "home";
    fs::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    portal_ = std::make_unique<sendquay_test::TestPortal>(m.folder.path());
    portal_->UseDefaultRoutes();
    portal_->SetRoute(kFolderPath, {200, JapaneseFolders()});
    portal_->SetRoute(kCategoryPath, {200, JapaneseCategories()});
    WriteSettings();
    vs::SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    clock_ = &vs::testing::StartHeadlessUi();
    vs::SetDialogService(&chooser_);
    context_ = std::make_unique<AppContext>(m.config);
    InstallAppContext(context_.get());
    MakeHolder(VISTREL_PROGRAM_DIR);
  }
  void TearDown() override {
    context_->SetUploadClients(nullptr);
    holder_.reset();
    InstallAppContext(nullptr);
    context_.reset();
    vs::SetDialogService(nullptr);
    vs::testing::StopHeadlessUi();
    vs::SetUrlOpener(nullptr);
    portal_.reset();
    unsetenv("VISTREL_SENDQUAY_SETTINGS");
  }
  // The holder of the upload clients, handed to the context as the program does.
  void MakeHolder(const std::string& program_folder) {
    context_->SetUploadClients(nullptr);
    holder_.reset();
    UploadClientSetup setup;
    setup.program_folder = program_folder;
    setup.play_time = [](const std::string& path) {
      const std::string duration = export_test::Probe(path, "format=duration");
      return duration.size() > 9 ? static_cast<std::int32_t>(std::stod(duration.substr(9)) * 1000) : 0;
    };
    // As the program hands them over: the skin's inventories and the language texts.
    setup.skin_inventory = [this](std::string_view xpath) {
      std::map<std::string, std::string> inventory;
      GetSkinControlInventory(*context_, xpath, &inventory);
      return inventory;
    };
    setup.lang_text = [this](std::string_view section, std::string_view key) {
      return context_->LangText(section, key);
    };
    holder_ = std::make_unique<CDefineSave>(setup);
    context_->SetUploadClients(holder_.get());
  }
  std::string PortalBase(bool tls) const {
    return std::string(tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(tls ? portal_->tls_port() : portal_->port());
  }
  // The library's settings; `overrides` as "section.key" -> value.
  void WriteSettings(const std::map<std::string, std::string>& overrides = {}) {
    std::map<std::string, std::string> values = {
        {"portal.login", PortalBase(true)},        {"portal.target", PortalBase(false)},
        {"portal.movie", PortalBase(false) + "/"}, {"network.connect_timeout_ms", "2000"},
        {"network.receive_timeout_ms", "2000"},    {"network.request_timeout_ms", "6000"},
        {"network.ca_file", portal_->ca_file()},   {"log.path", m.folder.path() + "Zelvlog.txt"},
        {"pages.home", PortalBase(false) + "/"},   {"pages.recovery", PortalBase(true) + "/PwdWizard/NwPwdWizMain.asp"},
    };
    for (const auto& [key, value] : overrides) values[key] = value;
    std::map<std::string, std::string> sections;
    for (const auto& [key, value] : values) {
      const auto dot = key.find('.');
      sections[key.substr(0, dot)] += key.substr(dot + 1) + "=" + value + "\n";
    }
    settings_ = m.folder.path() + "Sendquay.ini";
    std::ofstream ini(settings_);
    for (const auto& [section, lines] : sections) ini << "[" << section << "]\n" << lines;
    ini.close();
    setenv("VISTREL_SENDQUAY_SETTINGS", settings_.c_str(), 1);
  }
  std::string PopText(PopMessageIndex index) const {
    return ReplaceLineMarks(GetPopMessageText(*context_, index), "\n\n");
  }
  // The script's steps to log in on the login page.
  static void Login(PopupScript& script, const std::string& id, const std::string& password, bool keep) {
    script.Wizard([id, password, keep](CPopUploadSiteList& w) {
      ASSERT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
      w.m_zelvanoLogin.m_id.SetWindowText(id);
      w.m_zelvanoLogin.m_password.SetWindowText(password);
      w.m_zelvanoLogin.m_idSave.Checked = keep ? 1 : 0;
      w.m_zelvanoLogin.PostMessage(WM_COMMAND, CSaveSubFileUploadZelvanoLogin::kLogin);
    });
  }
  // A site's login as the user gives it: the site chosen, its ID SAVE box
  // clicked when `click_id_save`, its second box set to `second_box`; the
  // wizard closes once the information page shows.
  struct LoginSite {
    UINT choice;  // the site list's button
    CPortalLoginPage* (*login)(CPopUploadSiteList&);
    CSubDialog* (*info)(CPopUploadSiteList&);
  };
  // The script's steps to choose the site and log in as "mina"; `boxes` sets
  // the login page's boxes first.
  static void ChooseAndLogIn(PopupScript& script, const LoginSite& site,
                             std::function<void(CPortalLoginPage&)> boxes = {}) {
    script.Wizard([site](CPopUploadSiteList& w) { w.m_siteList.PostMessage(WM_COMMAND, site.choice); });
    script.Wizard([site, boxes](CPopUploadSiteList& w) {
      CPortalLoginPage& page = *site.login(w);
      ASSERT_EQ(w.CurrentPage, &page);
      page.m_id.SetWindowText("mina");
      page.m_password.SetWindowText("secret");
      if (boxes) boxes(page);
      page.OnLoginButton();
    });
  }
  void LogInTicking(const LoginSite& site, bool click_id_save, bool second_box) {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseAndLogIn(script, site, [=](CPortalLoginPage& page) {
      if (click_id_save) vs::testing::ClickWindow(&page.m_idSave, 7, 7);
      page.m_secondBox.Checked = second_box ? 1 : 0;
    });
    script.WizardWhen([&](CPopUploadSiteList& w) { return w.CurrentPage == site.info(w); },
                      [](CPopUploadSiteList& w) { w.EndDialog(IDCANCEL); });
    Run(script, popup);
  }
  static void ChooseZelvano(PopupScript& script) {
    script.Wizard(
        [](CPopUploadSiteList& w) { w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kZelvano); });
  }
  // Fills the information page and goes on to the progress page.
  static void Describe(PopupScript& script) {
    script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_zelvanoInfo; },
                      [](CPopUploadSiteList& w) {
                        CSaveSubFileUploadZelvanoInfo& info = w.m_zelvanoInfo;
                        info.m_title.SetWindowText("Trip");
                        info.m_content.SetWindowText("A day by the sea");
                        info.m_tags.SetWindowText("sea");
                        w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
                      });
  }
  static bool Uploading(CPopUploadSiteList& w) {
    return w.CurrentPage == &w.m_zelvanoProgress && w.m_zelvanoProgress.UploadPhase() == 1 &&
           w.m_zelvanoProgress.CurrentStep() == CSaveSubFileUploadZelvanoProgress::kUploading;
  }
  // From the upload's start to its result.
  static bool Sending(CPopUploadSiteList& w) {
    return w.CurrentPage == &w.m_zelvanoProgress && w.m_zelvanoProgress.UploadPhase() == 1 &&
           w.m_zelvanoProgress.Busy();
  }
  INT_PTR Run(PopupScript& script, CPopUploadSiteList& popup) {
    script.Start();
    const INT_PTR result = popup.DoModal();
    EXPECT_TRUE(script.Finished()) << "step " << script.StepReached() << " never found its window";
    return result;
  }
  // A wizard whose first-portal login is started and which is closed while
  // the login still waits, without any message.
  void CloseTheWizardWhileItsLoginWaits() {
    CloseTheWizardWhileItsLoginWaits({CSaveSubFileUploadSiteList::kZelvano,
                                      [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_zelvanoLogin; },
                                      [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoInfo; }});
  }
  void CloseTheWizardWhileItsLoginWaits(const LoginSite& site) {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseAndLogIn(script, site);
    script.WizardWhen([&](CPopUploadSiteList& w) { return site.login(w)->LoginRunning(); },
                      [](CPopUploadSiteList& w) { w.EndDialog(IDCANCEL); });
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_TRUE(script.BoxTexts().empty());
  }
  PopupScript Script() { return PopupScript(clock_, 100, 6000, 5); }

  // Shows every site's progress page in a wizard over a short project, its
  // work cancelled at once, runs `check` on it and closes the wizard.
  void OnEachProgressPage(const std::function<void(CPopUploadSiteList&, const ProgressPageCase&,
                                                   CPortalProgressPage&)>& check);

  // A site's three pages.
  struct SitePages {
    CSubDialog* login;
    CSubDialog* info;
    CPortalProgressPage* progress;
  };
  // Shows a site's pages and then the site list in a wizard over a short
  // project, runs `check` on the wizard and closes it. Every page must lay
  // its skin section out whole (a control the section lacks is logged) and
  // the wizard must end on its site list.
  void ShowEveryPage(CPopUploadSiteList& popup, SitePages (*pages_of)(CPopUploadSiteList&),
                     const std::function<void(CPopUploadSiteList&)>& check) {
    MakeProject(2000);
    PopupScript script = Script();
    std::string log;
    script.Wizard([&](CPopUploadSiteList& w) {
      const SitePages site = pages_of(w);
      ::testing::internal::CaptureStderr();
      for (CSubDialog* page : {site.login, site.info, static_cast<CSubDialog*>(site.progress),
                               static_cast<CSubDialog*>(&w.m_siteList)})
        w.ShowPage(page);
      log = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(w.CurrentPage, &w.m_siteList);
      check(w);
      site.progress->Cancel();
      w.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(Run(script, popup), IDCANCEL);
    EXPECT_EQ(log.find("skin-control"), std::string::npos) << log;
  }

  static inline std::string noise_;
  fs::path home_;
  std::string settings_;
  std::vector<std::string> opened_;
  vs::ManualClock* clock_ = nullptr;
  vs::AnsweringDialogService chooser_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<sendquay_test::TestPortal> portal_;
  std::unique_ptr<CDefineSave> holder_;
};

// Each site's progress page with the place of its percentage text.
struct ProgressPageCase {
  CPortalProgressPage* (*page)(CPopUploadSiteList&);
  RECT percent;
};

inline const ProgressPageCase kProgressPages[] = {
    {[](CPopUploadSiteList& w) -> CPortalProgressPage* { return &w.m_kestavoProgress; }, {183, 320, 333, 340}},
    {[](CPopUploadSiteList& w) -> CPortalProgressPage* { return &w.m_zelvanoProgress; }, {183, 320, 333, 340}},
    {[](CPopUploadSiteList& w) -> CPortalProgressPage* { return &w.m_youtubeProgress; }, {190, 322, 340, 342}},
};

inline void UploadWizardTest::OnEachProgressPage(
    const std::function<void(CPopUploadSiteList&, const ProgressPageCase&, CPortalProgressPage&)>& check) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    for (const ProgressPageCase& c : kProgressPages) {
      CPortalProgressPage& page = *c.page(w);
      SCOPED_TRACE(page.TemplateId());
      w.ShowPage(&page);
      page.Cancel();
      check(w, c, page);
    }
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
}

}  // namespace upload_test
