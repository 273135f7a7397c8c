// The second portal's login and information pages in the upload wizard on
// the headless back-end, against the loopback portal: the site list offers
// the site and every page lays its skin section out whole; each login answer
// (the portal's codes, empty fields, replies not in the portal's form) gives
// its message and focus and keeps the page usable; Enter in the id edit logs
// in; the information page offers the portal's categories (Japanese
// included) and the viewer levels each allows, keeps to its lengths, refuses
// an empty title or description and stores what the user chose.
#include "kestavo_wizard_fixture.h"

using namespace upload_test;
namespace {

using kestavo_test::CategoryReply;
using kestavo_test::LoginReply;
using Login = CSaveSubFileUploadKestavoLogin;

TEST_F(KestavoWizardTest, EveryPageAppliesItsWholeSkinSection) {
  CPopUploadSiteList popup(nullptr, context_.get());
  ShowEveryPage(
      popup, [](CPopUploadSiteList& w) { return SitePages{&w.m_kestavoLogin, &w.m_kestavoInfo, &w.m_kestavoProgress}; },
      [](CPopUploadSiteList& w) {
        EXPECT_EQ(w.m_kestavoInfo.SizeGroup.GetCheckedIndex(), 0) << "NORMAL is chosen at the start";
        EXPECT_EQ(w.m_kestavoProgress.FinishChoice(), 0);
      });
  EXPECT_EQ(popup.m_kestavoInfo.m_title.GetLimitText(), 20u);
  EXPECT_EQ(popup.m_kestavoInfo.m_description.GetLimitText(), 50u);
}

// Each login answer: its message, the field that gets the focus, the page
// kept and usable. Replies with a missing key, a value too long for the
// upload record or broken quoting are refused whole.
TEST_F(KestavoWizardTest, LoginAnswers) {
  MakeProject(2000);
  struct Case {
    const char* name;
    const char* id;
    std::string login;       // the portal's login reply; empty: the portal is not asked
    std::string categories;  // the portal's category reply
    PopMessageIndex message;
    UINT focus;  // 0: none
  };
  const std::string fine = LoginReply(0), listed = kestavo_test::DefaultCategories();
  const Case cases[] = {
      {"empty id", "", "", listed, 19, Login::kId},
      {"empty password", "mina", "", listed, 20, Login::kPassword},
      {"wrong id", "mina", LoginReply(-1), listed, 22, Login::kId},
      {"wrong password", "mina", LoginReply(-2), listed, 22, 0},
      {"server trouble", "mina", LoginReply(-99), listed, 24, 0},
      {"server failure", "mina", LoginReply(-999), listed, 24, 0},
      {"an unknown code", "mina", LoginReply(7), listed, 25, 0},
      {"login without Return", "mina", "{\"UserName\":\"x\",\"VodSvr\":\"v\",\"SeedString\":\"s\"}", listed, 21, 0},
      {"login with broken quoting", "mina", "{\"Return\":0,\"VodSvr\":\"v,\"SeedString\":\"s}", listed, 21, 0},
      {"login with a server name too long", "mina", LoginReply(0, "\"" + std::string(400, 'v') + "\""), listed, 21, 0},
      {"categories ERROR", "mina", fine, "ERROR", 25, 0},
      {"no category", "mina", fine, CategoryReply({}), 26, 0},
      {"category without its second record", "mina", fine, "{\"TOTAL\":\"2\",\"DATA1\":\"10,20,0,Music\"}", 25, 0},
      {"category with broken quoting", "mina", fine, "{\"TOTAL\":\"1\",\"DATA1\":\"10,20,0,Music}", 25, 0},
      {"category code too long", "mina", fine, CategoryReply({std::string(300, '1') + ",20,0,Music"}), 25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeHolder(VISTREL_PROGRAM_DIR);
    if (!c.login.empty()) portal_->SetRoute(kestavo_test::kLoginPath, {200, c.login});
    portal_->SetRoute(kestavo_test::kCategoryPath, {200, c.categories});
    const std::size_t logins = portal_->CountRequests(kestavo_test::kLoginPath);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseKestavo(script);
    KestavoLogin(script, c.id, c.login.empty() && *c.id ? "" : "secret", false);
    script.Box(IDOK);
    script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_kestavoLogin.LoginRunning(); },
                      [&](CPopUploadSiteList& w) {
                        EXPECT_EQ(w.CurrentPage, &w.m_kestavoLogin);
                        if (c.focus) {
                          EXPECT_EQ(::GetFocus(), w.m_kestavoLogin.GetDlgItem(c.focus)->m_hWnd);
                        }
                        EXPECT_TRUE(w.m_kestavoLogin.m_login.IsWindowEnabled()) << "the page is usable again";
                        w.EndDialog(IDCANCEL);
                      });
    Run(script, popup);
    ASSERT_EQ(script.BoxTexts().size(), 1u);
    EXPECT_EQ(script.BoxTexts()[0], PopText(c.message));
    EXPECT_EQ(portal_->CountRequests(kestavo_test::kLoginPath), logins + (c.login.empty() ? 0 : 1));
    if (c.categories == listed) {
      EXPECT_TRUE(Client().LoginId.empty()) << "nothing of a refused login is kept";
    }
  }
}

// Enter in the id edit runs the login, as the button does; a login opens the
// information page, whose lists are the portal's: the categories in the
// portal's order and, for each, the viewer levels from its lowest up.
TEST_F(KestavoWizardTest, TheInformationPageOffersThePortalsListsAndKeepsToItsLimits) {
  MakeProject(2000);
  portal_->SetRoute(kestavo_test::kCategoryPath,
                    {200, CategoryReply({"10,20,0,音楽", "11,21,10002,旅行, 海", "12,22,10003,特別"})});
  // The desktop (here the home folder) holds two earlier uploads.
  std::ofstream(home_ / "kestavo-upload.mp4") << "x";
  std::ofstream(home_ / "kestavo-upload1.mp4") << "x";
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseKestavo(script);
  script.Wizard([](CPopUploadSiteList& w) {
    w.m_kestavoLogin.m_id.SetWindowText("mina");
    w.m_kestavoLogin.m_password.SetWindowText("secret");
    w.m_kestavoLogin.m_idSave.Checked = 1;
    w.m_kestavoLogin.m_id.SetFocus();
    vs::testing::PressKey(VK_RETURN);
  });
  const auto& names = holder_->Kestavo()->ViewerLevelNames;
  script.WizardWhen(
      [](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_kestavoInfo; },
      [&](CPopUploadSiteList& w) {
        CSaveSubFileUploadKestavoInfo& info = w.m_kestavoInfo;
        EXPECT_EQ(w.m_kestavoLogin.m_id.GetWindowText(), "mina") ;
        EXPECT_EQ(info.m_file.GetWindowText(), "kestavo-upload2.mp4");
        EXPECT_EQ(Client().UploadFileName, "kestavo-upload2.mp4");
        EXPECT_EQ(Client().UploadFilePath, (home_ / "kestavo-upload2.mp4").string());
        ASSERT_EQ(info.m_category.GetCount(), 3);
        EXPECT_EQ(info.m_category.GetLBText(1), "旅行, 海");
        ASSERT_EQ(info.m_viewerLevel.GetCount(), 4) << "the first category is for everyone";
        EXPECT_EQ(info.m_viewerLevel.GetLBText(0), names[0]);
        info.m_category.SetCurSel(1);
        info.OnCategoryChange();
        ASSERT_EQ(info.m_viewerLevel.GetCount(), 2) << "10002: the excellent and special levels only";
        EXPECT_EQ(info.m_viewerLevel.GetLBText(0), names[2]);
        EXPECT_EQ(info.m_viewerLevel.GetLBText(1), names[3]);
        // Typing stops at the lengths.
        info.m_title.SetFocus();
        vs::testing::TypeText("海辺の一日を撮った動画です。とても楽しかったので皆さんに");
        EXPECT_EQ(info.m_title.GetWindowText(), "海辺の一日を撮った動画です。とても楽しか");
        info.m_description.SetFocus();
        vs::testing::TypeText(std::string(60, 'x'));
        EXPECT_EQ(info.m_description.GetWindowText(), std::string(50, 'x'));
        info.m_description.SetWindowText("");
        w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
      });
  script.Box(IDOK);  // no description
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_kestavoInfo);
    EXPECT_EQ(::GetFocus(), w.m_kestavoInfo.m_description.m_hWnd);
    w.m_kestavoInfo.m_description.SetWindowText("浜辺");
    w.m_kestavoInfo.m_title.SetWindowText("");
    w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
  });
  script.Box(IDOK);  // no title
  script.Wizard([](CPopUploadSiteList& w) {
    CSaveSubFileUploadKestavoInfo& info = w.m_kestavoInfo;
    EXPECT_EQ(w.CurrentPage, &info);
    EXPECT_EQ(::GetFocus(), info.m_title.m_hWnd);
    info.m_title.SetWindowText("海");
    info.m_viewerLevel.SetCurSel(1);
    info.m_adult.Checked = 1;
    info.m_scrap.Checked = 1;
    info.m_hd.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    info.m_hd.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.m_kestavoInfo.SizeGroup.GetCheckedIndex(), 1);
    // Stored without starting the progress page.
    EXPECT_TRUE(w.m_kestavoInfo.CanGoNext());
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  ASSERT_EQ(script.BoxTexts().size(), 2u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(12));
  EXPECT_EQ(script.BoxTexts()[1], PopText(11));
  const CKestavoUpload& client = Client();
  EXPECT_EQ(client.Title, "海");
  EXPECT_EQ(client.Description, "浜辺");
  EXPECT_EQ(client.CategoryFirstCode, "11");
  EXPECT_EQ(client.CategorySecondCode, "21");
  EXPECT_EQ(client.ViewerLevelText, "10003");
  EXPECT_EQ(client.AdultFlag, "y");
  EXPECT_EQ(client.ScrapFlag, "1");
  EXPECT_EQ(client.HdImage, 1);
  EXPECT_EQ(client.SkipLogin, 1);

  // ID SAVE was ticked: the next wizard opens the information page at once,
  // without asking the portal.
  const std::size_t logins = portal_->CountRequests(kestavo_test::kLoginPath);
  CPopUploadSiteList again(nullptr, context_.get());
  PopupScript second = Script();
  ChooseKestavo(second);
  second.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_kestavoInfo);
    EXPECT_EQ(w.m_kestavoInfo.m_category.GetCurSel(), 0);
    w.EndDialog(IDCANCEL);
  });
  Run(second, again);
  EXPECT_EQ(portal_->CountRequests(kestavo_test::kLoginPath), logins);
}

}  // namespace
