// The three login pages' controls on the headless back-end, laid out from
// their skin sections: each control is of its kind with its pictures and its
// words from the language file, clear of the others; ID SAVE and the second
// box are check buttons on the round boxes' list, each labelled by the static
// right beside it; the second box, which the page never reads, stays hidden
// with its label. A click flips ID SAVE, and only ID SAVE reaches the
// client's SkipLogin.
#include <functional>
#include <vector>

#include "wizard_page_fixture.h"
#include "youtube_wizard_fixture.h"

using namespace upload_test;
namespace {

// All three login pages use this picture for the log-in button, so changing the name here changes
// the expectation for each of them.
constexpr const char* kLogIn = "pop_save_sub_login_btn_login.KUB";
// Only the two portals' pages use this one. The video site has two separate buttons instead, for a
// forgotten name and a forgotten password.
constexpr const char* kFindIdPass = "pop_save_sub_login_btn_find.KUB";

// What one page is expected to hold. The layout test and the click test both read the same rows,
// so an edit to a row reaches both.
struct LoginPageCase {
  const char* name;
  // A plain function pointer, so the table can be built before a wizard exists; the lambdas in it
  // must capture nothing. They also have to spell out the return type, because a lambda returning
  // the derived page's pointer would not convert. The result points into the wizard passed in and
  // is valid only while that wizard lives.
  CSubDialog* (*page)(CPopUploadSiteList&);
  // Rows are written with designated initialisers, which C++ accepts only in the order ControlRow
  // declares its fields. A field left out keeps its default.
  std::vector<ControlRow> rows;
};

using K = Kind;
using Page = CPortalLoginPage;
// The same role has a different number on each page: ID SAVE is 1210, 1213 and 1242, and the
// second box is always the next number up. A label names its box through beside, as 1310 does with
// 1210, so renumbering a box means changing two rows. The Page:: ids are shared between pages
// instead of being numbered per page.
const LoginPageCase kLoginPages[] = {
    {"second portal",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_kestavoLogin; },
     {
         {.id = Page::kIntro, .kind = K::kStatic, .text = "kestavo_login_intro"},
         {.id = 1203, .kind = K::kEdit},
         {.id = 1204, .kind = K::kEdit, .styles = ES_PASSWORD},
         {.id = 1205, .kind = K::kSkinButton, .image = kLogIn},
         {.id = 1206, .kind = K::kSkinButton, .image = kFindIdPass},
         {.id = 1207, .kind = K::kSkinButton, .image = "pop_save_sub_kestavo_btn_join.KUB"},
         {.id = 1210, .kind = K::kCheckButton, .image = kRoundBoxes},
         {.id = 1211, .kind = K::kCheckButton, .image = kRoundBoxes, .shown = false},
         {.id = 1308, .kind = K::kPicture},
         {.id = 1309, .kind = K::kPicture},
         {.id = 1310, .kind = K::kStatic, .text = "id_save", .beside = 1210},
         {.id = 1311, .kind = K::kStatic, .text = "public", .shown = false, .beside = 1211},
         {.id = 1312, .kind = K::kStaticEx, .text = "id"},
         {.id = 1313, .kind = K::kStaticEx, .text = "password"},
         {.id = Page::kFindIdPassLabel, .kind = K::kStatic, .text = "forgot"},
         {.id = Page::kMemberJoinLabel, .kind = K::kStatic, .text = "kestavo_no_account"},
     }},
    {"first portal",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoLogin; },
     {
         {.id = Page::kIntro, .kind = K::kStatic, .text = "zelvano_login_intro"},
         {.id = 1215, .kind = K::kEdit},
         {.id = 1216, .kind = K::kEdit, .styles = ES_PASSWORD},
         {.id = 1217, .kind = K::kSkinButton, .image = kLogIn},
         {.id = 1218, .kind = K::kSkinButton, .image = kFindIdPass},
         {.id = 1219, .kind = K::kSkinButton, .image = "pop_save_sub_login_btn_join.KUB"},
         {.id = 1213, .kind = K::kCheckButton, .image = kRoundBoxes},
         {.id = 1214, .kind = K::kCheckButton, .image = kRoundBoxes, .shown = false},
         {.id = 1319, .kind = K::kPicture},
         {.id = 1318, .kind = K::kPicture},
         {.id = 1314, .kind = K::kStatic, .text = "id_save", .beside = 1213},
         {.id = 1315, .kind = K::kStatic, .text = "public", .shown = false, .beside = 1214},
         {.id = 1316, .kind = K::kStaticEx, .text = "id"},
         {.id = 1317, .kind = K::kStaticEx, .text = "password"},
         {.id = Page::kFindIdPassLabel, .kind = K::kStatic, .text = "forgot"},
         {.id = Page::kMemberJoinLabel, .kind = K::kStatic, .text = "no_account"},
     }},
    {"video site",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_youtubeLogin; },
     {
         {.id = Page::kIntro, .kind = K::kStatic, .text = "youtube_login_intro"},
         {.id = 1248, .kind = K::kEdit},
         {.id = 1249, .kind = K::kEdit, .styles = ES_PASSWORD},
         {.id = 1244, .kind = K::kSkinButton, .image = kLogIn},
         {.id = 1245, .kind = K::kSkinButton, .image = "pop_save_sub_youtube_btn_find_name.KUB"},
         {.id = 1246, .kind = K::kSkinButton, .image = "pop_save_sub_youtube_btn_find_pass.KUB"},
         {.id = 1247, .kind = K::kSkinButton, .image = "pop_save_sub_youtube_btn_join.KUB"},
         {.id = 1242, .kind = K::kCheckButton, .image = kRoundBoxes},
         {.id = 1243, .kind = K::kCheckButton, .image = kRoundBoxes, .shown = false},
         {.id = 1251, .kind = K::kPicture},
         {.id = 1250, .kind = K::kPicture},
         {.id = 1252, .kind = K::kStatic, .text = "id_save", .beside = 1242},
         {.id = 1253, .kind = K::kStatic, .text = "public", .shown = false, .beside = 1243},
         {.id = 1254, .kind = K::kStaticEx, .text = "youtube_user"},
         {.id = 1255, .kind = K::kStaticEx, .text = "password"},
     }},
};

class LoginPageControlsTest : public WizardPageTest {
 protected:
  void OnEachLoginPage(const std::function<void(const LoginPageCase&, CSubDialog&)>& check) {
    OnEachPage<LoginPageCase>(kLoginPages, [&](CPopUploadSiteList&, const LoginPageCase& c, CSubDialog& page) {
      // The pages run through the same assertions, so the trace is what tells which page failed.
      // It has to be set inside the lambda to be still in force while check runs.
      SCOPED_TRACE(c.name);
      check(c, page);
    });
  }
};

TEST_F(LoginPageControlsTest, EachControlIsOfItsKindWithItsPicturesAndWords) {
  OnEachLoginPage([&](const LoginPageCase& c, CSubDialog& page) { ExpectRows(page, c.rows); });
}

TEST_F(LoginPageControlsTest, IdSaveFlipsOnAClickAndShowsTheRoundBoxesPictures) {
  // The whole row list is passed, hidden box included, not just the ID SAVE row.
  OnEachLoginPage([&](const LoginPageCase& c, CSubDialog& page) { ExpectBoxesFlipOnAClick(page, c.rows); });
}

// The portals' pages keep ID SAVE as the user clicked it and never the second
// box: first the second box alone (nothing kept, so the next wizard shows
// the login again), then ID SAVE alone.
TEST_F(LoginPageControlsTest, OnlyIdSaveReachesThePortalsClients) {
  const struct {
    const char* name;
    LoginSite site;
    // A function rather than a value, because the flag is read again after each login. It is a
    // std::function because the lambdas capture the fixture, which a plain pointer could not hold.
    std::function<int()> skip_login;
  } sites[] = {
      {"second portal",
       {CSaveSubFileUploadSiteList::kKestavo,
        [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_kestavoLogin; },
        [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_kestavoInfo; }},
       [this] { return Client().SkipLogin; }},
      {"first portal",
       {CSaveSubFileUploadSiteList::kZelvano,
        [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_zelvanoLogin; },
        [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoInfo; }},
       [this] { return holder_->Zelvano().SkipLogin; }},
  };
  // Both sites run in one test without a reset between them, so the second portal's flag is still
  // 1 during the first portal's turn. Each entry therefore reads its own client.
  for (const auto& each : sites) {
    SCOPED_TRACE(each.name);
    // The arguments are ID SAVE, then the second box. The two logins together pin the wiring,
    // expecting 0 then 1: a client fed by the second box would give 1 then 0, and one fed by
    // either box 1 then 1.
    LogInTicking(each.site, false, true);
    EXPECT_EQ(each.skip_login(), 0);
    LogInTicking(each.site, true, false);
    EXPECT_EQ(each.skip_login(), 1);
  }
}

// The same two logins for the video site, in a test of its own because Client() comes from a
// different fixture here.
TEST_F(YoutubeWizardTest, OnlyIdSaveReachesTheSitesClient) {
  MakeProject(2000);
  // All three login pages convert to CPortalLoginPage, which lets the one login helper drive this
  // site too.
  const LoginSite site{CSaveSubFileUploadSiteList::kYoutube,
                       [](CPopUploadSiteList& w) -> CPortalLoginPage* { return &w.m_youtubeLogin; },
                       [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_youtubeInfo; }};
  LogInTicking(site, false, true);
  EXPECT_EQ(Client().SkipLogin, 0);
  LogInTicking(site, true, false);
  EXPECT_EQ(Client().SkipLogin, 1);
}

}  // namespace
