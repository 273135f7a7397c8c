// The main window on the headless back-end over the generated program
// folder: its skin and places, the top-row commands, closing with and
// without changes, the child views' messages and the hot keys through the
// keyboard hook.
#include "ui/shell/vistrel_dlg.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <thread>
#include <tuple>

#include "backend/headless_backend.h"
#include "base/open_url.h"
#include "clips/clip_durations.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "effects/define_effect.h"
#include "clips/property_dialogs.h"
#include "ui/dialogs/caption_property_dialog.h"
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/dialogs/property_dialog_launchers.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/hot_keys.h"
#include "ui/shell/main_messages.h"
#include "ui/shell/media_view.h"
#include "ui/shell/pop_eft_link.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/load_sprite.h"
#include "ui/toolkit/skin_image.h"
#include "ui/toolkit/tests/edited_program_folder.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "ui/upload/pop_upload_site_list.h"
#include "ui/panels/picklists/tests/pick_list_fixture.h"
#include "ui/panels/timeline/timeline_geometry.h"
#include "win/dialog_service.h"

using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

namespace {

// The panels' places in the generated skin: the line round the preview, the
// edit tab and the drop strip.
constexpr RECT kPreviewFrame{9, 81, 445, 487};
constexpr RECT kEditTabArea{11, 497, 952, 688};
constexpr RECT kDropStripArea{453, 381, 955, 487};

class VistrelDlgTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::SetDialogService(&chooser_);
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel");
    InstallAppContext(context_.get());
    // The generated effects fill every pick-list category.
    effects_ = std::make_unique<CDefineEffect>(std::string(VISTREL_PROGRAM_DIR) + "/");
    ASSERT_EQ(effects_->LoadEffectLibrary(), 1);
    ASSERT_GT(effects_->Count(TEXT_NEWS), 0) << "the generated effects are missing";
    window_ = std::make_unique<CVistrelDlg>(context_.get());
    ASSERT_TRUE(window_->Create(CVistrelDlg::kTemplateId, nullptr));
    window_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
  }
  void TearDown() override {
    window_.reset();
    effects_.reset();
    InstallAppContext(nullptr);
    vs::SetDialogService(nullptr);
    vs::SetUrlOpener(nullptr);
    HeadlessUiTest::TearDown();
  }
  CVistrelDlg& W() { return *window_; }
  // The next message box is answered by `answer` (a click, a key, or its end
  // with a result); its text is kept. The task waits in the queue (posting
  // itself again) until a box is up.
  void AnswerNextBox(INT_PTR answer) {
    AnswerNextBoxBy([answer](CCommDefDlg& box) { box.EndDialog(static_cast<int>(answer)); });
  }
  void AnswerNextBoxBy(std::function<void(CCommDefDlg&)> answer, int tries = 200) {
    vs::PostThreadTask([this, answer, tries] {
      auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()));
      if (!box || box->EndRequested()) {
        if (tries > 0) AnswerNextBoxBy(answer, tries - 1);
        else box_texts_.push_back("(no box)");
        return;
      }
      box_texts_.push_back(box->Text());
      answer(*box);
    });
  }
  void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
    PumpUntilIdle();
  }
  // A command as its button sends it, posted so that message boxes it runs
  // find the answers queued after it.
  void Command(CWnd& window, UINT id, std::vector<INT_PTR> answers) {
    window.PostMessage(WM_COMMAND, id, 0);
    for (INT_PTR a : answers) AnswerNextBox(a);
    PumpUntilIdle();
  }
  std::string Lang(const char* section, const char* key) { return context_->LangText(section, key); }

  vs::AnsweringDialogService chooser_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CDefineEffect> effects_;
  std::unique_ptr<CVistrelDlg> window_;
  std::vector<std::string> box_texts_;
};

TEST_F(VistrelDlgTest, SkinShapesTheWindowAndPlacesEveryButton) {
  RECT r;
  W().GetWindowRect(&r);
  EXPECT_EQ(RectWidth(r), CVistrelDlg::kWidth);
  EXPECT_EQ(RectHeight(r), CVistrelDlg::kHeight);
  struct Place {
    UINT id;
    int x, y;
  };
  const Place places[] = {{CVistrelDlg::kSave, 10, 45},    {CVistrelDlg::kOption, 111, 45}, {CVistrelDlg::kLoad, 212, 45},
                          {CVistrelDlg::kShopLink, 380, 45}, {CVistrelDlg::kInstall, 413, 45}, {CVistrelDlg::kHelp, 897, 18},
                          {CVistrelDlg::kMinimize, 918, 18}, {CVistrelDlg::kClose, 939, 18},   {CVistrelDlg::kFile, 450, 45},
                          {CVistrelDlg::kTrans, 551, 45},  {CVistrelDlg::kImage, 652, 45}, {CVistrelDlg::kText, 753, 45},
                          {CVistrelDlg::kTitle, 854, 45}};
  for (const Place& p : places) {
    CWnd* button = W().GetDlgItem(p.id);
    ASSERT_NE(button, nullptr) << p.id;
    RECT b;
    button->GetWindowRect(&b);
    EXPECT_EQ(b.left - r.left, p.x) << p.id;
    EXPECT_EQ(b.top - r.top, p.y) << p.id;
    EXPECT_GT(static_cast<CSkinButton*>(button)->ImageWidth(), 0) << "no skin image for " << p.id;
  }
  EXPECT_EQ(W().GroupButton(CVistrelDlg::kGroupFile)->HoverState(), CZRHoverButton::kChecked);
  EXPECT_FALSE(W().ZoomOutButton()->IsWindowEnabled());
  // Tool tips come from the language file by number.
  EXPECT_EQ(W().TopButton(CVistrelDlg::kSave)->ToolTip() != nullptr, true);

  vs::Bitmap screen = vs::testing::Screenshot();
  ASSERT_FALSE(screen.IsNull());
  EXPECT_EQ(CountColour(screen, 0xFF00FF), 0);
  // The outline cuts the rounded corner; the frame round the preview is drawn.
  vs::Bitmap pixels = vs::testing::WindowPixels(&W());
  EXPECT_EQ(pixels.GetPixel(kPreviewFrame.left, 200), RGB(0x64, 0x64, 0x64));
  EXPECT_NE(screen.GetPixel(r.left, r.top), pixels.GetPixel(30, 60));
}

// The main window's and the preview's places, pictures and tool tips are the
// skin-control file's: a program folder whose file moves the save and play
// buttons, takes the save button's tool tip away and gives the help button
// one shows exactly that.
class LaidOutFromDataTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    // Every edition's file, so the test holds whichever the context reads.
    folder_ = std::make_unique<EditedProgramFolder>(EditedProgramFolder::Edits{
        {"main_btn_save.kub\" CtrlPoint=\"10,45\" ToolTip=\"lang:btn_tooltip_info/main_btn_save\"",
         "main_btn_save.kub\" CtrlPoint=\"30,50\""},
        {"main_btn_help.kub\" CtrlPoint=\"897,18\"",
         "main_btn_help.kub\" CtrlPoint=\"890,20\" ToolTip=\"lang:btn_tooltip_info/main_btn_save\""},
        {"media_view_btn_play.kub\" CtrlPoint=\"162,340\"", "media_view_btn_play.kub\" CtrlPoint=\"150,330\""},
        {"Cid=\"1111111\" CtrlPoint=\"11,497\" CtrlSize=\"941,191\"",
         "Cid=\"1111111\" CtrlPoint=\"15,490\" CtrlSize=\"930,195\""},
        {"Cid=\"503\" CtrlPoint=\"453,89\" CtrlSize=\"502,286\"", "Cid=\"503\" CtrlPoint=\"460,95\" CtrlSize=\"490,280\""},
        {"edit_btn_zoom_in.KUB\" CtrlPoint=\"249,0\"", "edit_btn_zoom_in.KUB\" CtrlPoint=\"310,0\""},
        {"Cid=\"520\" CtrlPoint=\"8,320\" CtrlSize=\"418,18\"", "Cid=\"520\" CtrlPoint=\"20,310\" CtrlSize=\"400,18\""},
        {"Cid=\"65535\" CtrlPoint=\"37,8\" CtrlSize=\"360,271\"", "Cid=\"65535\" CtrlPoint=\"40,12\" CtrlSize=\"350,260\""},
        // The movie tab takes the taller timeline tab's picture, the
        // opening title's tab goes, the storyboard's tab takes the
        // music tab's picture and no tool tip; the time display moves.
        {"Cid=\"131\" BasePath=\"skin/skin00/tab/main_tab_file_movie.kub\"",
         "Cid=\"131\" BasePath=\"skin/skin00/tab/main_tab_edit_detail.KUB\""},
        {"Cid=\"139\" BasePath", "Cid=\"9139\" BasePath"},
        {"Cid=\"142\" BasePath=\"skin/skin00/tab/main_tab_edit_base.KUB\" ToolTip=\"lang:btn_tooltip_info/main_tab_edit_base\"",
         "Cid=\"142\" BasePath=\"skin/skin00/tab/main_tab_file_bgm.kub\""},
        {"Cid=\"1019\" CtrlPoint=\"18,348\" CtrlSize=\"117,8\"", "Cid=\"1019\" CtrlPoint=\"60,300\" CtrlSize=\"117,8\""},
        // The banner, its frame and the bottom strip move; the muted
        // volume button takes the cut button's picture; the drop
        // strip's right arrow and item area move.
        {"Cid=\"146\" CtrlPoint=\"13,372\" CtrlSize=\"408,24\"", "Cid=\"146\" CtrlPoint=\"30,380\" CtrlSize=\"380,20\""},
        {"Cid=\"1023\" CtrlPoint=\"7,371\" CtrlSize=\"420,26\"", "Cid=\"1023\" CtrlPoint=\"30,379\" CtrlSize=\"384,22\""},
        {"Cid=\"1022\" CtrlPoint=\"0,289\" CtrlSize=\"434,82\"", "Cid=\"1022\" CtrlPoint=\"0,250\" CtrlSize=\"434,40\""},
        {"OnPath=\"skin/skin00/btn/media_view_btn_mute_volume.KUB\"", "OnPath=\"skin/skin00/btn/media_view_btn_clip.kub\""},
        {"Cid=\"10001\" CtrlPoint=\"483,22\"", "Cid=\"10001\" CtrlPoint=\"470,30\""},
        {"Cid=\"10002\" CtrlPoint=\"24,22\" CtrlSize=\"460,63\"", "Cid=\"10002\" CtrlPoint=\"40,30\" CtrlSize=\"440,63\""}});
    ASSERT_FALSE(folder_->Path().empty());
    ASSERT_EQ(folder_->Missing(), "");
    context_ = std::make_unique<AppContext>(folder_->Path(), "Vistrel");
    InstallAppContext(context_.get());
  }
  void TearDown() override {
    InstallAppContext(nullptr);
    folder_.reset();
    HeadlessUiTest::TearDown();
  }
  POINT PlaceIn(CWnd& parent, CWnd* child) {
    RECT p, c;
    parent.GetWindowRect(&p);
    child->GetWindowRect(&c);
    return POINT{c.left - p.left, c.top - p.top};
  }
  static RECT RectIn(CWnd& parent, CWnd& child) {
    RECT r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
  }
  std::unique_ptr<EditedProgramFolder> folder_;
  std::unique_ptr<AppContext> context_;
};

// The panels the window makes in code, the edit tab's buttons and the
// preview's sliders and video stand where the file puts them, with the
// pages inside the moved bars.
TEST_F(LaidOutFromDataTest, PanelsFollowTheSkinControlFile) {
  CVistrelDlg window(context_.get());
  ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
  window.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  EXPECT_EQ(RectIn(window, window.EditTab()), (RECT{15, 490, 945, 685}));
  EXPECT_EQ(RectIn(window, *window.TabGroup(CVistrelDlg::kGroupImage)), (RECT{460, 95, 950, 375}));
  EXPECT_EQ(RectIn(window, *window.TabGroup(CVistrelDlg::kGroupText)), (RECT{453, 89, 955, 375})) << "the others stay";
  EXPECT_EQ(RectIn(window.EditTab(), window.DetailPage()).right, 930 - 2) << "the page fills the moved bar";
  ASSERT_NE(window.ZoomInButton(), nullptr);
  EXPECT_EQ(RectIn(window.EditTab(), *window.ZoomInButton()).left, 310);
  EXPECT_EQ(RectIn(window.EditTab(), *window.ZoomOutButton()).left, 275) << "the others stay";
  EXPECT_EQ(RectIn(window.Preview(), window.Preview().TrimSlider()), (RECT{20, 310, 420, 328}));
  EXPECT_EQ(RectIn(window.Preview(), window.Preview().VideoWindow()), (RECT{40, 12, 390, 272}));
  EXPECT_EQ(RectIn(window, window.Preview()), (RECT{10, 82, 444, 486}));
}

TEST_F(LaidOutFromDataTest, ButtonsFollowTheSkinControlFile) {
  CVistrelDlg window(context_.get());
  ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
  window.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  EXPECT_EQ(PlaceIn(window, window.GetDlgItem(CVistrelDlg::kSave)), (POINT{30, 50}));
  EXPECT_EQ(PlaceIn(window, window.GetDlgItem(CVistrelDlg::kHelp)), (POINT{890, 20}));
  EXPECT_EQ(PlaceIn(window, window.GetDlgItem(CVistrelDlg::kOption)), (POINT{111, 45})) << "the others stay";
  EXPECT_EQ(window.TopButton(CVistrelDlg::kSave)->ToolTip(), nullptr);
  EXPECT_NE(window.TopButton(CVistrelDlg::kHelp)->ToolTip(), nullptr);
  EXPECT_GT(window.TopButton(CVistrelDlg::kHelp)->ImageWidth(), 0);
  CWnd* play = window.Preview().GetDlgItem(CMediaView::kPlay);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(PlaceIn(window.Preview(), play), (POINT{150, 330}));
  EXPECT_EQ(PlaceIn(window.Preview(), window.Preview().GetDlgItem(CMediaView::kStop)), (POINT{191, 340}));
  EXPECT_NE(static_cast<CSkinButton*>(play)->ToolTip(), nullptr);
}

// The tabs' pictures and tool tips are the file's, by their pages' ids: a
// tab the file does not name is left out; the time display is painted where
// the file puts it, and nothing is left where it was.
TEST_F(LaidOutFromDataTest, TabsAndTheTimeDisplayFollowTheSkinControlFile) {
  CVistrelDlg window(context_.get());
  ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
  window.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  struct Case {
    CKubTabCtrl* bar;
    int tabs, tab, height;
    bool tool_tip;
  } cases[] = {
      {window.TabGroup(CVistrelDlg::kGroupFile), 3, 0, 22, false},
      {window.TabGroup(CVistrelDlg::kGroupFile), 3, 1, 20, false},
      {window.TabGroup(CVistrelDlg::kGroupTitle), 1, 0, 20, false},
      {&window.EditTab(), 2, 0, 22, true},
      {&window.EditTab(), 2, 1, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bar->GetDlgCtrlID()) + " tab " + std::to_string(c.tab));
    ASSERT_EQ(c.bar->TabCount(), c.tabs);
    EXPECT_EQ(c.bar->TabButton(c.tab)->ImageHeight(), c.height);
    EXPECT_EQ(c.bar->TabButton(c.tab)->ToolTip() != nullptr, c.tool_tip);
  }
  EXPECT_EQ(window.TabGroup(CVistrelDlg::kGroupTitle)->Page(0), window.PickListPage(TITLE_ENDING));

  CMediaView& preview = window.Preview();
  EXPECT_EQ(preview.TimeRect(), (RECT{60, 300, 177, 308}));
  CLoadSprite glyphs;
  ASSERT_GE(glyphs.LoadFile(context_->SkinFolder("img") + "media_view_img_number.kub"), 1);
  const vs::Bitmap zero = glyphs.GetImage(0)->CreateHBitmap();
  COLORREF ink = SkinImageKeyColor;
  for (int y = 0; y < zero.Height() && ink == SkinImageKeyColor; ++y)
    for (int x = 0; x < zero.Width() && ink == SkinImageKeyColor; ++x) ink = zero.GetPixel(x, y);
  const vs::Bitmap pixels = vs::testing::WindowPixels(&preview);
  auto inked = [&](const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixels.GetPixel(x, y) == ink;
    return n;
  };
  EXPECT_GT(inked(RECT{54, 300, 200, 308}), 20);
  EXPECT_EQ(inked(RECT{12, 348, 160, 356}), 0);
}

// What the preview paints (the bottom strip, the banner's frame), the
// banner, the muted volume button's picture and the drop strip's arrow and
// item area are where and what the file says; nothing stays where they were.
TEST_F(LaidOutFromDataTest, ThePreviewsPaintedPartsAndTheDropStripFollowTheSkinControlFile) {
  CVistrelDlg window(context_.get());
  ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
  window.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  CMediaView& preview = window.Preview();
  ASSERT_NE(preview.Banner(), nullptr);
  EXPECT_EQ(RectIn(preview, *preview.Banner()), (RECT{30, 380, 410, 400}));
  SkinFace strip;
  ASSERT_TRUE(strip.Load(context_->SkinFolder("bg") + "media_view_bg_bottom.kub"));
  const COLORREF face = strip.Image(0).GetPixel(5, 40), bare = RGB(1, 1, 1);
  const vs::Bitmap pixels = vs::testing::WindowPixels(&preview);
  EXPECT_EQ(pixels.GetPixel(5, 270), face) << "the strip at its new place";
  EXPECT_EQ(pixels.GetPixel(5, 330), bare) << "nothing where the strip was";
  EXPECT_EQ(pixels.GetPixel(30, 379), RGB(0, 0, 0)) << "the frame's dark corner";
  EXPECT_EQ(pixels.GetPixel(413, 400), RGB(0x51, 0x51, 0x55)) << "the frame's light corner";
  EXPECT_EQ(pixels.GetPixel(7, 371), bare) << "nothing where the frame was";
  preview.SendMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, 1);
  EXPECT_EQ(preview.Button(CMediaView::kVolume).Face().Path(), context_->SkinFolder("btn") + "media_view_btn_clip.kub");
  preview.SendMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, 0);
  EXPECT_EQ(preview.Button(CMediaView::kVolume).Face().Path(), context_->SkinFolder("btn") + "media_view_btn_volume.KUB");

  CListSpin& drop = window.DropStrip();
  EXPECT_EQ(RectIn(drop, drop.RightButton()).left, 470);
  EXPECT_EQ(RectIn(drop, drop.RightButton()).top, 30);
  EXPECT_EQ(RectIn(drop, drop.LeftButton()).left, 5) << "the other stays";
  EXPECT_EQ(drop.SlotRect(0), (RECT{42, 30, 127, 93}));
}

// The top row's Open button opens media of the shown page (or a project
// through its filter); its tool tip says so, unlike the edit tab's button
// that opens projects alone.
TEST_F(VistrelDlgTest, TheOpenButtonsToolTipSaysWhatItOpens) {
  const auto tip = [&](CSkinButton& button) {
    vs::testing::MoveMouse(0, 0);
    vs::testing::Advance(CToolTipCtrl::kInitialDelayMs);
    vs::testing::MoveToWindow(&button, 8, 8);
    vs::testing::Advance(CToolTipCtrl::kInitialDelayMs + 50);
    return button.ToolTip() ? button.ToolTip()->ShownText() : std::string();
  };
  const std::string open = tip(*W().TopButton(CVistrelDlg::kLoad));
  EXPECT_EQ(open, Lang("btn_tooltip_info", "main_btn_load"));
  EXPECT_NE(open.find("movies"), std::string::npos) << open;
  EXPECT_NE(open, Lang("btn_tooltip_info", "edit_btn_project_load"));
}

TEST_F(VistrelDlgTest, GroupButtonsSwitchTheGroupsAndTheDropStrip) {
  const UINT buttons[] = {CVistrelDlg::kFile, CVistrelDlg::kText, CVistrelDlg::kImage, CVistrelDlg::kTrans,
                          CVistrelDlg::kTitle};
  const int pages[] = {3, 5, 4, 1, 2};
  for (int group : {2, 4, 1, 3, 0, 3}) {
    Click(*W().GetDlgItem(buttons[group]));
    EXPECT_EQ(W().CurrentTabGroup(), group);
    for (int other = 0; other < 5; ++other) {
      EXPECT_EQ(W().TabGroup(other)->IsWindowVisible() != FALSE, other == group) << group << " " << other;
      EXPECT_EQ(W().GroupButton(other)->HoverState() == CZRHoverButton::kChecked, other == group) << group;
    }
    EXPECT_EQ(W().DropStrip().IsWindowVisible() != FALSE, group != CVistrelDlg::kGroupFile);
    EXPECT_EQ(W().TabGroup(group)->TabCount(), pages[group]);
    RECT area;
    W().TabGroup(group)->GetClientRect(&area);
    EXPECT_EQ(RectHeight(area), group == 0 ? 398 : 286);
  }
}

// A window's own visibility flag (its parent may be hidden).
static bool OwnVisible(CWnd* window) { return window && (window->GetStyle() & WS_VISIBLE) != 0; }

// Whether the pixel is the accent (blue) face of a pressed tab rather than
// the grey of a tab at rest.
static bool Accent(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; }

// The shown tab of a bar: its tab alone pressed, its page alone shown.
static void ExpectShownTab(CKubTabCtrl& bar, int shown) {
  EXPECT_EQ(bar.CurrentTab(), shown);
  for (int tab = 0; tab < bar.TabCount(); ++tab) {
    EXPECT_EQ(bar.TabButton(tab)->Down != FALSE, tab == shown) << "tab " << tab;
    EXPECT_EQ(OwnVisible(bar.Page(tab)), tab == shown) << "page " << tab;
  }
}

// A point of a tab button's face clear of its label, in the main window's
// client pixels.
static POINT TabFace(CVistrelDlg& w, CKubTabCtrl& bar, int tab) {
  RECT r;
  bar.TabButton(tab)->GetWindowRect(&r);
  w.ScreenToClient(&r);
  return POINT{r.left + 8, r.top + 10};
}

// The five groups on skinned tab bars: the tabs side by side from x 10 as
// wide as their images, the first pressed with its page shown, the media
// lists filling the media group's pages, and the pressed tab's accent on
// the screen.
TEST_F(VistrelDlgTest, ListGroupsStandOnSkinnedTabRows) {
  const UINT ids[] = {CVistrelDlg::kFileGroup, CVistrelDlg::kTextGroup, CVistrelDlg::kImageGroup,
                      CVistrelDlg::kTransGroup, CVistrelDlg::kTitleGroup};
  const int counts[] = {3, 5, 4, 1, 2};
  for (int group = 0; group < 5; ++group) {
    SCOPED_TRACE(group);
    CKubTabCtrl& bar = *W().TabGroup(group);
    EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(ids[group]));
    ASSERT_EQ(bar.TabCount(), counts[group]);
    int x = 10;
    for (int tab = 0; tab < bar.TabCount(); ++tab) {
      CKubSkinBtn& button = *bar.TabButton(tab);
      ASSERT_GT(button.ImageWidth(), 0) << "no tab image " << tab;
      RECT r;
      button.GetWindowRect(&r);
      bar.ScreenToClient(&r);
      EXPECT_EQ(r.left, x) << tab;
      EXPECT_EQ(r.top, 0) << tab;
      x += button.ImageWidth();
      ASSERT_NE(bar.Page(tab), nullptr) << tab;
    }
    EXPECT_EQ(bar.RowHeight(), bar.TabButton(0)->ImageHeight() + 2);
    // Hidden groups keep their pages hidden; shown, the first tab's page.
    EXPECT_EQ(OwnVisible(bar.Page(0)), group == CVistrelDlg::kGroupFile);
  }
  for (int group : {1, 2, 3, 4, 0}) {
    W().ShowTabGroupChecked(group);
    ExpectShownTab(*W().TabGroup(group), 0);
  }
  CMediaListPage* media[] = {&W().MoviePage(), &W().PhotoPage(), &W().MusicPage()};
  for (int tab = 0; tab < 3; ++tab) {
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupFile)->Page(tab), media[tab]);
    RECT r;
    media[tab]->GetClientRect(&r);
    EXPECT_EQ(RectWidth(r), RectWidth(CMediaListPage::kListRect));
    EXPECT_EQ(RectHeight(r), RectHeight(CMediaListPage::kListRect));
  }
  CKubTabCtrl& files = *W().TabGroup(CVistrelDlg::kGroupFile);
  vs::Bitmap pixels = vs::testing::WindowPixels(&W());
  for (int tab = 0; tab < 3; ++tab) {
    const POINT at = TabFace(W(), files, tab);
    EXPECT_EQ(Accent(pixels.GetPixel(at.x, at.y)), tab == 0) << tab;
  }
}

// A click on a tab button presses it and shows its page, on the screen
// too; the media page shown decides what the load button asks for.
TEST_F(VistrelDlgTest, ClickingAListTabShowsItsPageAndPressesIt) {
  CKubTabCtrl& files = *W().TabGroup(CVistrelDlg::kGroupFile);
  for (int tab : {1, 2, 0, 2}) {
    SCOPED_TRACE(tab);
    Click(*files.TabButton(tab));
    ExpectShownTab(files, tab);
    vs::Bitmap pixels = vs::testing::WindowPixels(&W());
    for (int other = 0; other < 3; ++other) {
      const POINT at = TabFace(W(), files, other);
      EXPECT_EQ(Accent(pixels.GetPixel(at.x, at.y)), other == tab) << other;
    }
    W().OnLoadButton();
    ASSERT_FALSE(chooser_.file_requests.empty());
    EXPECT_EQ(chooser_.file_requests.back().filter_index, tab + LOAD_MOVIE);
  }
  // The title group's tabs work alike.
  W().ShowTabGroupChecked(CVistrelDlg::kGroupTitle);
  CKubTabCtrl& titles = *W().TabGroup(CVistrelDlg::kGroupTitle);
  Click(*titles.TabButton(1));
  ExpectShownTab(titles, 1);
  // The hidden media group keeps its tab; its page went with it.
  EXPECT_EQ(files.CurrentTab(), 2);
  EXPECT_FALSE(OwnVisible(files.Page(2)));
}

// The Tab key steps through the shown group's tabs and wraps; the
// transition group's single tab stays; a hidden group's page is hidden with
// it and comes back with it.
TEST_F(VistrelDlgTest, TheTabKeyWrapsRoundTheShownGroupsTabs) {
  struct Case {
    int group;
    std::vector<int> tabs;  // after each press
  } cases[] = {
      {CVistrelDlg::kGroupFile, {1, 2, 0}},
      {CVistrelDlg::kGroupText, {1, 2, 3, 4, 0, 1}},
      {CVistrelDlg::kGroupTrans, {0, 0}},
      {CVistrelDlg::kGroupTitle, {1, 0}},
      {CVistrelDlg::kGroupText, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    W().ShowTabGroupChecked(c.group);
    for (int group = 0; group < 5; ++group) {
      CKubTabCtrl& bar = *W().TabGroup(group);
      EXPECT_EQ(OwnVisible(bar.Page(bar.CurrentTab())), group == c.group) << group;
    }
    for (int expected : c.tabs) {
      context_->HotKeyFocusWord() = 16;
      W().SetFocus();
      vs::testing::PressKey(VK_TAB);
      PumpUntilIdle();
      ExpectShownTab(*W().TabGroup(c.group), expected);
    }
  }
  // The media group kept the tab it had when it was hidden.
  W().ShowTabGroupChecked(CVistrelDlg::kGroupFile);
  ExpectShownTab(*W().TabGroup(CVistrelDlg::kGroupFile), 0);
}

// A caption or image category without installed effects has no tab: the
// other tabs close up; without any effect catalogue those groups are empty.
TEST_F(VistrelDlgTest, CategoriesWithoutEffectsHaveNoTab) {
  char pattern[] = "/tmp/vistrel-tabs-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  for (const char* sub : {"effect_clip", "effect_data", "effect_package"})
    std::filesystem::copy(std::filesystem::path(VISTREL_PROGRAM_DIR) / sub, folder / sub,
                          std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(folder / "effect_clip/text_clip/text_news_clip");
  std::filesystem::remove_all(folder / "effect_clip/image_clip/image_base_clip");
  struct Case {
    bool library;
    int text, image;
  } cases[] = {{true, 4, 3}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    window_.reset();
    effects_.reset();
    if (c.library) {
      effects_ = std::make_unique<CDefineEffect>(folder.string() + "/");
      ASSERT_EQ(effects_->LoadEffectLibrary(), 1);
      ASSERT_EQ(effects_->Count(TEXT_NEWS), 0);
    }
    window_ = std::make_unique<CVistrelDlg>(context_.get());
    ASSERT_TRUE(window_->Create(CVistrelDlg::kTemplateId, nullptr));
    window_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupFile)->TabCount(), 3);
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupText)->TabCount(), c.text);
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupImage)->TabCount(), c.image);
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupTrans)->TabCount(), 1);
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupTitle)->TabCount(), 2);
    // Nothing to step through and nothing shown in an empty group.
    W().ShowTabGroupChecked(CVistrelDlg::kGroupText);
    context_->HotKeyFocusWord() = 16;
    W().SetFocus();
    vs::testing::PressKey(VK_TAB);
    PumpUntilIdle();
    if (c.text > 0) {
      // Tab 2 is the balloons now: the news tab is gone and the rest closed up.
      ExpectShownTab(*W().TabGroup(CVistrelDlg::kGroupText), 1);
      RECT r;
      W().TabGroup(CVistrelDlg::kGroupText)->TabButton(3)->GetWindowRect(&r);
      W().TabGroup(CVistrelDlg::kGroupText)->ScreenToClient(&r);
      EXPECT_EQ(r.left, 10 + 3 * W().TabGroup(CVistrelDlg::kGroupText)->TabButton(0)->ImageWidth());
    }
  }
  std::filesystem::remove_all(folder);
}

TEST_F(VistrelDlgTest, TheInstallButtonOpensThePackageDialog) {
  UINT seen = 0;
  auto turn = std::make_shared<std::function<void(int)>>();
  *turn = [&seen, turn](int left) {
    auto* dialog = dynamic_cast<CPopEftFileDeclare*>(CWnd::FromHandle(GetActiveWindow()));
    if (dialog && !dialog->EndRequested()) {
      seen = dialog->TemplateId();
      dialog->OnCancel();
    } else if (left > 0) {
      vs::PostThreadTask([turn, left] { (*turn)(left - 1); });
      return;
    }
    vs::PostThreadTask([turn] { *turn = nullptr; });
  };
  vs::PostThreadTask([turn] { (*turn)(200); });
  Command(W(), CVistrelDlg::kInstall, {});
  EXPECT_EQ(seen, CPopEftFileDeclare::kTemplateId);
  EXPECT_TRUE(box_texts_.empty());
  EXPECT_TRUE(IsWindow(W().m_hWnd));
}

TEST_F(VistrelDlgTest, HelpOpensTheHelpPageAndMinimiseIconifies) {
  std::vector<std::string> opened;
  vs::SetUrlOpener([&](const std::string& what) {
    opened.push_back(what);
    return true;
  });
  Click(*W().GetDlgItem(CVistrelDlg::kHelp));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::string(VISTREL_PROGRAM_DIR) + "/Vistrel_Help.html");
  EXPECT_TRUE(std::filesystem::exists(opened[0]));

  Click(*W().GetDlgItem(CVistrelDlg::kMinimize));
  auto* backend = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(W().GetStyle() & WS_MINIMIZE);
  W().ShowWindow(SW_SHOW);
  EXPECT_FALSE(W().GetStyle() & WS_MINIMIZE);
}

TEST_F(VistrelDlgTest, EscapeAndEnterNeverClose) {
  W().SetFocus();
  vs::testing::PressKey(VK_ESCAPE);
  vs::testing::PressKey(VK_RETURN);
  PumpUntilIdle();
  EXPECT_FALSE(W().EndRequested());
}

// Closing: without a main-track clip or without changes at once; with both,
// message 5 asks with Save, Don't save and Cancel. Don't save closes without
// saving; Cancel, Escape and the box's close button keep the window and the
// changes; Save asks for a file and a cancelled chooser keeps the window open.
TEST_F(VistrelDlgTest, ClosingAsksToSaveOnlyAModifiedProjectWithClips) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vs_main_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  enum Answer { kNone, kSave, kDiscard, kCancel, kClose, kEscape };
  struct Case {
    bool clip, modified;
    Answer answer;
    bool chooser_ok;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {false, true, kNone, false, true, false},     // only music or overlays: no question
      {true, false, kNone, false, true, false},     // nothing changed
      {true, true, kDiscard, false, true, false},   // closes without saving
      {true, true, kCancel, false, false, false},   // stays, changes kept
      {true, true, kClose, false, false, false},    // stays, changes kept
      {true, true, kEscape, false, false, false},   // stays, changes kept
      {true, true, kSave, false, false, false},     // the chooser cancelled: stays open
      {true, true, kSave, true, true, true},        // saved, then closed
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    CClipGeneralManager clips;
    if (c.clip) clips.AddClip(new CClipPhoto());
    clips.SetModified(c.modified);
    const std::string path = (folder / ("p" + std::to_string(n) + ".vpj")).string();
    chooser_.file_answers.clear();
    if (c.chooser_ok) chooser_.file_answers.push_back(vs::FileDialogResult{true, {path}, 1});
    box_texts_.clear();
    CVistrelDlg window(context_.get());
    ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
    PumpUntilIdle();
    window.PostMessage(WM_COMMAND, CVistrelDlg::kClose, 0);
    // The box is answered as a user would: a click on one of its buttons or
    // Escape on the keyboard.
    if (c.answer != kNone) {
      AnswerNextBoxBy([&c](CCommDefDlg& box) {
        switch (c.answer) {
          case kSave: return ClickWindow(&box.m_ok, 10, 10);
          case kDiscard: return ClickWindow(&box.m_discard, 10, 10);
          case kCancel: return ClickWindow(&box.m_cancel, 10, 10);
          case kClose: return ClickWindow(&box.m_close, 9, 9);
          default: return vs::testing::PressKey(VK_ESCAPE);
        }
      });
    }
    PumpUntilIdle();
    EXPECT_EQ(window.EndRequested(), c.ends);
    EXPECT_EQ(box_texts_.size(), c.answer == kNone ? 0u : 1u);
    if (!box_texts_.empty()) {
      EXPECT_EQ(box_texts_[0], ReplaceLineMarks(Lang("pop_msg", "save_exit"), "\n\n"));
    }
    EXPECT_EQ(std::filesystem::exists(path), c.saved);
    // Whatever was not saved is still marked as changed.
    EXPECT_EQ(clips.IsModified() != 0, c.modified && !c.saved);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(VistrelDlgTest, ZoomMessagesStepTheZoomAndItsButtons) {
  auto zoom_in = [&] { W().SendMessage(WM_EDIT_TAB_ZOOM_IN); };
  auto zoom_out = [&] { W().SendMessage(WM_EDIT_TAB_ZOOM_OUT); };
  EXPECT_FALSE(W().ZoomOutButton()->IsWindowEnabled());
  zoom_in();
  EXPECT_TRUE(W().ZoomOutButton()->IsWindowEnabled());
  zoom_in();
  EXPECT_TRUE(W().ZoomInButton()->IsWindowEnabled());
  zoom_in();
  EXPECT_FALSE(W().ZoomInButton()->IsWindowEnabled());
  zoom_in();  // stays at the top
  zoom_out();
  EXPECT_TRUE(W().ZoomInButton()->IsWindowEnabled());
  // With the storyboard shown neither message changes anything.
  W().ShowEditPage(1);
  zoom_out();
  zoom_out();
  EXPECT_TRUE(W().ZoomOutButton()->IsWindowEnabled());
  W().ShowEditPage(0);
  zoom_out();
  zoom_out();
  EXPECT_FALSE(W().ZoomOutButton()->IsWindowEnabled());
  // The edit tab's buttons post the same messages.
  Click(*W().ZoomInButton());
  EXPECT_TRUE(W().ZoomOutButton()->IsWindowEnabled());
}

TEST_F(VistrelDlgTest, TheEditTabIsATabBarOfTheTimelineAndTheStoryboard) {
  CKubTabCtrl& tab = W().EditTab();
  ASSERT_EQ(tab.TabCount(), 2);
  EXPECT_EQ(tab.GetDlgCtrlID(), static_cast<int>(CVistrelDlg::kEditTab));
  EXPECT_TRUE(tab.IsWindowVisible());
  // Tab buttons touch from x 10; the command buttons stand at their places
  // in the same row, each with its message as its id.
  const auto left = [&](CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    tab.ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(left(*tab.TabButton(0)).left, 10);
  EXPECT_EQ(left(*tab.TabButton(1)).left, left(*tab.TabButton(0)).right);
  const struct {
    int x;
    UINT message;
  } commands[] = {{197, WM_EDIT_TAB_PROJECT_LOAD}, {223, WM_EDIT_TAB_PROJECT_SAVE}, {249, WM_EDIT_TAB_ZOOM_IN},
                  {275, WM_EDIT_TAB_ZOOM_OUT}};
  ASSERT_EQ(tab.ExtraButtons().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(left(*tab.ExtraButtons()[i]).left, commands[i].x);
    EXPECT_EQ(static_cast<UINT>(tab.ExtraButtons()[i]->GetDlgCtrlID()), commands[i].message);
  }
  // Both pages fill the frame under the row.
  const RECT detail = left(W().DetailPage()), base = left(W().EditPage(1));
  EXPECT_EQ(detail.left, 2);
  EXPECT_EQ(detail.top, tab.RowHeight());
  EXPECT_EQ(RectWidth(detail), RectWidth(kEditTabArea) - 4);
  EXPECT_EQ(RectHeight(detail), RectHeight(kEditTabArea) - tab.RowHeight() - 2);
  EXPECT_EQ(std::tie(detail.left, detail.top, detail.right, detail.bottom),
            std::tie(base.left, base.top, base.right, base.bottom));
  // A click on the storyboard's tab shows it; the timeline's brings it back.
  EXPECT_EQ(W().CurrentEditPage(), 0);
  Click(*tab.TabButton(1));
  EXPECT_EQ(W().CurrentEditPage(), 1);
  EXPECT_TRUE(W().EditPage(1).IsWindowVisible());
  EXPECT_FALSE(W().DetailPage().IsWindowVisible());
  EXPECT_TRUE(tab.TabButton(1)->Down);
  EXPECT_FALSE(tab.TabButton(0)->Down);
  Click(*tab.TabButton(0));
  EXPECT_EQ(W().CurrentEditPage(), 0);
  EXPECT_TRUE(W().DetailPage().IsWindowVisible());
  EXPECT_FALSE(W().EditPage(1).IsWindowVisible());
}

TEST_F(VistrelDlgTest, FocusNoticesSetTheHotKeyWord) {
  std::int32_t& word = context_->HotKeyFocusWord();
  word = 16;
  struct Step {
    UINT message;
    std::int32_t before, after;
  };
  const Step steps[] = {{WM_EDIT_FOCUSED, 16, 0},  {WM_EDIT_UNFOCUSED, 0, 16}, {WM_LIST_FOCUSED, 16, 17},
                        {WM_LIST_UNFOCUSED, 17, 16}, {WM_LIST_FOCUSED, 0, 1},   {WM_LIST_UNFOCUSED, 1, 0}};
  for (const Step& s : steps) {
    word = s.before;
    W().PostMessage(s.message);
    PumpUntilIdle();
    EXPECT_EQ(word, s.after) << s.message;
  }
}

TEST_F(VistrelDlgTest, ProjectSaveWithoutClipsSaysThereIsNothing) {
  CClipGeneralManager clips;
  // The save button's command as it reaches the edit tab's row.
  Command(W().EditTab(), WM_EDIT_TAB_PROJECT_SAVE, {IDOK});
  ASSERT_EQ(box_texts_.size(), 1u);
  EXPECT_EQ(box_texts_[0], ReplaceLineMarks(Lang("pop_msg", "none_source"), "\n\n"));
  EXPECT_TRUE(chooser_.file_requests.empty());
}

// A project the file format cannot hold (here a photo behind a path longer
// than a project file stores) is not saved, and the message names the clip
// to mend; the file chosen is not made.
TEST_F(VistrelDlgTest, AFailedProjectSaveNamesTheClipItCouldNotWrite) {
  CClipGeneralManager clips;
  auto* photo = new CClipPhoto();
  photo->m_strName = "Beach at noon";
  photo->m_strPath = "/photos/" + std::string(300, 'b') + ".jpg";
  photo->m_tmLength = photo->m_tmOut = 5000;
  clips.AddClip(photo);
  const std::string path = (std::filesystem::temp_directory_path() / ("vs_named_" + std::to_string(getpid()) + ".vpj")).string();
  chooser_.file_answers.push_back(vs::FileDialogResult{true, {path}, 1});
  Command(W().EditTab(), WM_EDIT_TAB_PROJECT_SAVE, {IDOK});
  ASSERT_EQ(box_texts_.size(), 1u);
  EXPECT_EQ(box_texts_[0], ReplaceLineMarks(Lang("pop_msg", "project_file_save_error"), "\n\n") + "\n\n" +
                               Lang("main_msg", "save_failed_clip") + " Beach at noon");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The upload key (F17) with nothing on the main track says so (message 8)
// and opens no upload wizard; with a clip there it opens the wizard.
TEST_F(VistrelDlgTest, TheUploadKeyOpensTheUploadWizardOnlyWithAMainClip) {
  for (bool with_clip : {false, true}) {
    SCOPED_TRACE(with_clip ? "a main clip" : "no main clip");
    CClipGeneralManager clips;
    if (with_clip) clips.m_Premier.m_arrClips[0].push_back(new CClipMovie);
    // What came up, answered: a message box with OK, the wizard with Cancel.
    std::vector<std::string> shown;
    std::function<void(int)> answer = [&](int tries) {
      vs::PostThreadTask([&, tries] {
        CWnd* active = CWnd::FromHandle(GetActiveWindow());
        if (auto* box = dynamic_cast<CCommDefDlg*>(active); box && !box->EndRequested()) {
          shown.push_back(box->Text());
          box->EndDialog(IDOK);
        } else if (auto* wizard = dynamic_cast<CPopUploadSiteList*>(active); wizard && !wizard->EndRequested()) {
          shown.push_back("upload wizard");
          wizard->EndDialog(IDCANCEL);
        } else if (tries > 0) {
          answer(tries - 1);
        }
      });
    };
    context_->HotKeyFocusWord() = 16;
    W().SetFocus();
    // The key acts on its release; the answers wait for what it opens.
    vs::testing::KeyDown(0x80);
    answer(200);
    vs::testing::KeyUp(0x80);
    PumpUntilIdle();
    const std::vector<std::string> expected = {
        with_clip ? std::string("upload wizard") : ReplaceLineMarks(Lang("pop_msg", "none_source"), "\n\n")};
    EXPECT_EQ(shown, expected);
  }
}

// Key releases through the keyboard hook, by focus word: what each does on
// the main window, and that nothing happens while an edit or a dialog has
// the keyboard (word 0).
TEST_F(VistrelDlgTest, HotKeysActByFocusWord) {
  struct Case {
    UINT vk;
    std::int32_t word;
    std::function<bool(CVistrelDlg&)> effect;
  };
  auto group = [](int g) { return [g](CVistrelDlg& w) { return w.CurrentTabGroup() == g; }; };
  auto command = [](int c) { return [c](CVistrelDlg& w) { return w.Player().Take() == c; }; };
  const Case cases[] = {
      {VK_F1 + 5, 16, group(CVistrelDlg::kGroupTrans)}, {VK_F1 + 6, 17, group(CVistrelDlg::kGroupImage)},
      {VK_F1 + 7, 1, group(CVistrelDlg::kGroupText)},   {VK_F1 + 8, 16, group(CVistrelDlg::kGroupTitle)},
      {VK_F1 + 4, 16, group(CVistrelDlg::kGroupFile)},  {VK_F1 + 5, 0, group(CVistrelDlg::kGroupFile)},
      {VK_SPACE, 16, command(PLAYER_PLAY)},             {VK_SPACE, 0, command(PLAYER_NONE)},
      {VK_LEFT, 16, command(PLAYER_STEP_BACK)},         {VK_RIGHT, 1, command(PLAYER_STEP_FORWARD)},
      {VK_F1 + 10, 16, [](CVistrelDlg& w) { return w.CurrentEditPage() == 1; }},
      {VK_F10, 16, [](CVistrelDlg& w) { return w.CurrentEditPage() == 0; }},
      {VK_NEXT, 16, [](CVistrelDlg& w) { return w.ZoomOutButton()->IsWindowEnabled() != FALSE; }},
      {VK_PRIOR, 16, [](CVistrelDlg& w) { return !w.ZoomOutButton()->IsWindowEnabled(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    context_->HotKeyFocusWord() = c.word;
    W().SetFocus();
    vs::testing::PressKey(c.vk);
    PumpUntilIdle();
    EXPECT_TRUE(c.effect(W())) << "key " << c.vk << " word " << c.word;
  }
  // Presses the hook swallows: F10 always; Space, arrows and Tab unless the
  // word is 0. Releases always pass on.
  struct Swallow {
    UINT vk;
    std::int32_t word;
    LRESULT swallowed;
  };
  const Swallow presses[] = {{VK_F10, 0, 1},  {VK_F10, 16, 1}, {VK_SPACE, 16, 1}, {VK_SPACE, 0, 0}, {VK_LEFT, 1, 1},
                             {VK_DOWN, 17, 1}, {VK_TAB, 16, 1}, {VK_TAB, 0, 0},    {'A', 16, 0},      {VK_F1 + 4, 16, 0}};
  for (const Swallow& s : presses) {
    context_->HotKeyFocusWord() = s.word;
    EXPECT_EQ(KeyboardHookProc(HC_ACTION, s.vk, 0), s.swallowed) << s.vk << " word " << s.word;
    EXPECT_EQ(KeyboardHookProc(HC_ACTION, s.vk, static_cast<LPARAM>(0xC0000000u)), 0) << s.vk;
  }
}

// What the panels hear from the main window, one line per request.
struct RecordingPanels : IPreviewPanel, ITimelinePanel, IFileListPanel {
  std::vector<std::string> calls;
  bool take_cut_clips = true;
  std::vector<std::unique_ptr<CClipBase>> cut_clips;
  template <class... A>
  bool Note(const char* what, A... a) {
    std::string line = what;
    ((line += " " + std::to_string(a)), ...);
    calls.push_back(line);
    return true;
  }
  bool OnClipDeleted(CClipBase* c, int type) override { return Note("deleted", type, c != nullptr); }
  bool OnClipsCleared(int type) override { return Note("cleared", type); }
  bool OnTimelineChanged(int t, int keep) override { return Note("timeline", t, keep); }
  bool SeekTo(int t, LONG m) override { return Note("seek", t, m); }
  bool SelectRange(int t, int mode) override { return Note("select", t, mode); }
  bool ResetIfPreviewing(CClipBase* c, int type) override { return Note("reset-if", type, c != nullptr); }
  bool LoadIntoPreview(const ListItemNotify& r) override { return Note("load", r.item_data ? r.item_data->m_tmOut.m_nTime : -1); }
  bool AutoScrollToPlayPosition(int p, int d) override { return Note("scroll", p, d); }
  bool Rescale() override { return Note("rescale"); }
  bool AddCutClip(int type, CClipBase* clip, CClipBase* source) override {
    Note("cut", type, source != nullptr);
    if (!take_cut_clips) return false;
    cut_clips.emplace_back(clip);
    return true;
  }
};

// A clip that says when it is deleted.
struct WatchedClip : CClipText {
  explicit WatchedClip(int type, bool* deleted) : deleted_(deleted) { m_nClipType = type; }
  ~WatchedClip() override { *deleted_ = true; }
  bool* deleted_;
};

std::unique_ptr<CClipText> EffectClip(const std::string& name, int length_ms) {
  auto clip = std::make_unique<CClipText>();
  clip->m_strName = name;
  clip->m_tmIn = 1000;
  clip->m_tmOut = 1000 + length_ms;
  return clip;
}

TEST(DropStripCaption, NameThenPlayLengthInBrackets) {
  struct Case {
    std::int64_t ms;
    const char* caption;
  };
  for (const Case& c : {Case{5000, "Snow [00:00:05.00]"}, Case{0, "Snow [00:00:00.00]"}, Case{-20, "Snow [00:00:00.00]"},
                        Case{3723456, "Snow [01:02:03.45]"}, Case{59999, "Snow [00:00:59.99]"},
                        Case{36000000, "Snow [10:00:00.00]"}})
    EXPECT_EQ(CVistrelDlg::DropStripCaption("Snow", c.ms), c.caption) << c.ms;
}

// Drops go to the window under the pointer; the main window takes the ones
// that land on the shown strip.
TEST_F(VistrelDlgTest, ListDropsOnTheShownStripAreClonedAndCaptioned) {
  auto clip = EffectClip("Snow", 5000);
  ListItemNotify record;
  record.item_data = clip.get();
  record.item_picture = vs::Bitmap::Create(40, 30);
  RECT window;
  W().GetWindowRect(&window);
  struct Case {
    int group;
    POINT at;  // main-window client point
    bool null_record;
    int count_after;
  };
  const Case cases[] = {
      {CVistrelDlg::kGroupText, {600, 430}, false, 1},   // on the strip
      {CVistrelDlg::kGroupText, {900, 482}, false, 2},   // again: a second copy
      {CVistrelDlg::kGroupText, {600, 300}, false, 2},   // on the pick lists above: not taken
      {CVistrelDlg::kGroupText, {600, 430}, true, 2},    // no record: swallowed, nothing added
      {CVistrelDlg::kGroupFile, {600, 430}, false, 2},   // strip hidden: the file list's drop
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    W().ShowTabGroupChecked(c.group);
    vs::testing::MoveMouse(window.left + c.at.x, window.top + c.at.y);
    CWnd* under = CWnd::FromHandle(WindowFromPoint(POINT{window.left + c.at.x, window.top + c.at.y}));
    ASSERT_NE(under, nullptr);
    under->PostMessage(WM_LIST_ITEM_DROPPED, c.null_record ? 0 : reinterpret_cast<WPARAM>(&record), 0);
    PumpUntilIdle();
    EXPECT_EQ(W().DropStrip().GetCount(), c.count_after);
  }
  ASSERT_EQ(W().DropStrip().GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    CListItem* item = W().DropStrip().GetItem(i);
    EXPECT_EQ(item->m_text, "Snow [00:00:05.00]");
    EXPECT_EQ(item->m_data->m_strName2, "Snow [00:00:05.00]");
    EXPECT_NE(item->m_data, clip.get());
    EXPECT_EQ(item->m_picture.Width(), 40);
    EXPECT_FALSE(item->m_ownsPicture);  // the pick list's picture
  }
  EXPECT_NE(W().DropStrip().GetItem(0)->m_data, W().DropStrip().GetItem(1)->m_data);
  EXPECT_EQ(W().DropStrip().GetSelected(), 1);
  // The copies are independent of the pick list's clip and of each other.
  clip->m_strName = "changed";
  W().DropStrip().GetItem(0)->m_data->m_strName = "mine";
  EXPECT_EQ(W().DropStrip().GetItem(1)->m_data->m_strName, "Snow");
}

// The strip as the main window sets it up: a spin list in its place with
// its buttons, empty slots and border from the skin.
TEST_F(VistrelDlgTest, TheDropStripIsASkinnedSpinList) {
  CListSpin& strip = W().DropStrip();
  EXPECT_EQ(strip.GetDlgCtrlID(), static_cast<int>(CVistrelDlg::kDropStrip));
  RECT r;
  strip.GetWindowRect(&r);
  W().ScreenToClient(&r);
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
            std::tie(kDropStripArea.left, kDropStripArea.top,
                     kDropStripArea.right, kDropStripArea.bottom));
  for (CKubSkinBtn* button : {&strip.LeftButton(), &strip.RightButton()}) {
    EXPECT_GT(button->ImageWidth(), 0) << "no spin button image";
    EXPECT_FALSE(button->IsWindowEnabled());
  }
  EXPECT_EQ(strip.SlotRect(0).left, 24 + strip.Gap());
  W().ShowTabGroupChecked(CVistrelDlg::kGroupText);
  const vs::Bitmap pixels = vs::testing::WindowPixels(&strip);
  EXPECT_EQ(pixels.GetPixel(0, 50), RGB(0x64, 0x64, 0x64));  // the border
  EXPECT_NE(pixels.GetPixel(strip.SlotRect(2).left + 30, 50), RGB(0x11, 0x11, 0x11));  // an empty slot's frame picture
}

// The strip answers the mouse: a click selects an item, a double click
// previews it, and its menu's commands delete one item or all of them.
TEST_F(VistrelDlgTest, TheStripsItemsAnswerClicksDoubleClicksAndTheMenu) {
  RecordingPanels panels;
  W().SetPreviewPanel(&panels);
  W().ShowTabGroupChecked(CVistrelDlg::kGroupText);
  for (int i = 0; i < 3; ++i) {
    auto clip = EffectClip("Item" + std::to_string(i), 1000 * (i + 1));
    ListItemNotify record;
    record.item_data = clip.get();
    record.item_picture = vs::Bitmap::Create(85, 63);
    W().AddDroppedClip(record);
  }
  CListSpin& strip = W().DropStrip();
  ASSERT_EQ(strip.GetCount(), 3);
  const auto slot = [&](int i) {
    const RECT r = strip.SlotRect(i);
    return POINT{r.left + 40, r.top + 30};
  };
  vs::testing::ClickWindow(&strip, slot(0).x, slot(0).y);
  PumpUntilIdle();
  EXPECT_EQ(strip.GetSelected(), 0);
  // A double click shows the item in the preview.
  vs::testing::Advance(5000);
  vs::testing::ClickWindow(&strip, slot(1).x, slot(1).y);
  vs::testing::ClickWindow(&strip, slot(1).x, slot(1).y);
  PumpUntilIdle();
  EXPECT_EQ(strip.GetSelected(), 1);
  EXPECT_EQ(panels.calls, std::vector<std::string>{"load 3000"});
  // A right click opens the strip's menu on the item; "Delete clip" is its
  // entry below the property and a separator.
  constexpr int kTop = 2, kItem = 22, kSeparator = 7;
  const auto choose = [&](POINT at, int y) {
    bool opened = false;
    vs::testing::MoveToWindow(&strip, at.x, at.y);
    WhenMenuOpens([y](HWND menu) { vs::testing::ClickWindow(CWnd::FromHandle(menu), 40, y); }, &opened);
    vs::testing::MouseDown(1);
    vs::testing::MouseUp(1);
    PumpUntilIdle();
    EXPECT_TRUE(opened);
  };
  panels.calls.clear();
  choose(slot(2), kTop + kItem + kSeparator + kItem / 2);
  ASSERT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetItem(1)->m_data->m_strName, "Item1");
  EXPECT_EQ(panels.calls, std::vector<std::string>{"reset-if 5 1"});
  choose(slot(0), kTop + 2 * kItem + kSeparator + kItem / 2);
  EXPECT_EQ(strip.GetCount(), 0);
  W().SetPreviewPanel(nullptr);
}

TEST_F(VistrelDlgTest, StripCommandsDeleteOneOrAllAndResetAnEffectPreview) {
  RecordingPanels panels;
  W().SetPreviewPanel(&panels);
  W().ShowTabGroupChecked(CVistrelDlg::kGroupText);
  for (int i = 0; i < 3; ++i) {
    auto clip = EffectClip("Item" + std::to_string(i), 1000);
    ListItemNotify record;
    record.item_data = clip.get();
    record.item_picture = vs::Bitmap::Create(85, 63);
    W().AddDroppedClip(record);
  }
  const auto select = [&](int i) {
    const RECT r = W().DropStrip().SlotRect(i);
    vs::testing::ClickWindow(&W().DropStrip(), r.left + 40, r.top + 30);
    PumpUntilIdle();
  };
  select(1);
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_DELETE_CLIP, 0);
  ASSERT_EQ(W().DropStrip().GetCount(), 2);
  EXPECT_EQ(W().DropStrip().GetItem(1)->m_data->m_strName, "Item2");
  EXPECT_EQ(panels.calls, std::vector<std::string>{"reset-if 5 1"});
  // Nothing selected: nothing deleted.
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_DELETE_CLIP, 0);
  EXPECT_EQ(W().DropStrip().GetCount(), 2);
  // A property dialog that is not confirmed changes nothing.
  select(0);
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_PROPERTY, 0);
  EXPECT_EQ(W().DropStrip().GetItem(0)->m_text, "Item0 [00:00:01.00]");
  // Delete all: without a configuration nothing is previewed, so no reset.
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_DELETE_ALL, 0);
  EXPECT_EQ(W().DropStrip().GetCount(), 0);
  EXPECT_EQ(W().Player().Pending(), PLAYER_NONE);
  W().SetPreviewPanel(nullptr);
}

// The strip item's property command opens the clip's real dialog: saved
// with another effect and length, the item shows that effect's picture and
// the new name and length; cancelled, it stays as it was.
TEST_F(VistrelDlgTest, AConfirmedPropertyChangeGivesTheStripItemItsNewPictureAndCaption) {
  RegisterClipPropertyDialogs();
  W().ShowTabGroupChecked(CVistrelDlg::kGroupText);
  ASSERT_GE(effects_->Count(TEXT_BASE), 2);
  CClipText caption;
  caption.m_nSubKind = TEXT_SUBKIND_BASE;
  caption.m_nEffectIndex = 0;
  caption.m_strName = effects_->GetTextBaseName(0);
  caption.m_tmIn = 0;
  caption.m_tmOut = 5000;
  ListItemNotify record;
  record.item_data = &caption;
  record.item_picture = vs::Bitmap::Create(85, 63);
  W().AddDroppedClip(record);
  CListSpin& strip = W().DropStrip();
  ASSERT_EQ(strip.GetSelected(), 0);
  const std::string dropped = strip.GetItem(0)->m_text;
  ASSERT_EQ(dropped, effects_->GetTextBaseName(0) + " [00:00:05.00]");
  // The user's part in the dialog, once it is up.
  std::function<void(std::function<void(CCaptionPropertyDialog&)>, int)> in_dialog =
      [&](std::function<void(CCaptionPropertyDialog&)> act, int tries) {
        vs::PostThreadTask([&in_dialog, act, tries] {
          auto* d = dynamic_cast<CCaptionPropertyDialog*>(CWnd::FromHandle(GetActiveWindow()));
          if (!d || d->EndRequested()) {
            if (tries > 0) in_dialog(act, tries - 1);
            return;
          }
          act(*d);
        });
      };
  // Cancelled after changes: nothing changes.
  in_dialog([](CCaptionPropertyDialog& d) {
    d.m_effect.SetCurSel(1);
    vs::testing::ClickWindow(&d.m_cancel, 10, 10);
  }, 200);
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_PROPERTY, 0);
  EXPECT_EQ(strip.GetItem(0)->m_text, dropped);
  EXPECT_EQ(strip.GetItem(0)->m_picture.Width(), 85) << "the dropped picture stays";
  // Saved with the second effect and 7 s.
  in_dialog([](CCaptionPropertyDialog& d) {
    d.m_effect.SetCurSel(1);
    for (int i = 0; i < 4; ++i) {
      d.m_duration.Field(i).SetFocus();
      d.m_duration.Field(i).SetSel(0, -1);
      vs::testing::TypeText(i == 2 ? "07" : "00");
    }
    vs::testing::ClickWindow(&d.m_save, 10, 10);
  }, 200);
  W().SendMessage(WM_COMMAND, ID_LIST_CTRL_PROPERTY, 0);
  CListItem& item = *strip.GetItem(0);
  const std::string name = effects_->GetTextBaseName(1);
  EXPECT_EQ(item.m_text, name + " [00:00:07.00]");
  EXPECT_EQ(item.m_data->m_strName2, item.m_text);
  EXPECT_EQ(item.m_data->m_nEffectIndex, 1);
  const ClipBitmap* thumbnail = effects_->GetThumbnail(TEXT_BASE, 1);
  ASSERT_NE(thumbnail, nullptr);
  const vs::Bitmap expected = BitmapOf(*thumbnail);
  ASSERT_EQ(item.m_picture.Width(), expected.Width());
  ASSERT_EQ(item.m_picture.Height(), expected.Height());
  for (POINT at : {POINT{expected.Width() / 2, expected.Height() / 2}, POINT{3, 3}})
    EXPECT_EQ(item.m_picture.GetPixel(at.x, at.y), expected.GetPixel(at.x, at.y));
  EXPECT_EQ(caption.m_nEffectIndex, 0) << "the pick list's clip is not the strip's";
  UnregisterAllPropertyDialogs();
}

TEST_F(VistrelDlgTest, ActivationsWithinASecondOfTheLastAreIgnored) {
  RecordingPanels panels;
  W().SetPreviewPanel(&panels);
  auto clip = EffectClip("Snow", 4000);
  ListItemNotify record;
  record.item_data = clip.get();
  auto activate = [&](bool with_record) {
    W().PostMessage(WM_LIST_ITEM_ACTIVATED, with_record ? reinterpret_cast<WPARAM>(&record) : 0, 0);
    PumpUntilIdle();
  };
  vs::testing::Advance(5000);  // well past any earlier activation of this process
  activate(true);
  vs::testing::Advance(500);
  activate(true);   // 0.5 s later: ignored
  vs::testing::Advance(499);
  activate(true);   // 0.999 s after the accepted one: ignored
  vs::testing::Advance(1);
  activate(false);  // 1 s: accepted, but there is nothing to load
  vs::testing::Advance(300);
  activate(true);   // 0.3 s after that one: ignored
  vs::testing::Advance(1000);
  activate(true);
  EXPECT_EQ(panels.calls, (std::vector<std::string>{"load 5000", "load 5000"}));
  W().SetPreviewPanel(nullptr);
}

TEST_F(VistrelDlgTest, NewsOfTheViewsReachTheirPanels) {
  RecordingPanels panels;
  W().SetPreviewPanel(&panels);
  W().SetTimelinePanel(&panels);
  CClipText clip;
  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    const char* call;  // "" : nothing is passed on
  };
  const Case cases[] = {
      {WM_MEDIA_CLIP_DELETED, 1, reinterpret_cast<LPARAM>(&clip), "deleted 1 1"},
      {WM_MEDIA_CLIPS_CLEARED, 6, 0, "cleared 6"},
      {WM_TIMELINE_CHANGED, 12000, 1, "timeline 12000 1"},
      {WM_TIMELINE_CHANGED, 0, 0, "timeline 0 0"},
      {WM_TIMELINE_CURSOR_MOVED, 3500, 777, "seek 3500 777"},
      {WM_TIMELINE_SELECTION_CHANGED, 2500, 1, "select 2500 1"},
      {WM_PLAY_POSITION, 4000, 60000, "scroll 4000 60000"},
      {WM_PREVIEW_FRAME_CHANGED, 0, 0, ""},
  };
  for (const Case& c : cases) {
    panels.calls.clear();
    EXPECT_EQ(W().SendMessage(c.message, c.w, c.l), 0) << c.message;
    const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
    EXPECT_EQ(panels.calls, expected) << c.message;
  }
  // Posted from a worker thread, the play position arrives all the same.
  panels.calls.clear();
  std::thread([&] { W().PostMessage(WM_PLAY_POSITION, 10, 20); }).join();
  PumpUntilIdle();
  EXPECT_EQ(panels.calls, std::vector<std::string>{"scroll 10 20"});
  // A zoom step rescales the timeline.
  panels.calls.clear();
  W().SendMessage(WM_EDIT_TAB_ZOOM_IN);
  EXPECT_EQ(panels.calls, std::vector<std::string>{"rescale"});
  // Without the panels the places answer and nothing breaks.
  W().SetPreviewPanel(nullptr);
  W().SetTimelinePanel(nullptr);
  for (const Case& c : cases) EXPECT_EQ(W().SendMessage(c.message, c.w, c.l), 0) << c.message;
}

TEST_F(VistrelDlgTest, CutClipsGoToTheirFileListOrAreDeleted) {
  // The clips a list takes live as long as the panels, so their flags must
  // outlive the panels too.
  std::array<bool, 6> deleted_flags{};
  RecordingPanels panels;
  struct Case {
    int type;
    bool source, lists, take;
    bool deleted;
    int page;  // the file group's page afterwards
  };
  const Case cases[] = {
      {CLIP_TYPE_MOVIE, true, true, true, false, 0},
      {CLIP_TYPE_BGM, true, true, true, false, 2},
      {CLIP_TYPE_BGM, true, true, false, true, 2},    // the list refused it
      {CLIP_TYPE_MOVIE, true, false, true, true, 0},  // no file lists yet
      {CLIP_TYPE_PHOTO, true, true, true, true, 0},   // not a cut kind
      {CLIP_TYPE_MOVIE, false, true, true, true, 0},  // no source
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    W().ShowTabGroupChecked(CVistrelDlg::kGroupTitle);
    W().TabGroup(CVistrelDlg::kGroupFile)->SelectTab(0);
    W().SetFileListPanel(c.lists ? &panels : nullptr);
    panels.take_cut_clips = c.take;
    bool& deleted = deleted_flags.at(n - 1);
    auto* cut = new WatchedClip(c.type, &deleted);
    CClipText source;
    W().SendMessage(WM_CUT_CLIP_CREATED, reinterpret_cast<WPARAM>(cut), c.source ? reinterpret_cast<LPARAM>(&source) : 0);
    PumpUntilIdle();
    EXPECT_EQ(deleted, c.deleted);
    // A cut of a movie or of music brings the media group forward.
    const bool cut_kind = c.source && (c.type == CLIP_TYPE_MOVIE || c.type == CLIP_TYPE_BGM);
    EXPECT_EQ(W().CurrentTabGroup(), cut_kind ? CVistrelDlg::kGroupFile : CVistrelDlg::kGroupTitle);
    EXPECT_EQ(W().GroupButton(CVistrelDlg::kGroupFile)->HoverState() == CZRHoverButton::kChecked, cut_kind);
    EXPECT_EQ(W().TabGroup(CVistrelDlg::kGroupFile)->CurrentTab(), c.page);
    EXPECT_TRUE(W().TabGroup(CVistrelDlg::kGroupFile)->TabButton(c.page)->Down);
  }
  W().SetFileListPanel(nullptr);
  W().SendMessage(WM_CUT_CLIP_CREATED, 0, 0);  // nothing at all
}

TEST_F(VistrelDlgTest, FileLoadingShowsTheLoadingIndicatorOverTheWindow) {
  EXPECT_EQ(W().LoadingPopup(), nullptr);
  EXPECT_EQ(W().SendMessage(WM_FILE_LOAD_BEGIN), 1);
  PumpUntilIdle();
  CLoadingWaitDlg* popup = W().LoadingPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsWindowVisible());
  RECT main, r;
  W().GetWindowRect(&main);
  popup->GetWindowRect(&r);
  EXPECT_EQ(r.left - main.left, (CVistrelDlg::kWidth - RectWidth(r)) / 2);
  EXPECT_EQ(r.top - main.top, (CVistrelDlg::kHeight - RectHeight(r)) / 2);
  W().SendMessage(WM_FILE_LOAD_BEGIN);  // a second notice keeps the one indicator
  EXPECT_EQ(W().LoadingPopup(), popup);
  EXPECT_EQ(W().SendMessage(WM_FILE_LOAD_END), 1);
  EXPECT_EQ(W().LoadingPopup(), nullptr);
  EXPECT_EQ(W().SendMessage(WM_FILE_LOAD_END), 1);  // nothing left to close
}

TEST_F(VistrelDlgTest, ShopButtonOpensTheShopLinkDialog) {
  std::vector<std::string> opened;
  vs::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  W().PostMessage(WM_COMMAND, CVistrelDlg::kShopLink, 0);
  bool seen = false;
  std::function<void(int)> answer = [&](int tries) {
    vs::PostThreadTask([&, tries] {
      auto* link = dynamic_cast<CPopEftLink*>(CWnd::FromHandle(GetActiveWindow()));
      if (!link) {
        if (tries > 0) answer(tries - 1);
        return;
      }
      seen = true;
      link->SendMessage(WM_COMMAND, CPopEftLink::kMusicShop, 0);
    });
  };
  answer(200);
  PumpUntilIdle();
  EXPECT_TRUE(seen);
  EXPECT_EQ(opened, std::vector<std::string>{GetSkinControlText(*context_, "//VISTREL_BGM_SHOP")});
  EXPECT_TRUE(IsWindow(W().m_hWnd));
}

}  // namespace

TEST_F(VistrelDlgTest, TheDetailedTimelinePageHearsTheEditKeys) {
  // The page fills the edit tab below its row of buttons.
  CEditDetailWnd& page = W().DetailPage();
  ASSERT_NE(page.m_hWnd, nullptr);
  EXPECT_EQ(page.GetParent(), &W().EditTab());
  EXPECT_TRUE(page.IsWindowVisible());
  RECT r;
  page.Timeline().GetWindowRect(&r);
  W().EditTab().ScreenToClient(&r);
  EXPECT_EQ(r.left, 2 + 105);
  EXPECT_EQ(r.top, 24 + 2);
  EXPECT_EQ(RectWidth(r), 830);
  // Delete, Ctrl+C and Ctrl+V reach the timeline while its page is shown.
  CClipGeneralManager clips;
  auto* photo = new CClipPhoto();
  photo->m_tmOut = 5000;
  clips.AddClip(photo);
  clips.SetSelectedClip(photo);
  context_->HotKeyFocusWord() = 16;
  W().SetFocus();
  vs::testing::KeyDown(VK_CONTROL);
  vs::testing::PressKey('C');
  vs::testing::KeyUp(VK_CONTROL);
  PumpUntilIdle();
  EXPECT_EQ(clips.CopiedClip(), photo);
  vs::testing::PressKey(VK_DELETE);
  PumpUntilIdle();
  EXPECT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 0);
  EXPECT_EQ(clips.CopiedClip(), nullptr);
  EXPECT_EQ(clips.SelectedClip(), nullptr);
}

TEST_F(VistrelDlgTest, PickListPagesSitUnderTheirTabsAndPreviewOnceASecond) {
  CKubTabCtrl& images = *W().TabGroup(CVistrelDlg::kGroupImage);
  CKubTabCtrl& texts = *W().TabGroup(CVistrelDlg::kGroupText);
  CKubTabCtrl& transitions = *W().TabGroup(CVistrelDlg::kGroupTrans);
  CKubTabCtrl& titles = *W().TabGroup(CVistrelDlg::kGroupTitle);
  const struct {
    CKubTabCtrl& group;
    int tab;
    int category;
  } places[] = {
      {images, 0, IMAGE_BASE}, {images, 1, IMAGE_FRAME}, {images, 2, IMAGE_ANI},
      {texts, 3, TEXT_BALLOON}, {texts, 4, TEXT_ACTION}, {images, 3, IMAGE_SHAPE},
      {transitions, 0, TRANS_BASE}, {titles, 0, TITLE_OPENING}, {titles, 1, TITLE_ENDING},
  };
  for (const auto& p : places) {
    CEffectPickPage* page = W().PickListPage(p.category);
    ASSERT_NE(page, nullptr) << p.category;
    EXPECT_EQ(p.group.Page(p.tab), page) << p.category;
    EXPECT_EQ(page->Info().category, p.category);
    EXPECT_EQ(page->ItemCount(), effects_->Count(p.category)) << p.category;
  }
  RecordingPanels panels;
  W().SetPreviewPanel(&panels);
  W().ShowTabGroupChecked(CVistrelDlg::kGroupImage);
  images.SelectTab(1);
  PumpUntilIdle();
  CEffectPickPage& frames = *W().PickListPage(IMAGE_FRAME);
  ASSERT_TRUE(frames.IsWindowVisible());
  const RECT item = dynamic_cast<CEffectGridPage&>(frames).Grid().GetItemRect(0);
  auto double_click = [&] {
    vs::testing::MoveToWindow(frames.List(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    for (int i = 0; i < 2; ++i) {
      vs::testing::MouseDown();
      vs::testing::MouseUp();
    }
    PumpUntilIdle();
  };
  vs::testing::Advance(5000);  // well past any earlier activation of this process
  double_click();
  vs::testing::Advance(600);
  double_click();  // 0.6 s later: ignored
  vs::testing::Advance(500);
  double_click();
  const int length = CurrentClipDurations().DefaultOf(CLIP_TYPE_IMAGE);
  const std::string load = "load " + std::to_string(length);
  EXPECT_EQ(panels.calls, (std::vector<std::string>{load, load}));
  W().SetPreviewPanel(nullptr);
}

TEST_F(VistrelDlgTest, PickedTemplatesDraggedOntoTheTimelineRowsLandStamped) {
  CClipGeneralManager clips;
  W().ShowEditPage(0);
  CWnd& timeline = W().EditView(0);
  struct Case {
    const char* what;
    int group, tab, category;
    std::function<void(CEffectPickPage&)> set;
    int row;  // of the timeline: 3 pictures, 4 captions
    int list;
    std::uint32_t opacity;
    int tail;
  } cases[] = {
      {"a frame at 40 onto the picture row", CVistrelDlg::kGroupImage, 1, IMAGE_FRAME,
       [](CEffectPickPage& p) { pick_list_test::DragSliderTo(dynamic_cast<CImageOpacityPage&>(p).m_slider, 40); }, 3,
       CLIP_LIST_IMAGE, 40, 0},
      {"a balloon with the right tail onto the caption row", CVistrelDlg::kGroupText, 3, TEXT_BALLOON,
       [](CEffectPickPage& p) { dynamic_cast<CListCtrlTextBalloon&>(p).ChooseTail(2); }, 4, CLIP_LIST_TEXT, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W().ShowTabGroupChecked(c.group);
    W().TabGroup(c.group)->SelectTab(c.tab);
    PumpUntilIdle();
    CEffectPickPage& page = *W().PickListPage(c.category);
    ASSERT_TRUE(page.IsWindowVisible());
    c.set(page);
    vs::testing::Advance(600);
    const POINT at = pick_list_test::ItemCentre(page, 1);
    vs::testing::MoveToWindow(page.List(), at.x, at.y);
    vs::testing::MouseDown();
    const int y = (timeline::kRowExtents[c.row].top + timeline::kRowExtents[c.row].bottom) / 2;
    for (int x : {300, 200, 150}) vs::testing::MoveToWindow(&timeline, x, y);
    vs::testing::MouseUp();
    PumpUntilIdle();
    ASSERT_EQ(clips.GetCount(CLIP_TRACK_OVERLAY, c.list), 1);
    const CClipBase* added = clips.GetAt(CLIP_TRACK_OVERLAY, c.list, 0);
    EXPECT_NE(added, page.TemplateAt(1)) << "a copy lands";
    EXPECT_EQ(added->m_nEffectIndex, 1);
    EXPECT_EQ(added->m_nSubKind, page.Info().sub_kind);
    EXPECT_EQ(static_cast<std::uint32_t>(added->m_nOpacity) & 0xFFFF, c.opacity);
    EXPECT_EQ(added->GetBalloonTail(), c.tail);
    const int type = c.list == CLIP_LIST_IMAGE ? CLIP_TYPE_IMAGE : CLIP_TYPE_TEXT;
    EXPECT_EQ(added->GetPlayLength().m_nTime, CurrentClipDurations().DefaultOf(type));
  }
}
