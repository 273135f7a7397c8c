// The main window's install button on the headless back-end, over a copy of
// the generated effect folders: the install dialog opened, a sample package
// chosen and installed, the new effect listed at the end of its pick list
// (selected, except on the shape page) with that list shown; a window made
// again over a library read again (a restart) lists it too; a cancelled
// install changes no list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "effects/define_effect.h"
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/panels/picklists/effect_pick_page.h"
#include "ui/dialogs/tests/modal_steps.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

namespace fs = std::filesystem;
using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

namespace {

const std::string kPrograms = std::string(VISTREL_PROGRAM_DIR) + "/";

class InstallCommandTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    vs::SetDialogService(&chooser_);
    std::string pattern = (fs::temp_directory_path() / "vistrel-install-command-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_ = root_.string() + "/";
    for (const char* folder : {"effect_clip", "effect_data"})
      fs::copy(kPrograms + folder, program_ + folder, fs::copy_options::recursive);
    context_ = std::make_unique<AppContext>(kPrograms, "Vistrel");
    InstallAppContext(context_.get());
    Start();
  }
  void TearDown() override {
    window_.reset();
    context_->SetEffectLibrary(nullptr);
    library_.reset();
    InstallAppContext(nullptr);
    context_.reset();
    vs::SetDialogService(nullptr);
    fs::remove_all(root_);
    HeadlessUiTest::TearDown();
  }
  // The window over a library read from the folders, as at a start.
  void Start() {
    window_.reset();
    context_->SetEffectLibrary(nullptr);
    library_ = std::make_unique<CDefineEffect>(program_);
    ASSERT_EQ(library_->LoadEffectLibrary(), 1);
    context_->SetEffectLibrary(library_.get());
    window_ = std::make_unique<CVistrelDlg>(context_.get());
    ASSERT_TRUE(window_->Create(CVistrelDlg::kTemplateId, nullptr));
    window_->ShowWindow(SW_SHOW);
    PumpUntilIdle();
  }
  static void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
  }
  // The install button pressed; in the dialog, Open (the chooser answers
  // `package`, or cancels when empty), then Install or Cancel.
  void Install(const std::string& package) {
    if (!package.empty()) chooser_.file_answers.push_back({true, {kPrograms + "effect_package/" + package}, 1});
    ModalSteps<CPopEftFileDeclare> player;
    player.Run({[](CPopEftFileDeclare& d) { Click(d.m_open); },
                [&](CPopEftFileDeclare& d) { Click(package.empty() ? d.m_cancel : d.m_declare); }},
               [this] {
                 window_->PostMessage(WM_COMMAND, CVistrelDlg::kInstall, 0);
                 PumpUntilIdle();
                 return 0;
               });
    boxes_ = player.Boxes();
    EXPECT_TRUE(player.Finished());
  }
  CEffectPickPage& Page(int category) { return *window_->PickListPage(category); }
  // The group and tab showing now hold the page.
  bool Shown(const CEffectPickPage& page) {
    CKubTabCtrl* tabs = window_->TabGroup(window_->CurrentTabGroup());
    return tabs && tabs->Page(tabs->CurrentTab()) == &page && page.IsWindowVisible();
  }

  vs::AnsweringDialogService chooser_;
  fs::path root_;
  std::string program_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CDefineEffect> library_;
  std::unique_ptr<CVistrelDlg> window_;
  std::vector<std::string> boxes_;
};

TEST_F(InstallCommandTest, TheInstalledEffectEndsItsPageAndStaysAfterARestart) {
  struct Case {
    const char* package;
    int category;
    int group;
    const char* name;
    bool selected;
  } cases[] = {
      {"Bubble Balloon.eft", TEXT_BALLOON, CVistrelDlg::kGroupText, "Bubble", true},
      {"Wipe Box.eft", TRANS_BASE, CVistrelDlg::kGroupTrans, "Wipe Box", true},
      {"Diamond Shape.eft", IMAGE_SHAPE, CVistrelDlg::kGroupImage, "Diamond", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    const int count = Page(c.category).ItemCount();
    ASSERT_EQ(count, library_->Count(c.category));
    const int selected = Page(c.category).SelectedIndex();
    Install(c.package);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(Page(c.category).ItemCount(), count + 1);
    ASSERT_NE(Page(c.category).TemplateAt(count), nullptr);
    EXPECT_EQ(Page(c.category).TemplateAt(count)->m_strName, c.name);
    EXPECT_EQ(Page(c.category).SelectedIndex(), c.selected ? count : selected);
    EXPECT_EQ(window_->CurrentTabGroup(), c.group);
    EXPECT_TRUE(Shown(Page(c.category)));
    Start();
    ASSERT_EQ(Page(c.category).ItemCount(), count + 1) << "after a restart";
    EXPECT_EQ(Page(c.category).TemplateAt(count)->m_strName, c.name);
  }
}

// A category without effects at start has no tab; its first install adds
// the tab at its place among the group's tabs and shows the page at once,
// made as at a start: the effect listed and selected.
TEST_F(InstallCommandTest, AnInstallIntoACategoryThatWasEmptyAtStartShowsItsTabAtOnce) {
  struct Case {
    const char* package;
    const char* clip_folder;
    int category;
    int group;
    const char* name;
  } cases[] = {
      {"Bubble Balloon.eft", "effect_clip/text_clip/text_balloon_clip", TEXT_BALLOON, CVistrelDlg::kGroupText, "Bubble"},
      {"Diamond Shape.eft", "effect_clip/image_clip/image_shape_clip", IMAGE_SHAPE, CVistrelDlg::kGroupImage,
       "Diamond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    fs::remove_all(program_ + c.clip_folder);
    fs::create_directories(program_ + c.clip_folder);
    Start();
    CKubTabCtrl& tabs = *window_->TabGroup(c.group);
    const int tabs_before = tabs.TabCount();
    ASSERT_EQ(library_->Count(c.category), 0);
    EXPECT_EQ(Page(c.category).m_hWnd, nullptr) << "no tab for an empty category";
    Install(c.package);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(tabs.TabCount(), tabs_before + 1);
    // The tabs stay in the order of the categories.
    std::vector<int> order;
    for (int i = 0; i < tabs.TabCount(); ++i)
      for (int category : {TEXT_BASE, TEXT_TITLE, TEXT_NEWS, TEXT_BALLOON, TEXT_ACTION, IMAGE_BASE, IMAGE_FRAME,
                           IMAGE_ANI, IMAGE_SHAPE})
        if (tabs.Page(i) == &Page(category)) order.push_back(category);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_NE(std::find(order.begin(), order.end(), c.category), order.end());
    ASSERT_EQ(Page(c.category).ItemCount(), 1);
    EXPECT_EQ(Page(c.category).TemplateAt(0)->m_strName, c.name);
    EXPECT_EQ(Page(c.category).SelectedIndex(), 0);
    EXPECT_EQ(window_->CurrentTabGroup(), c.group);
    EXPECT_TRUE(Shown(Page(c.category)));
    // The tab buttons stand side by side, none over another.
    for (int i = 1; i < tabs.TabCount(); ++i) {
      RECT left, right;
      tabs.TabButton(i - 1)->GetWindowRect(&left);
      tabs.TabButton(i)->GetWindowRect(&right);
      EXPECT_EQ(right.left, left.right) << i;
    }
    // Each tab still shows its own page.
    for (int i = 0; i < tabs.TabCount(); ++i) {
      Click(*tabs.TabButton(i));
      PumpUntilIdle();
      EXPECT_EQ(tabs.CurrentTab(), i);
      EXPECT_TRUE(tabs.Page(i)->IsWindowVisible()) << i;
    }
  }
}

TEST_F(InstallCommandTest, ACancelledInstallChangesNoList) {
  const int count = Page(IMAGE_SHAPE).ItemCount();
  const int group = window_->CurrentTabGroup();
  chooser_.file_answers.push_back({true, {kPrograms + "effect_package/Diamond Shape.eft"}, 1});
  Install("");  // the chooser's answer is read, then Cancel
  EXPECT_EQ(Page(IMAGE_SHAPE).ItemCount(), count);
  EXPECT_EQ(library_->Count(IMAGE_SHAPE), count);
  EXPECT_EQ(window_->CurrentTabGroup(), group);
  EXPECT_FALSE(fs::exists(program_ + "effect_clip/image_clip/image_shape_clip/image_shape_90.ica"));
}

}  // namespace
