// The video site's login and information pages in the upload wizard on the
// headless back-end, against the loopback video site over TLS: the pages lay
// their skin sections out whole; each login answer gives its message and
// keeps the page, a good login opens the information page, whose category
// list is the site's translated through the skin, whose edits keep to the
// library's buffers, whose Next refuses an empty text or a missing
// agreement in that order and stores the rest; every showing starts afresh.
#include "base/utf.h"
#include "youtube_wizard_fixture.h"

using namespace upload_test;
namespace {

using sendmoor_test::kCategoriesPath;
using sendmoor_test::kLoginPath;

TEST_F(YoutubeWizardTest, EveryPageAppliesItsWholeSkinSection) {
  CPopUploadSiteList popup(nullptr, context_.get());
  ShowEveryPage(
      popup, [](CPopUploadSiteList& w) { return SitePages{&w.m_youtubeLogin, &w.m_youtubeInfo, &w.m_youtubeProgress}; },
      [](CPopUploadSiteList& w) { EXPECT_FALSE(w.m_youtubeInfo.m_terms.GetWindowText().empty()); });
  // The terms link goes to the site's own page.
  EXPECT_EQ(popup.m_youtubeInfo.m_terms.Page(), "https://127.0.0.1:" + std::to_string(site_->portal().tls_port()) +
                                                    "/terms");
}

// Each answer of a login: its message, the field that gets the focus, the
// site asked or not, and the page kept and usable.
TEST_F(YoutubeWizardTest, LoginAnswers) {
  MakeProject(2000);
  struct Case {
    const char* name;
    const char* id;
    const char* password;
    sendquay_test::Route login;  // the site's answer (its first line the status)
    const char* categories;
    PopMessageIndex message;
    UINT focus;  // 0: not checked
    std::size_t asked;
  };
  const std::string key = std::string("\r\n") + sendmoor_test::kSessionKey;
  const Case cases[] = {
      {"no id", "", "secret", {200, "1" + key}, sendmoor_test::kCategoryReply, 19, CSaveSubFileUploadYoutubeLogin::kId, 0},
      {"no password", "mina", "", {200, "1" + key}, sendmoor_test::kCategoryReply, 20,
       CSaveSubFileUploadYoutubeLogin::kPassword, 0},
      {"refused", "mina", "wrong", {200, "-98"}, sendmoor_test::kCategoryReply, 22,
       CSaveSubFileUploadYoutubeLogin::kPassword, 1},
      {"site says unreachable", "mina", "secret", {200, "-99"}, sendmoor_test::kCategoryReply, 23, 0, 1},
      {"another status", "mina", "secret", {200, "7"}, sendmoor_test::kCategoryReply, 25, 0, 1},
      {"not a number", "mina", "secret", {200, "<html>welcome</html>"}, sendmoor_test::kCategoryReply, 25, 0, 1},
      {"no category", "mina", "secret", {200, "1" + key}, "Music", 25, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site_->portal().SetRoute(kLoginPath, c.login);
    site_->portal().SetRoute(kCategoriesPath, {200, c.categories});
    const std::size_t logins = site_->portal().CountRequests(kLoginPath);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseYoutube(script);
    Login(script, c.id, c.password, false);
    script.Box(IDOK);
    script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_youtubeLogin.LoginRunning(); },
                      [&](CPopUploadSiteList& w) {
                        EXPECT_EQ(w.CurrentPage, &w.m_youtubeLogin);
                        if (c.focus) {
                          EXPECT_EQ(::GetFocus(), w.m_youtubeLogin.GetDlgItem(c.focus)->m_hWnd);
                        }
                        EXPECT_TRUE(w.m_youtubeLogin.m_login.IsWindowEnabled()) << "the page is usable again";
                        w.EndDialog(IDCANCEL);
                      });
    Run(script, popup);
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    EXPECT_EQ(script.BoxTexts()[0], PopText(c.message));
    EXPECT_EQ(site_->portal().CountRequests(kLoginPath), logins + c.asked);
  }
}

// The login's faults: the site out of reach or not trusted, its answers
// broken, the library missing; each a message on a usable page, in time.
TEST_F(YoutubeWizardTest, LoginFaultsEndWithTheirMessageInTime) {
  MakeProject(2000);
  using sendquay_test::Fault;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    PopMessageIndex message;
    const char* names;  // what the message names, or null
  };
  const Case cases[] = {
      {"unreachable", [&] { WriteSiteSettings(); site_->portal().Stop(); }, 23, nullptr},
      {"untrusted certificate", [&] { WriteSiteSettings({{"ca_file", ""}}); }, 23, nullptr},
      {"silent site", [&] { site_->portal().SetRoute(kLoginPath, {200, "1", Fault::kNeverAnswer}); }, 23, nullptr},
      {"garbage login answer", [&] { site_->portal().SetRoute(kLoginPath, {200, "1", Fault::kGarbage}); }, 23, nullptr},
      {"garbage categories", [&] { site_->portal().SetRoute(kCategoriesPath, {200, "x", Fault::kGarbage}); }, 25,
       nullptr},
      {"categories cut short",
       [&] {
         site_->portal().SetRoute(kCategoriesPath, {200, "Music$VARN*Pets$VARN*", Fault::kCloseMidReply});
       },
       25, nullptr},
      {"library missing", [&] { MakeHolder(m.folder.path()); }, 25, "Sendmoor.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseYoutube(script);
    Login(script, "mina", "secret", false);
    script.Box(IDOK);
    script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_youtubeLogin.LoginRunning(); },
                      [](CPopUploadSiteList& w) {
                        EXPECT_EQ(w.CurrentPage, &w.m_youtubeLogin);
                        EXPECT_TRUE(w.m_youtubeLogin.m_login.IsWindowEnabled());
                        w.EndDialog(IDCANCEL);
                      });
    const auto start = std::chrono::steady_clock::now();
    Run(script, popup);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    EXPECT_EQ(script.BoxTexts()[0].rfind(PopText(c.message), 0), 0u) << script.BoxTexts()[0];
    if (c.names) {
      EXPECT_NE(script.BoxTexts()[0].find(c.names), std::string::npos) << script.BoxTexts()[0];
    }
    // The next case starts from a sound site and a fresh holder.
    site_.reset();
    site_ = std::make_unique<sendmoor_test::YoutubePortal>((fs::path(m.folder.path()) / "site/").string());
    WriteSiteSettings();
    MakeHolder(VISTREL_PROGRAM_DIR);
  }
}

// The information page: the site's categories translated through the skin
// (Japanese kept as sent), the edits' limits, the checks of Next in their
// order with the focus on the field to mend, and what Next stores; a second
// showing starts afresh.
TEST_F(YoutubeWizardTest, TheInformationPageOffersTheSitesListAndChecksInOrder) {
  MakeProject(2000);
  site_->portal().SetRoute(kCategoriesPath, {200, "Music$VARN*Autos & Vehicles$VARN*旅行 & 行事$VARN*Pets"});
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseYoutube(script);
  Login(script, "mina", "secret", true);
  script.WizardWhen(OnInformation, [&](CPopUploadSiteList& w) {
    CSaveSubFileUploadYoutubeInfo& info = w.m_youtubeInfo;
    EXPECT_EQ(info.m_file.GetWindowText(), "youtube-upload.mp4");
    EXPECT_EQ(Client().UploadFilePath, (home_ / "youtube-upload.mp4").string());
    ASSERT_EQ(info.m_category.GetCount(), 3);
    EXPECT_EQ(info.m_category.GetLBText(0), "Music");
    EXPECT_EQ(info.m_category.GetLBText(1), "Cars and vehicles");
    EXPECT_EQ(info.m_category.GetLBText(2), "旅行_行事");
    EXPECT_EQ(info.m_category.GetCurSel(), 0);
    EXPECT_EQ(info.PublicGroup.GetCheckedIndex(), 0);
    EXPECT_EQ(info.m_agree.Checked, 0);
    // Typing stops where the library's buffers would cut the text.
    const std::string sentence = "海辺で凧を揚げた一日の動画です。";  // 16 units
    std::string long_text;
    for (int i = 0; i < 30; ++i) long_text += sentence;
    info.m_title.SetFocus();
    vs::testing::TypeText(long_text);
    EXPECT_EQ(vs::Utf8ToUtf16(info.m_title.GetWindowText()).size(), 85u);
    EXPECT_LE(info.m_title.GetWindowText().size(), 255u);
    info.m_description.SetFocus();
    vs::testing::TypeText(long_text);
    EXPECT_EQ(vs::Utf8ToUtf16(info.m_description.GetWindowText()).size(), 341u);
    EXPECT_LE(info.m_description.GetWindowText().size(), 1023u);
    info.m_tags.SetFocus();
    vs::testing::TypeText(std::string(100, 't'));
    EXPECT_EQ(info.m_tags.GetWindowText(), std::string(85, 't'));
    for (CZRColorEdit* edit : {&info.m_title, &info.m_description, &info.m_tags}) edit->SetWindowText("");
    w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
  });
  // Each check in turn: the field mended, Next again.
  struct Check {
    PopMessageIndex message;
    std::function<CWnd&(CSaveSubFileUploadYoutubeInfo&)> field;
    std::function<void(CSaveSubFileUploadYoutubeInfo&)> mend;
  };
  const Check checks[] = {
      {11, [](auto& i) -> CWnd& { return i.m_title; }, [](auto& i) { i.m_title.SetWindowText("凧の日"); }},
      {12, [](auto& i) -> CWnd& { return i.m_description; }, [](auto& i) { i.m_description.SetWindowText("砂丘"); }},
      {13, [](auto& i) -> CWnd& { return i.m_tags; }, [](auto& i) { i.m_tags.SetWindowText("凧, 海"); }},
      {39, [](auto& i) -> CWnd& { return i.m_agree; }, [](auto& i) { i.m_agree.Checked = 1; }},
  };
  for (const Check& check : checks) {
    script.Box(IDOK);
    script.Wizard([&check](CPopUploadSiteList& w) {
      EXPECT_EQ(w.CurrentPage, &w.m_youtubeInfo);
      EXPECT_EQ(::GetFocus(), check.field(w.m_youtubeInfo).m_hWnd) << "message " << check.message;
      check.mend(w.m_youtubeInfo);
      if (check.message == 39) {
        w.m_youtubeInfo.m_category.SetCurSel(2);
        w.m_youtubeInfo.m_private.SetState(CZRHoverButton::kChecked);
        // Stored without starting the upload: Next is asked directly.
        EXPECT_TRUE(w.m_youtubeInfo.CanGoNext());
        w.ShowPage(&w.m_siteList);
        w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kYoutube);
        return;
      }
      w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
    });
  }
  // ID SAVE was ticked: back through the site list the information page
  // opens at once, afresh, without asking the site.
  script.Wizard([](CPopUploadSiteList& w) {
    CSaveSubFileUploadYoutubeInfo& info = w.m_youtubeInfo;
    EXPECT_EQ(w.CurrentPage, &info);
    EXPECT_EQ(info.m_title.GetWindowText(), "");
    EXPECT_EQ(info.m_description.GetWindowText(), "");
    EXPECT_EQ(info.m_tags.GetWindowText(), "");
    EXPECT_EQ(info.m_category.GetCount(), 3);
    EXPECT_EQ(info.m_category.GetCurSel(), 0);
    EXPECT_EQ(info.PublicGroup.GetCheckedIndex(), 0);
    EXPECT_EQ(info.m_agree.Checked, 0);
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  ASSERT_EQ(script.BoxTexts().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(script.BoxTexts()[i], PopText(checks[i].message));
  EXPECT_EQ(Client().Title, "凧の日");
  EXPECT_EQ(Client().Description, "砂丘");
  EXPECT_EQ(Client().Tags, "凧, 海");
  EXPECT_EQ(Client().CategoryIndex, 2);
  EXPECT_EQ(Client().PrivateFlag, 1);
  EXPECT_EQ(Client().SkipLogin, 1);
  EXPECT_EQ(site_->portal().CountRequests(kLoginPath), 1u);
}

}  // namespace
