// The three information pages' controls on the headless back-end: each
// control is of its kind, at its place and size, with its pictures, clear of
// the others, and the file-find button shows its tool tip; the boxes are
// check buttons on the round boxes' list, which the progress pages' finish
// choices share: a click flips them and they show the list's off and on
// pictures; the first portal's adult category holds "19" on. What the user
// clicks reaches the sites' clients.
#include <functional>
#include <string>
#include <vector>

#include "wizard_page_fixture.h"
#include "youtube_wizard_fixture.h"

using namespace upload_test;
namespace {

constexpr const char* kSizeChoices = "cmm_cbtn_check_box01.KUB";
constexpr const char* kFileFind = "pop_save_file_save_info_btn_file_find.KUB";

// One information page and what is expected on it. The test name appears in failure messages, and
// `file_find` repeats the id of one entry in `rows`, so the two must be changed together: 1218,
// 1221 and 1270 each stand in their own page's rows.
struct InfoPageCase {
  const char* name;
  // Takes the wizard as an argument because each test builds its own; the table outlives them all
  // and must not hold a pointer into one.
  CSubDialog* (*page)(CPopUploadSiteList&);
  UINT file_find;
  std::vector<ControlRow> rows;
};

// A row gives the control's id, kind, place, size, picture list and edit style, in that order. An
// edit with a style but no pictures therefore needs the `nullptr` before it. Places must leave
// room for the neighbour: the file edit 1215 starts at 106 and is 142 wide, so it ends at 248, 28
// pixels before the button at 276.
const InfoPageCase kInfoPages[] = {
    {"second portal",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_kestavoInfo; },
     1218,
     {
         {1219, Kind::kHoverButton, {106, 42}, {}, kSizeChoices},
         {1220, Kind::kHoverButton, {198, 42}, {}, kSizeChoices},
         {1215, Kind::kEdit, {106, 68}, {142, 22}, nullptr, ES_READONLY},
         {1218, Kind::kSkinButton, {276, 68}, {}, kFileFind},
         {1206, Kind::kEdit, {106, 97}, {267, 22}},
         {1207, Kind::kComboBox, {106, 125}, {144, 0}},
         {1211, Kind::kEdit, {106, 158}, {267, 142}, nullptr, ES_MULTILINE},
         {1212, Kind::kComboBox, {106, 310}, {144, 0}},
         {1208, Kind::kCheckButton, {106, 346}, {}, kRoundBoxes},
         {1210, Kind::kCheckButton, {231, 346}, {}, kRoundBoxes},
     }},
    {"first portal",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_zelvanoInfo; },
     1221,
     {
         {1220, Kind::kEdit, {106, 43}, {142, 22}, nullptr, ES_READONLY},
         {1221, Kind::kSkinButton, {276, 43}, {}, kFileFind},
         {1222, Kind::kEdit, {106, 77}, {267, 22}},
         {1224, Kind::kEdit, {106, 109}, {267, 94}, nullptr, ES_MULTILINE},
         {1229, Kind::kEdit, {106, 214}, {267, 22}},
         {1223, Kind::kComboBox, {106, 246}, {124, 0}},
         {1231, Kind::kComboBox, {249, 246}, {124, 0}},
         {1228, Kind::kComboBox, {106, 279}, {267, 0}},
         {1225, Kind::kComboBox, {106, 311}, {124, 0}},
         {1226, Kind::kCheckButton, {49, 344}, {}, kRoundBoxes},
         {1227, Kind::kCheckButton, {174, 344}, {}, kRoundBoxes},
         {1230, Kind::kCheckButton, {269, 344}, {}, kRoundBoxes},
     }},
    {"video site",
     [](CPopUploadSiteList& w) -> CSubDialog* { return &w.m_youtubeInfo; },
     1270,
     {
         {1265, Kind::kEdit, kSkinsPlace, {}, nullptr, ES_READONLY},
         {1270, Kind::kSkinButton, kSkinsPlace, {}, kFileFind},
         {1266, Kind::kEdit},
         {1267, Kind::kEdit, kSkinsPlace, {}, nullptr, ES_MULTILINE},
         {1268, Kind::kEdit},
         {1269, Kind::kComboBox},
         {1271, Kind::kHoverButton},
         {1272, Kind::kHoverButton},
         {1286, Kind::kCheckButton, kSkinsPlace, {}, kRoundBoxes},
         {1287, Kind::kStaticLink},
         {1288, Kind::kStatic},
         {1256, Kind::kStatic},
         {1257, Kind::kStaticEx},
         {1258, Kind::kStaticEx},
         {1259, Kind::kStaticEx},
         {1260, Kind::kStaticEx},
         {1261, Kind::kStaticEx},
         {1262, Kind::kStaticEx},
         {1263, Kind::kStatic},
         {1264, Kind::kStatic},
     }},
};

class InfoPageControlsTest : public WizardPageTest {
 protected:
  // Puts the page's name into the trace before running `check`, so a failure inside a shared
  // helper still tells which of the three pages it came from.
  void OnEachInfoPage(const std::function<void(CPopUploadSiteList&, const InfoPageCase&, CSubDialog&)>& check) {
    OnEachPage<InfoPageCase>(kInfoPages, [&](CPopUploadSiteList& w, const InfoPageCase& c, CSubDialog& page) {
      SCOPED_TRACE(c.name);
      check(w, c, page);
    });
  }
};

TEST_F(InfoPageControlsTest, EachControlIsOfItsKindAtItsPlaceWithItsPictures) {
  OnEachInfoPage([&](CPopUploadSiteList&, const InfoPageCase& c, CSubDialog& page) { ExpectRows(page, c.rows); });
}

// The file-find button names itself when the pointer rests on it.
TEST_F(InfoPageControlsTest, TheFileFindButtonShowsItsToolTip) {
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  // Gives null both when the page has no control with this id and when the control is of another
  // class, so the one null check below covers both cases.
  auto find = [](CPopUploadSiteList& w, const InfoPageCase& c) {
    return dynamic_cast<CKubSkinBtn*>(c.page(w)->GetDlgItem(static_cast<int>(c.file_find)));
  };
  for (const InfoPageCase& c : kInfoPages) {
    // The steps are queued here and run later, inside `Run`, so what they capture by reference
    // must live until then. That holds for `find`, a local of the test, and for `c`, which names
    // an element of the constant table and not a copy made by the loop.
    script.Wizard([&](CPopUploadSiteList& w) {
      w.ShowPage(c.page(w));
      ASSERT_NE(find(w, c), nullptr) << c.name;
      vs::testing::MoveToWindow(find(w, c), 10, 10);
    });
    // The script lets time pass until the tip shows.
    script.WizardWhen([&](CPopUploadSiteList& w) { return find(w, c)->ToolTip() && find(w, c)->ToolTip()->IsShown(); },
                      [&](CPopUploadSiteList& w) {
                        EXPECT_EQ(find(w, c)->ToolTip()->ShownText(),
                                  context_->LangText("btn_tooltip_info", "pop_save_file_save_info_btn_file_find"))
                            << c.name;
                        // Takes the pointer off the button, so that the next page's tip comes from
                        // resting on its own button.
                        vs::testing::MoveToWindow(c.page(w), 2, 2);
                      });
  }
  // Queued once, after the loop, because all three pages are visited in the same wizard.
  script.Wizard([](CPopUploadSiteList& w) { w.EndDialog(IDCANCEL); });
  Run(script, popup);
}

// One list serves the boxes (eight looks) and the progress pages' finish
// choices (their first four).
TEST_F(InfoPageControlsTest, TheBoxesFlipOnAClickAndShowTheRoundBoxesPictures) {
  // Ends the test at once if the list has another length, before any picture is compared with a
  // box.
  ASSERT_EQ(RoundBoxes().ImageCount(), 8);
  OnEachInfoPage(
      [&](CPopUploadSiteList&, const InfoPageCase& c, CSubDialog& page) { ExpectBoxesFlipOnAClick(page, c.rows); });
}

// The category "성인" ticks "19" and locks it: it shows the list's picture
// for a box on and disabled, and a click leaves it on; another category
// frees it.
TEST_F(InfoPageControlsTest, TheAdultCategoryHoldsTheNineteenBoxOn) {
  const SkinFace list = RoundBoxes();
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  script.Wizard([&](CPopUploadSiteList& w) {
    CSaveSubFileUploadZelvanoInfo& info = w.m_zelvanoInfo;
    w.ShowPage(&info);
    // The page is shown without a login, so the test fills the list itself: index 0 is an ordinary
    // category, index 1 the adult one. The selections below rely on this order.
    info.m_category.ResetContent();
    info.m_category.AddString("家族");
    info.m_category.AddString(CSaveSubFileUploadZelvanoInfo::kAdultCategory);
    // The box's place is taken in the page's coordinates because the comparison below runs on a
    // shot of the whole page, not of the box alone.
    const RECT r = PlaceInPage(&info.m_adult, &info);
    // Takes a new shot at each call, so the same check serves before and after a change; a match
    // means that no compared pixel differs.
    auto shows = [&](int image) {
      return MatchPicture(vs::testing::WindowPixels(&info), list.Image(image), POINT{r.left, r.top}, list.Key())
                 .differ == 0;
    };
    info.m_category.SetCurSel(1);
    // Selecting an entry from code sends no change notification, unlike a choice by the user, so
    // the handler has to be called by hand after each `SetCurSel`.
    info.OnCategoryChange();
    // This click would turn an unlocked box off. With the lock at 1 it changes nothing, and
    // `Checked` stays 1.
    vs::testing::ClickWindow(&info.m_adult, 7, 7);
    EXPECT_EQ(info.m_adult.Checked, 1);
    EXPECT_EQ(info.AdultLock, 1);
    EXPECT_TRUE(shows(CZRCheckButton::kOnDisabled));
    // Leaving the adult category does two things: the lock goes from 1 to 0 and the forced tick is
    // taken away, so the box shows its off picture.
    info.m_category.SetCurSel(0);
    info.OnCategoryChange();
    EXPECT_EQ(info.AdultLock, 0);
    EXPECT_TRUE(shows(CZRCheckButton::kOff));
    // The same click as before now flips the box from off to on, which shows that it answers the
    // user again.
    vs::testing::ClickWindow(&info.m_adult, 7, 7);
    EXPECT_EQ(info.m_adult.Checked, 1);
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
}

// The boxes as the user clicks them reach the portals' clients.
TEST_F(InfoPageControlsTest, WhatTheUserTicksReachesThePortalsClients) {
  // Clicks at a point in the box's own coordinates instead of setting `Checked`, so the box's
  // mouse handling is part of what is tested.
  auto click = [](CWnd& box) { vs::testing::ClickWindow(&box, 7, 7); };
  {
    // The inner block ends the life of this wizard and its script before the second portal's
    // counterpart below builds its own.
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    ChooseKestavo(script);
    KestavoLogin(script, "mina", "secret", false);
    // The login runs on while the wizard keeps turning, so the step waits until the information
    // page is the current one.
    script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_kestavoInfo; },
                      [&](CPopUploadSiteList& w) {
                        CSaveSubFileUploadKestavoInfo& info = w.m_kestavoInfo;
                        // Title and description must be filled, since the page refuses to go on
                        // when either is empty.
                        info.m_title.SetWindowText("Sea trip");
                        info.m_description.SetWindowText("A day by the sea");
                        click(info.m_adult);
                        // `CanGoNext` checks the fields and also stores them in the client, so the
                        // flags can be read right after it, without starting an upload.
                        ASSERT_TRUE(info.CanGoNext());
                        EXPECT_EQ(Client().AdultFlag, "y");
                        EXPECT_EQ(Client().ScrapFlag, "0");
                        // The second round reverses both boxes: adult goes from "y" to "n" and
                        // scrap from "0" to "1". Each flag is thus seen in both its values, and
                        // the two use different spellings.
                        click(info.m_adult);
                        click(info.m_scrap);
                        ASSERT_TRUE(info.CanGoNext());
                        EXPECT_EQ(Client().AdultFlag, "n");
                        EXPECT_EQ(Client().ScrapFlag, "1");
                        w.EndDialog(IDCANCEL);
                      });
    Run(script, popup);
  }
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseZelvano(script);
  Login(script, "mina", "secret", false);
  script.WizardWhen([](CPopUploadSiteList& w) { return w.CurrentPage == &w.m_zelvanoInfo; },
                    [&](CPopUploadSiteList& w) {
                      CSaveSubFileUploadZelvanoInfo& info = w.m_zelvanoInfo;
                      info.m_title.SetWindowText("Trip");
                      info.m_content.SetWindowText("A day by the sea");
                      // Each box gets a single click. The client must then hold 1 for adult but 0
                      // for scrap and outer link, so for those two the state after one click
                      // stands for "not allowed".
                      for (CZRCheckButton* box : {&info.m_adult, &info.m_scrap, &info.m_link}) click(*box);
                      ASSERT_TRUE(info.CanGoNext());
                      w.EndDialog(IDCANCEL);
                    });
  Run(script, popup);
  // The client belongs to the holder, not to the wizard, so its values can still be read after the
  // wizard has closed.
  const CZelvanoUpload& client = holder_->Zelvano();
  EXPECT_EQ(client.AdultOnly, 1);
  EXPECT_EQ(client.ScrapAllowed, 0);
  EXPECT_EQ(client.OuterLinkAllowed, 0);
}

// The agreement as the user ticks it: clicked on and off again, Next
// refuses and leaves the focus on it; Space ticks it and Next goes on.
TEST_F(YoutubeWizardTest, TheAgreementTickedByTheUserLetsNextGoOn) {
  MakeProject(2000);
  CPopUploadSiteList popup(nullptr, context_.get());
  PopupScript script = Script();
  ChooseYoutube(script);
  Login(script, "mina", "secret", false);
  script.WizardWhen(OnInformation, [](CPopUploadSiteList& w) {
    CSaveSubFileUploadYoutubeInfo& info = w.m_youtubeInfo;
    // The other fields are filled first, so that the missing agreement is the only reason left for
    // Next to refuse.
    info.m_title.SetWindowText("Kite day");
    info.m_description.SetWindowText("A kite over the dunes");
    info.m_tags.SetWindowText("kite");
    vs::testing::ClickWindow(&info.m_agree, 7, 7);
    // The second click takes the tick away again (0, 1, 0): having touched the box must not count
    // as agreeing.
    vs::testing::ClickWindow(&info.m_agree, 7, 7);
    // Posted, not called: the refusal opens a message box, and this step has to return before the
    // script can answer it in the next one.
    w.PostMessage(WM_COMMAND, CPopUploadSiteList::kNext);
  });
  script.Box(IDOK);  // not agreed
  script.Wizard([](CPopUploadSiteList& w) {
    CSaveSubFileUploadYoutubeInfo& info = w.m_youtubeInfo;
    EXPECT_EQ(w.CurrentPage, &info);
    // Space goes to the window with the focus, so the key press below means something only if the
    // refusal left the focus on the agreement box.
    ASSERT_EQ(::GetFocus(), info.m_agree.m_hWnd);
    vs::testing::PressKey(VK_SPACE);
    EXPECT_EQ(info.m_agree.Checked, 1);
    EXPECT_TRUE(info.CanGoNext());
    w.EndDialog(IDCANCEL);
  });
  Run(script, popup);
  // Exactly one message in the whole run: the refusal. The second attempt, with the box ticked,
  // raised none.
  ASSERT_EQ(script.BoxTexts().size(), 1u);
  EXPECT_EQ(script.BoxTexts()[0], PopText(39));
  EXPECT_EQ(Client().Title, "Kite day");
}

}  // namespace
