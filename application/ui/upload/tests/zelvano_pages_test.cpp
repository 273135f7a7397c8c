// The first portal's login and information pages in the upload wizard on
// the headless back-end, against the loopback portal: every page lays its
// skin section out whole; each login answer gives its message and focus
// (1300 the recovery page, nothing shown), a refused login keeps the page
// and a good one opens the information page, whose lists are the portal's
// (Japanese included), whose edits keep to the portal's lengths, whose
// adult lock follows the category, and whose Next refuses what the portal
// would not take. The site choice's length question.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clips/clip_bgm.h"
#include "ui/upload/upload_progress_page.h"
#include "upload_wizard_fixture.h"

using namespace upload_test;
namespace {

TEST_F(UploadWizardTest, EveryPageAppliesItsWholeSkinSection) {
  CPopUploadSiteList popup(nullptr, context_.get());
  ShowEveryPage(
      popup, [](CPopUploadSiteList& w) { return SitePages{&w.m_zelvanoLogin, &w.m_zelvanoInfo, &w.m_zelvanoProgress}; },
      [](CPopUploadSiteList& w) {
        // The frame's title stands above the pages, none of it under them.
        RECT frame;
        w.m_frame.GetWindowRect(&frame);
        w.ScreenToClient(&frame);
        EXPECT_LE(frame.top + w.m_frame.m_captionRect.bottom, CPopUploadSiteList::PageRect.top);
        EXPECT_GT(w.m_frame.m_captionRect.bottom, 0);
        EXPECT_FALSE(w.m_pre.IsWindowEnabled());
        EXPECT_FALSE(w.m_next.IsWindowEnabled());
      });
  EXPECT_EQ(popup.m_zelvanoInfo.m_title.GetLimitText(), 20u);
  EXPECT_EQ(popup.m_zelvanoInfo.m_content.GetLimitText(), 50u);
  EXPECT_EQ(popup.m_zelvanoInfo.m_tags.GetLimitText(), 20u);
}

// Each answer of the portal's login: its message, the field that gets the
// focus, and no page change; 1300 opens the recovery page and shows nothing.
TEST_F(UploadWizardTest, LoginAnswers) {
  MakeProject(2000);
  struct Case {
    const char* id;
    const char* password;
    const char* code;         // the portal's login code; null: the portal is not asked
    PopMessageIndex message;  // 0: none
    UINT focus;
  };
  const Case cases[] = {
      {"", "secret", nullptr, 19, CSaveSubFileUploadZelvanoLogin::kId},
      {"mina", "", nullptr, 20, CSaveSubFileUploadZelvanoLogin::kPassword},
      {"mina", "secret", "1200", 29, CSaveSubFileUploadZelvanoLogin::kId},
      {"mina", "secret", "1400", 27, CSaveSubFileUploadZelvanoLogin::kId},
      {"mina", "secret", "1500", 28, CSaveSubFileUploadZelvanoLogin::kPassword},
      {"mina", "secret", "77", 25, 0},
      {"mina", "secret", "1300", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : c.id);
    opened_.clear();
    if (c.code) portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login(c.code, "")});
    const std::size_t logins = portal_->CountRequests(kLoginPath);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseZelvano(script);
    Login(script, c.id, c.password, false);
    if (c.message) script.Box(IDOK);
    script.WizardWhen([](CPopUploadSiteList& w) { return !w.m_zelvanoLogin.LoginRunning(); },
                      [&](CPopUploadSiteList& w) {
                        EXPECT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
                        if (c.focus) {
                          EXPECT_EQ(::GetFocus(), w.m_zelvanoLogin.GetDlgItem(c.focus)->m_hWnd);
                        }
                        EXPECT_TRUE(w.m_zelvanoLogin.m_login.IsWindowEnabled()) << "the page is usable again";
                        w.EndDialog(IDCANCEL);
                      });
    Run(script, popup);
    ASSERT_EQ(script.BoxTexts().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(script.BoxTexts()[0], PopText(c.message));
    }
    EXPECT_EQ(portal_->CountRequests(kLoginPath), logins + (c.code ? 1 : 0));
    if (std::string(c.code ? c.code : "") == "1300") {
      ASSERT_EQ(opened_.size(), 1u);
      EXPECT_EQ(opened_[0], PortalBase(true) + "/PwdWizard/NwPwdWizMain.asp?originalURL=http%3A%2F%2F127.0.0.1%3A" +
                                std::to_string(portal_->port()) + "%2F");
    } else {
      EXPECT_TRUE(opened_.empty());
    }
  }
}

// The login runs off the interface thread: while the portal takes its time,
// the wizard's loop keeps turning and the page's controls wait disabled.
TEST_F(UploadWizardTest, TheInterfaceAnswersWhileTheLoginWaitsForThePortal) {
  MakeProject(2000);
  portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("1500", ""), sendquay_test::Fault::kDrip, 20});
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  int turns_while_waiting = 0;
  script.OnTurn = [&](CPopUploadSiteList& w) {
    if (w.m_zelvanoLogin.m_hWnd && w.m_zelvanoLogin.LoginRunning()) {
      ++turns_while_waiting;
      EXPECT_FALSE(w.m_zelvanoLogin.m_login.IsWindowEnabled());
    }
  };
  ChooseZelvano(script);
  Login(script, "mina", "secret", false);
  script.Box(IDOK);
  script.Wizard([](CPopUploadSiteList& w) { w.EndDialog(IDCANCEL); });
  Run(script, popup);
  EXPECT_GE(turns_while_waiting, 3) << "the interface waited for the portal";
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(28));
}

// A slow login shows that it waits: the wait cursor, wherever the pointer
// goes on the page, until the answer comes; then the fields' own shape.
TEST_F(UploadWizardTest, TheWaitCursorShowsWhileTheLoginWaitsForThePortal) {
  MakeProject(2000);
  portal_->SetRoute(kLoginPath, {200, sendquay_test::replies::Login("1500", ""), sendquay_test::Fault::kDrip, 20});
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  int waits_shown = 0, turns_while_waiting = 0;
  script.OnTurn = [&](CPopUploadSiteList& w) {
    CSaveSubFileUploadZelvanoLogin& page = w.m_zelvanoLogin;
    if (!page.m_hWnd || !page.LoginRunning()) return;
    ++turns_while_waiting;
    if (GetCursor() == wait) ++waits_shown;
    // The pointer moves on, over the fields and the page.
    vs::testing::MoveToWindow(turns_while_waiting % 2 ? static_cast<CWnd*>(&page.m_id) : &page, 6, 6);
    EXPECT_EQ(GetCursor(), wait);
  };
  ChooseZelvano(script);
  Login(script, "mina", "secret", false);
  script.Box(IDOK);
  script.Wizard([&](CPopUploadSiteList& w) {
    vs::testing::MoveToWindow(&w.m_zelvanoLogin.m_password, 6, 6);
    EXPECT_NE(GetCursor(), wait);
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  EXPECT_GE(turns_while_waiting, 3);
  EXPECT_EQ(waits_shown, turns_while_waiting) << "the login started without the wait cursor";
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(28));
}

// The information page shows the portal's lists, keeps to the lengths, locks
// "19" on the adult category, refuses an empty title or description and
// stores what the user chose; every showing starts afresh.
TEST_F(UploadWizardTest, TheInformationPageOffersThePortalsListsAndKeepsToItsLimits) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  Login(script, "mina", "secret", true);
  script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_zelvanoInfo; },
                    [&](CPopUploadSiteList& w) {
                      CSaveSubFileUploadZelvanoInfo& info = w.m_zelvanoInfo;
                      EXPECT_EQ(info.m_file.GetWindowText(), "zelvano-upload.mp4");
                      EXPECT_EQ(holder_->Zelvano().UploadFilePath, (home_ / "zelvano-upload.mp4").string());
                      ASSERT_EQ(info.m_folder.GetCount(), 2);
                      EXPECT_EQ(info.m_folder.GetLBText(0), "旅行の動画");
                      ASSERT_EQ(info.m_group.GetCount(), 2);
                      EXPECT_EQ(info.m_group.GetLBText(1), "趣味");
                      ASSERT_EQ(info.m_category.GetCount(), 2);
                      EXPECT_EQ(info.m_category.GetLBText(0), "家族");
                      EXPECT_EQ(info.m_scope.GetCount(), 4);
                      EXPECT_EQ(info.m_adult.Checked, 0);
                      EXPECT_EQ(info.m_scrap.Checked, 1);
                      EXPECT_EQ(info.m_link.Checked, 1);
                      // Typing stops at the portal's lengths, counted in UTF-16 units.
                      info.m_title.SetFocus();
                      vs::testing::TypeText("海辺の一日を撮った動画です。とても楽しかったので皆さんに");
                      EXPECT_EQ(info.m_title.GetWindowText(), "海辺の一日を撮った動画です。とても楽しか");
                      info.m_tags.SetFocus();
                      vs::testing::TypeText("😀😀😀😀😀😀😀😀😀😀😀");
                      EXPECT_EQ(info.m_tags.GetWindowText(), "😀😀😀😀😀😀😀😀😀😀");
                      info.m_content.SetFocus();
                      vs::testing::TypeText(std::string(60, 'x'));
                      EXPECT_EQ(info.m_content.GetWindowText(), std::string(50, 'x'));
                      // The adult category locks "19"; another group frees it.
                      info.m_category.SetCurSel(1);
                      info.OnCategoryChange();
                      EXPECT_EQ(info.m_adult.Checked, 1);
                      EXPECT_FALSE(info.m_adult.IsWindowEnabled());
                      info.m_group.SetCurSel(1);
                      info.OnGroupChange();
                      EXPECT_EQ(info.m_adult.Checked, 0);
                      EXPECT_TRUE(info.m_adult.IsWindowEnabled());
                      EXPECT_EQ(info.m_category.GetLBText(0), "音楽");
                      info.m_folder.SetCurSel(1);
                      info.m_scope.SetCurSel(3);
                      info.m_scrap.Checked = 0;
                      info.m_content.SetWindowText("");
                      w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
                    });
  script.Box(IDOK);  // no description
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_zelvanoInfo);
    EXPECT_EQ(::GetFocus(), w.m_zelvanoInfo.m_content.m_hWnd);
    w.m_zelvanoInfo.m_content.SetWindowText("浜辺");
    w.m_zelvanoInfo.m_title.SetWindowText("");
    w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
  });
  script.Box(IDOK);  // no title
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_zelvanoInfo);
    w.m_zelvanoInfo.m_title.SetWindowText("海");
    // The page is left before Next, and the progress page is not started.
    EXPECT_TRUE(w.m_zelvanoInfo.CanGoNext());
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  ASSERT_EQ(script.BoxTexts().size(), 2u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(12));
  EXPECT_EQ(script.BoxTexts()[1], PopText(11));
  const CZelvanoUpload& client = holder_->Zelvano();
  EXPECT_EQ(client.Title, "海");
  EXPECT_EQ(client.Content, "浜辺");
  EXPECT_EQ(client.Tags, "😀😀😀😀😀😀😀😀😀😀");
  EXPECT_EQ(client.FolderIndex, 1);
  EXPECT_EQ(client.CategoryGroupIndex, 1);
  EXPECT_EQ(client.CategoryIndex, 0);
  EXPECT_EQ(client.ScopeIndex, 3);
  EXPECT_EQ(client.AdultOnly, 0);
  EXPECT_EQ(client.ScrapAllowed, 0);
  EXPECT_EQ(client.OuterLinkAllowed, 1);
  EXPECT_EQ(client.SkipLogin, 1);

  // ID SAVE was ticked: the next wizard opens the information page at once,
  // afresh, without asking the portal.
  const std::size_t logins = portal_->CountRequests(kLoginPath);
  CPopUploadSiteList again(nullptr, context_.get());
  PopupScript second = Script();
  ChooseZelvano(second);
  second.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_zelvanoInfo);
    EXPECT_EQ(w.m_zelvanoInfo.m_title.GetWindowText(), "");
    EXPECT_EQ(w.m_zelvanoInfo.m_scrap.Checked, 1);
    EXPECT_EQ(w.m_zelvanoInfo.m_folder.GetCurSel(), 0);
    w.EndDialog(IDCANCEL);
  });
  Run(second, again);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), logins);
}

// A user's own clicks and keys: the login page takes the typing at once
// (its first field has the focus), Enter logs in, and the information page
// shown in its place takes what is typed into the field the user clicks;
// the hidden login page gets none of it.
TEST_F(UploadWizardTest, TypingReachesTheFieldsOfThePageShown) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  script.Wizard([](CPopUploadSiteList& w) {
    ASSERT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
    vs::testing::TypeText("mina");
    vs::testing::ClickWindow(&w.m_zelvanoLogin.m_password, 4, 4);
    vs::testing::TypeText("secret");
    vs::testing::PressKey(VK_RETURN);
  });
  script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_zelvanoInfo; },
                    [](CPopUploadSiteList& w) {
                      CSaveSubFileUploadZelvanoInfo& info = w.m_zelvanoInfo;
                      EXPECT_EQ(::GetFocus(), info.m_fileFind.m_hWnd) << "the page's first control";
                      const std::pair<CZRColorEdit*, const char*> fields[] = {
                          {&info.m_title, "海辺"}, {&info.m_content, "A day by the sea"}, {&info.m_tags, "sea"}};
                      for (const auto& [field, text] : fields) {
                        vs::testing::ClickWindow(field, 4, 4);
                        vs::testing::TypeText(text);
                      }
                      for (const auto& [field, text] : fields) EXPECT_EQ(field->GetWindowText(), text);
                      EXPECT_EQ(w.m_zelvanoLogin.m_id.GetWindowText(), "mina");
                      EXPECT_EQ(w.m_zelvanoLogin.m_password.GetWindowText(), "");
                      w.EndDialog(IDCANCEL);
                    });
  Run(script, popup);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 1u);
}

// On every site's login page a space is part of what the user types, as a
// keyboard sends it (the key, then its text): it goes into the id and the
// password and starts no login.
TEST_F(UploadWizardTest, SpaceIsTypedIntoTheLoginFieldsOfEverySite) {
  MakeProject(2000);
  auto type = [](const std::string& before, const std::string& after) {
    vs::testing::TypeText(before);
    vs::testing::PressKey(VK_SPACE);
    vs::testing::TypeText(" " + after);
  };
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    for (CPortalLoginPage* page : {static_cast<CPortalLoginPage*>(&w.m_zelvanoLogin),
                                   static_cast<CPortalLoginPage*>(&w.m_kestavoLogin),
                                   static_cast<CPortalLoginPage*>(&w.m_youtubeLogin)}) {
      w.ShowPage(page);
      vs::testing::ClickWindow(&page->m_id, 4, 4);
      type("mi", "na");
      vs::testing::ClickWindow(&page->m_password, 4, 4);
      type("pass", "word");
      EXPECT_EQ(page->m_id.GetWindowText(), "mi na") << page->TemplateId();
      EXPECT_EQ(page->m_password.GetWindowText(), "pass word") << page->TemplateId();
      EXPECT_FALSE(page->LoginRunning()) << page->TemplateId();
      EXPECT_EQ(w.CurrentPage, page);
    }
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  EXPECT_EQ(portal_->CountRequests(kLoginPath), 0u);
}

// Every site's login page: an intro line above two etched lines (black, white
// one pixel below, at 46 and 118 from 29 to 357, both ends) that part the intro, the
// fields and the rest; no control crosses them, and the site's picture
// stands beside Log in, not between it and the links.
TEST_F(UploadWizardTest, LoginPagesHaveTheirIntroAndTheirSeparatorLines) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    const std::pair<CPortalLoginPage*, UINT> pages[] = {
        {&w.m_zelvanoLogin, CSaveSubFileUploadZelvanoLogin::kLogo},
        {&w.m_kestavoLogin, CSaveSubFileUploadKestavoLogin::kLogo},
        {&w.m_youtubeLogin, CSaveSubFileUploadYoutubeLogin::kLogo}};
    for (const auto& [each, logo] : pages) {
      CPortalLoginPage& page = *each;
      SCOPED_TRACE(page.TemplateId());
      w.ShowPage(&page);
      const vs::Bitmap shot = vs::testing::WindowPixels(&page);
      ASSERT_FALSE(shot.IsNull());
      for (int y : {46, 118})
        for (int x : {29, 100, 200, 356, 357}) {
          EXPECT_EQ(shot.GetPixel(x, y), RGB(0, 0, 0)) << x << "," << y;
          EXPECT_EQ(shot.GetPixel(x, y + 1), RGB(255, 255, 255)) << x << "," << y + 1;
        }
      RECT login;
      page.m_login.GetWindowRect(&login);
      page.ScreenToClient(&login);
      bool intro = false;
      for (CWnd* child = page.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible()) continue;
        RECT r;
        child->GetWindowRect(&r);
        page.ScreenToClient(&r);
        for (int y : {46, 118})
          EXPECT_FALSE(r.top <= y + 1 && r.bottom > y && r.left < 357 && r.right > 29)
              << "control " << child->GetDlgCtrlID() << " crosses the line at " << y;
        if (r.bottom <= 46 && !child->GetWindowText().empty()) intro = true;
        if (child->GetDlgCtrlID() == static_cast<int>(logo)) {
          EXPECT_LT(r.top, login.bottom) << "the picture stands below Log in";
        }
      }
      EXPECT_TRUE(intro) << "no intro line";
    }
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
}

// Every site's progress page draws its percentage from the skin's pictures:
// the phase's mark and name, the bar's ends and channel, and the text
// "Project Encoding n%" right-aligned in its place.
TEST_F(UploadWizardTest, ProgressPagesDrawTheirPicturesAndTheRightAlignedPercentage) {
  const COLORREF grey = RGB(221, 221, 221);
  OnEachProgressPage([&](CPopUploadSiteList&, const ProgressPageCase& c, CPortalProgressPage& page) {
    EXPECT_TRUE(page.ArtLoaded());
    EXPECT_EQ(page.ProgressText(), "Project Encoding 0%");
    const vs::Bitmap shot = vs::testing::WindowPixels(&page);
    ASSERT_FALSE(shot.IsNull());
    // The text's ink: its right edge near the place's right, its left well
    // inside (right-aligned), nothing of it outside.
    int left = c.percent.right, right = c.percent.left;
    for (int y = c.percent.top; y < c.percent.bottom; ++y)
      for (int x = c.percent.left - 20; x < c.percent.right + 10; ++x)
        if (GetRValue(shot.GetPixel(x, y)) < 100 && GetBValue(shot.GetPixel(x, y)) < 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_GE(right, c.percent.right - 6);
    EXPECT_LT(right, c.percent.right);
    EXPECT_GT(left, c.percent.left + 10);
    // The encode's mark and name, the bar's ends and its channel.
    EXPECT_NE(shot.GetPixel(39 + 3, 320 + 10), grey) << "no phase mark";
    EXPECT_NE(shot.GetPixel(40 + 7, 344 + 9), grey) << "no left end";
    EXPECT_NE(shot.GetPixel(334 + 7, 344 + 9), grey) << "no right end";
    EXPECT_NE(shot.GetPixel(54 + 140, 344 + 2), grey) << "no channel";
    bool name = false;
    for (int x = 64; x < 64 + 110 && !name; ++x)
      for (int y = 320; y < 340 && !name; ++y) name = GetRValue(shot.GetPixel(x, y)) < 100;
    EXPECT_TRUE(name) << "no phase name";
  });
}

// What a finished upload does by the user's finish choice: staying in the
// program (or no choice) shows the site's completion message and closes the
// wizard; closing the program or powering off closes it without a message
// and hands the request to the main window.
TEST_F(UploadWizardTest, FinishChoicesOfAFinishedUpload) {
  MakeProject(2000);
  struct Case {
    int choice;
    bool told;
    int request;
  };
  const Case cases[] = {{FINISH_CLOSE_WIZARD, true, FINISH_NONE},
                        {FINISH_NONE, true, FINISH_NONE},
                        {FINISH_CLOSE_PROGRAM, false, FINISH_CLOSE_PROGRAM},
                        {FINISH_POWER_OFF, false, FINISH_POWER_OFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    script.Wizard([&](CPopUploadSiteList& w) {
      w.ShowPage(&w.m_zelvanoProgress);
      w.m_zelvanoProgress.Cancel();
      // As the page posts it once its upload went through.
      w.PostMessage(WM_SAVE_JOB_FINISHED, static_cast<WPARAM>(c.choice),
                    reinterpret_cast<LPARAM>(static_cast<CUploadProgressPage*>(&w.m_zelvanoProgress)));
    });
    if (c.told) script.Box(IDCANCEL);
    script.UntilClosed();
    // A box no step expects is closed by the script, which says so.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(script, popup), IDOK);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("found no window"), std::string::npos) << "a message nobody expected";
    EXPECT_EQ(popup.FinishRequest, c.request);
    EXPECT_EQ(script.BoxTexts(), c.told ? std::vector<std::string>{PopText(16)} : std::vector<std::string>{});
    EXPECT_TRUE(opened_.empty());
  }
}

// A project over thirty minutes asks first (message 9): Cancel keeps the
// site list, OK goes on. YouTube refuses it (message 10) and the site list
// stays.
TEST_F(UploadWizardTest, SiteChoiceAsksAboutLengthAndYoutubeRefusesALongProject) {
  MakeProject(2000);
  std::unique_ptr<CClipBgm> music(client_test::Timed<CClipBgm>(media_ + "red.mp4", 0, 0, 1800001));
  ASSERT_TRUE(m.clips.PasteClip(CLIP_TRACK_AUDIO, music.get(), 0));
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  script.Box(IDCANCEL);
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_siteList);
    w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kZelvano);
  });
  script.Box(IDOK);
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_zelvanoLogin);
    w.ShowPage(&w.m_siteList);
    w.m_siteList.PostMessage(WM_COMMAND, CSaveSubFileUploadSiteList::kYoutube);
  });
  script.Box(IDOK);
  script.Wizard([](CPopUploadSiteList& w) {
    EXPECT_EQ(w.CurrentPage, &w.m_siteList);
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  ASSERT_EQ(script.BoxTexts().size(), 3u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(9));
  EXPECT_EQ(script.BoxTexts()[1], PopText(9));
  EXPECT_EQ(script.BoxTexts()[2], PopText(10));
}

}  // namespace
