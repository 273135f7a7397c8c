// The main window on the headless back-end over the generated program
// folder: its skin and places, the top-row commands, closing with and
// without changes, the child views' messages and the hot keys through the
// keyboard hook.
#include "ui/shell/vistrel_dlg.h"

#include <filesystem>
#include <fstream>

#include "backend/headless_backend.h"
#include "base/open_url.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/hot_keys.h"
#include "ui/shell/main_messages.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

namespace {

class VistrelDlgTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::SetDialogService(&chooser_);
    context_ = std::make_unique<AppContext>(std::string(VISTREL_PROGRAM_DIR) + "/", "Vistrel");
    InstallAppContext(context_.get());
    window_ = std::make_unique<CVistrelDlg>(context_.get());
    ASSERT_TRUE(window_->Create(CVistrelDlg::kTemplateId, nullptr));
    window_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
  }
  void TearDown() override {
    window_.reset();
    InstallAppContext(nullptr);
    vs::SetDialogService(nullptr);
    vs::SetUrlOpener(nullptr);
    HeadlessUiTest::TearDown();
  }
  CVistrelDlg& W() { return *window_; }
  // The next message box is answered by `answer`; its text is kept. The
  // task waits in the queue (posting itself again) until a box is up.
  void AnswerNextBox(INT_PTR answer, int tries = 200) {
    vs::PostThreadTask([this, answer, tries] {
      auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()));
      if (!box || box->EndRequested()) {
        if (tries > 0) AnswerNextBox(answer, tries - 1);
        else box_texts_.push_back("(no box)");
        return;
      }
      box_texts_.push_back(box->Text());
      box->EndDialog(static_cast<int>(answer));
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
  EXPECT_EQ(pixels.GetPixel(CVistrelDlg::kPreviewFrame.left, 200), RGB(0x64, 0x64, 0x64));
  EXPECT_NE(screen.GetPixel(r.left, r.top), pixels.GetPixel(30, 60));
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
    EXPECT_EQ(W().TabGroup(group)->PageCount(), pages[group]);
    RECT area;
    W().TabGroup(group)->GetClientRect(&area);
    EXPECT_EQ(RectHeight(area), group == 0 ? 398 : 286);
  }
}

TEST_F(VistrelDlgTest, CommandsWhoseWindowsAreNotBuiltSaySo) {
  struct Case {
    UINT id;
    const char* key;
  };
  for (const Case& c : {Case{CVistrelDlg::kSave, "save_not_built"},
                        Case{CVistrelDlg::kInstall, "install_not_built"}, Case{CVistrelDlg::kOption, "option_not_built"},
                        Case{CVistrelDlg::kShopLink, "link_not_built"}}) {
    box_texts_.clear();
    Command(W(), c.id, {IDOK});
    ASSERT_EQ(box_texts_.size(), 1u) << c.key;
    EXPECT_EQ(box_texts_[0], Lang("main_msg", c.key));
    EXPECT_FALSE(box_texts_[0].empty());
    EXPECT_TRUE(IsWindow(W().m_hWnd));
  }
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
// message 5 asks; Cancel there closes without saving, OK asks for a file
// and a cancelled chooser keeps the window open.
TEST_F(VistrelDlgTest, ClosingAsksToSaveOnlyAModifiedProjectWithClips) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vs_main_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    bool clip, modified;
    std::vector<INT_PTR> answers;  // message box answers in order
    bool chooser_ok;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {false, true, {}, false, true, false},             // only music or overlays: no question
      {true, false, {}, false, true, false},             // nothing changed
      {true, true, {IDCANCEL}, false, true, false},      // closes without saving
      {true, true, {IDOK}, false, false, false},         // the chooser cancelled: stays open
      {true, true, {IDOK}, true, true, true},            // saved, then closed
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    CClipGeneralManager clips;
    if (c.clip) clips.AddClip(new CClipPhoto());
    clips.m_bModified = c.modified;
    const std::string path = (folder / ("p" + std::to_string(n) + ".vpj")).string();
    chooser_.file_answers.clear();
    if (c.chooser_ok) chooser_.file_answers.push_back(vs::FileDialogResult{true, {path}, 1});
    box_texts_.clear();
    CVistrelDlg window(context_.get());
    ASSERT_TRUE(window.Create(CVistrelDlg::kTemplateId, nullptr));
    PumpUntilIdle();
    Command(window, CVistrelDlg::kClose, c.answers);
    EXPECT_EQ(window.EndRequested(), c.ends);
    EXPECT_EQ(box_texts_.size(), c.answers.size());
    if (!box_texts_.empty()) EXPECT_EQ(box_texts_[0], ReplaceLineMarks(Lang("pop_msg", "save_exit"), "\n\n"));
    EXPECT_EQ(std::filesystem::exists(path), c.saved);
    if (c.saved) EXPECT_EQ(clips.m_bModified, 0);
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
  Command(W(), CVistrelDlg::kEditProjectSave, {IDOK});
  ASSERT_EQ(box_texts_.size(), 1u);
  EXPECT_EQ(box_texts_[0], ReplaceLineMarks(Lang("pop_msg", "none_source"), "\n\n"));
  EXPECT_TRUE(chooser_.file_requests.empty());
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
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.top, 24 + 2);
  EXPECT_EQ(RectWidth(r), 830);
  // Delete, Ctrl+C and Ctrl+V reach the timeline while its page is shown.
  CClipGeneralManager clips;
  auto* photo = new CClipPhoto();
  photo->m_tmOut = 5000;
  clips.AddClip(photo);
  clips.m_pSelectedClip = photo;
  context_->HotKeyFocusWord() = 16;
  W().SetFocus();
  vs::testing::KeyDown(VK_CONTROL);
  vs::testing::PressKey('C');
  vs::testing::KeyUp(VK_CONTROL);
  PumpUntilIdle();
  EXPECT_EQ(clips.m_pCopiedClip, photo);
  vs::testing::PressKey(VK_DELETE);
  PumpUntilIdle();
  EXPECT_EQ(clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 0);
  EXPECT_EQ(clips.m_pCopiedClip, nullptr);
  EXPECT_EQ(clips.m_pSelectedClip, nullptr);
}
