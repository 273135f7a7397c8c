// The detailed timeline's context menu, opened with the right button and
// driven with keys as a user does, and each of its commands: which items
// are offered, the property submenu of overlapping overlays, copy and
// paste, and the deletes with what they report and where they leave the
// play cursor.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clips/property_dialogs.h"
#include "timeline_fixture.h"

using namespace timeline_test;
using vs::testing::PressKey;
using vs::testing::PumpUntilIdle;

namespace {

constexpr int kMainY = 38, kTransY = 62, kImageY = 86, kTextY = 110, kMusicY = 134;
constexpr UINT kProperty = 32786, kCopy = 32787, kPaste = 32788, kDeleteClip = 32796, kDeletePremier = 32797,
               kDeleteTrans = 32798, kDeleteImage = 32799, kDeleteText = 32800, kDeleteBgm = 32801,
               kDeleteAll = 32802;

// Keys that choose from the top of the menu: the Property entry (or
// submenu), Copy, Paste, Delete clip, Everything.
const std::vector<UINT> kToProperty{VK_DOWN, VK_RETURN}, kToCopy{VK_DOWN, VK_DOWN, VK_RETURN},
    kToPaste{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, kToDeleteClip{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
    kToEverything{VK_UP, VK_RETURN};

class TimelineMenu : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    Zoom(10);
    for (const char* name : {"CPropertyMovie", "CPropertyPhoto", "CPropertyBgm", "CPropertyImage", "CPropertyTrans",
                             "CPropertyTextBase", "CPropertyTextTitle", "CPropertyTextNews", "CPropertyTextBalloon",
                             "CPropertyTextAction", "CPropertyTitleOpening"})
      RegisterPropertyDialog(name, [this](CClipBase* clip, int fromTimeline) {
        opened_.push_back(clip);
        EXPECT_EQ(fromTimeline, 1);
        if (edit_) edit_(clip);
        return answer_;
      });
    filter_ = vs::PushMessageFilter([this](MSG* m) {
      if (m->message == WM_COMMAND && m->hwnd == View().m_hWnd) commands_.push_back(LOWORD(m->wParam));
      return false;
    });
  }
  void TearDown() override {
    vs::PopMessageFilter(filter_);
    UnregisterAllPropertyDialogs();
    TimelineTest::TearDown();
  }
  // Right-clicks the view at (x, y), presses the keys in the menu and
  // returns the commands that reached the view.
  std::vector<UINT> Choose(int x, int y, std::vector<UINT> keys) {
    commands_.clear();
    bool opened = false;
    std::function<void(int)> drive = [&](int tries) {
      if (vs::OpenMenuWindows().empty()) {
        if (tries > 0) vs::PostThreadTask([&drive, tries] { drive(tries - 1); });
        return;
      }
      opened = true;
      // The menu opened under the pointer, which hovers its first entry (and
      // may open its submenu): move over Copy, then over the separator
      // above it, so the keys start from no entry.
      CWnd* menu = CWnd::FromHandle(vs::OpenMenuWindows().front());
      vs::testing::MoveToWindow(menu, 40, 2 + 22 + 7 + 11);
      vs::testing::MoveToWindow(menu, 40, 2 + 22 + 3);
      for (UINT k : keys) PressKey(k);
      for (int i = 0; i < 3 && !vs::OpenMenuWindows().empty(); ++i) PressKey(VK_ESCAPE);
    };
    View().SetFocus();  // keys reach the menu through the program's focus
    vs::testing::MoveToWindow(&View(), x, y);
    vs::testing::MouseDown(1);
    vs::PostThreadTask([&drive] { drive(20); });
    vs::testing::MouseUp(1);
    PumpUntilIdle();
    EXPECT_TRUE(opened) << "no menu at " << x << ", " << y;
    clock_->Advance(600);
    return commands_;
  }
  // Two presses at one place within the double-click time, as a user does.
  void DoubleClick(int x, int y) {
    for (int i = 0; i < 2; ++i) {
      vs::testing::MoveToWindow(&View(), x, y);
      vs::testing::MouseDown();
      PumpUntilIdle();
      vs::testing::MouseUp();
      PumpUntilIdle();
    }
    clock_->Advance(600);
  }
  std::vector<Sent> Changes() const {
    std::vector<Sent> out;
    for (const Sent& s : main_.sent)
      if (s.message == WM_TIMELINE_CHANGED) out.push_back(s);
    return out;
  }
  // Sends a command as the hot keys do, without a menu.
  void Command(UINT id) {
    View().PostMessage(WM_COMMAND, id, 0);
    PumpUntilIdle();
  }
  template <class T>
  std::vector<CClipBase*> Texts(std::initializer_list<std::pair<int, int>> spans, const char* prefix = "t") {
    std::vector<CClipBase*> out;
    int i = 0;
    for (auto [start, length] : spans) out.push_back(Add<T>(start, length, (prefix + std::to_string(++i)).c_str()));
    return out;
  }

  std::vector<CClipBase*> opened_;
  std::function<void(CClipBase*)> edit_;
  int answer_ = 0;
  std::vector<UINT> commands_;
  int filter_ = 0;
};

TEST_F(TimelineMenu, OverEmptySpaceOnlyTheDeletesOfKindsAndAllAreOffered) {
  struct Case {
    const char* where;
    int x, y;
  } places[] = {{"empty text row", 400, kTextY}, {"the ruler", 40, 10}, {"below the rows", 40, 147}};
  Add<CClipText>(2000, 4000);
  for (const Case& p : places) {
    SCOPED_TRACE(p.where);
    for (const auto& keys : {kToProperty, kToCopy, kToPaste, kToDeleteClip})
      EXPECT_TRUE(Choose(p.x, p.y, keys).empty());
    EXPECT_EQ(Choose(p.x, p.y, kToEverything), std::vector<UINT>{kDeleteAll}) << "Everything stays offered";
    // Everything deleted the caption; bring one back for the next place.
    if (clips_->GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT) == 0) Add<CClipText>(2000, 4000);
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(TimelineMenu, PropertySubmenuListsTheOverlaysUnderTheMouse) {
  auto texts = Texts<CClipText>({{2000, 6000}, {3000, 6000}, {4000, 6000}});
  for (CClipBase* t : texts) t->m_nSubKind = TEXT_SUBKIND_BASE;
  Add<CClipText>(20000, 3000, "elsewhere");
  answer_ = 0;  // cancelled: nothing else happens
  main_.sent.clear();
  EXPECT_EQ(Choose(50, kTextY, {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}), std::vector<UINT>{1225});
  EXPECT_EQ(View().Candidates(), texts);
  EXPECT_EQ(opened_, std::vector<CClipBase*>{texts[1]});
  EXPECT_EQ(clips_->SelectedClip(), texts[1]) << "the chosen candidate is selected";
  EXPECT_EQ(texts[1]->m_nClipState, CLIP_STATE_SELECTED);
  EXPECT_EQ(texts[0]->m_nClipState, CLIP_STATE_NORMAL);
  EXPECT_TRUE(main_.sent.empty()) << "a cancelled dialog reports nothing";
  EXPECT_EQ(clips_->IsModified(), 0);
  // An index the last menu did not offer is ignored.
  opened_.clear();
  Command(1224 + 5);
  EXPECT_TRUE(opened_.empty());
}

// Picture overlays get the same submenu: the chosen one's dialog opens,
// and a saved change is followed up as from any other entry.
TEST_F(TimelineMenu, PropertySubmenuOpensTheChosenPictureOverlay) {
  auto* first = Add<CClipImage>(1000, 6000, "frame");
  auto* second = Add<CClipImage>(2000, 6000, "balloon");
  answer_ = 1;
  edit_ = [](CClipBase* clip) { clip->m_tmStart = 2500; };
  main_.sent.clear();
  EXPECT_EQ(Choose(40, kImageY, {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}), std::vector<UINT>{1225});
  EXPECT_EQ(View().Candidates(), (std::vector<CClipBase*>{first, second}));
  EXPECT_EQ(opened_, std::vector<CClipBase*>{second});
  EXPECT_EQ(clips_->IsModified(), 1);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 2500, 0}}));
  edit_ = nullptr;
}

TEST_F(TimelineMenu, MusicAndMainClipsHaveAOneEntryPropertySubmenu) {
  auto* music = Add<CClipBgm>(1000, 9000, "song");
  Add<CClipMovie>(0, 5000, "film");
  EXPECT_EQ(Choose(50, kMusicY, {VK_DOWN, VK_RIGHT, VK_RETURN}), std::vector<UINT>{kProperty});
  EXPECT_EQ(View().Candidates(), std::vector<CClipBase*>{music});
  EXPECT_EQ(opened_, std::vector<CClipBase*>{music});
  // A saved change: the project is modified, the track re-laid and the
  // preview and cursor go to the clip's start.
  auto* film = clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0);
  answer_ = 1;
  edit_ = [](CClipBase* clip) { clip->m_tmOut = 7000; };
  main_.sent.clear();
  opened_.clear();
  EXPECT_EQ(Choose(20, kMainY, {VK_DOWN, VK_RIGHT, VK_RETURN}), std::vector<UINT>{kProperty});
  EXPECT_EQ(opened_, std::vector<CClipBase*>{film});
  EXPECT_EQ(clips_->IsModified(), 1);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 0, 0}}));
  EXPECT_EQ(film->GetPlayLength().m_nTime, 7000);
  EXPECT_EQ(View().CursorPosition(), 0);
}

TEST_F(TimelineMenu, CopyThenDeleteLeavesNothingToPaste) {
  auto* text = Add<CClipText>(2000, 4000, "caption");
  EXPECT_EQ(Choose(40, kTextY, kToCopy), std::vector<UINT>{kCopy});
  EXPECT_EQ(clips_->CopiedClip(), text) << "Copy records the clip, not a copy of it";
  EXPECT_EQ(Choose(40, kTextY, kToDeleteClip), std::vector<UINT>{kDeleteClip});
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), 0);
  EXPECT_EQ(clips_->CopiedClip(), nullptr);
  EXPECT_TRUE(Choose(400, kTextY, kToPaste).empty()) << "Paste is grayed";
  Command(kPaste);  // the hot key finds nothing to paste either
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), 0);
}

TEST_F(TimelineMenu, PasteInsertsACopyAtThePlayCursorAndSelectsIt) {
  auto* text = Add<CClipText>(2000, 4000, "caption");
  Choose(40, kTextY, kToCopy);
  View().AutoScrollToPlayPosition(30000, 0);
  main_.sent.clear();
  EXPECT_EQ(Choose(600, kTextY, kToPaste), std::vector<UINT>{kPaste});
  ASSERT_EQ(clips_->GetCount(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT), 2);
  CClipBase* copy = clips_->GetAt(CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT, 1);
  EXPECT_NE(copy, text);
  EXPECT_EQ(copy->m_tmStart.m_nTime, 30000);
  EXPECT_EQ(copy->m_strName, "caption");
  EXPECT_EQ(clips_->SelectedClip(), copy);
  EXPECT_EQ(copy->m_nClipState, CLIP_STATE_SELECTED);
  EXPECT_EQ(text->m_nClipState, CLIP_STATE_NORMAL);
  EXPECT_EQ(View().CursorPosition(), 300) << "the cursor stays";
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 30000, 0}}));
  // Titles and transitions are never pasted.
  Add<CClipMovie>(0, 5000);
  CClipBase* t = Attach(Add<CClipMovie>(5000, 5000), 4000);
  clips_->SetCopiedClip(t);
  Command(kPaste);
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 1);
}

TEST_F(TimelineMenu, DeletingAMainClipForgetsItsTransitionEverywhere) {
  Add<CClipMovie>(0, 5000);
  CClipBase* t = Attach(Add<CClipMovie>(5000, 5000), 4000);
  // The transition is copied, then its main clip deleted: the copy must not
  // outlive it (Paste would read a deleted clip).
  Choose(45, kTransY, kToCopy);
  ASSERT_EQ(clips_->CopiedClip(), t);
  clips_->SetPickedClip(t);
  main_.sent.clear();
  EXPECT_EQ(Choose(80, kMainY, kToDeleteClip), std::vector<UINT>{kDeleteClip});
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 0);
  EXPECT_EQ(clips_->CopiedClip(), nullptr);
  EXPECT_EQ(clips_->PickedClip(), nullptr);
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 5000, 0}}));
  EXPECT_EQ(View().CursorPosition(), 50);
  Command(kPaste);
  Command(kDeleteClip);  // nothing selected: nothing happens
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
}

TEST_F(TimelineMenu, DeletesOfEachKind) {
  struct Case {
    const char* what;
    UINT command;
    int track, list;  // the array that empties
  } cases[] = {{"all main clips (with their transitions)", kDeletePremier, CLIP_TRACK_MAIN, CLIP_LIST_MAIN},
               {"all transitions", kDeleteTrans, CLIP_TRACK_MAIN, CLIP_LIST_TRANS},
               {"all image overlays", kDeleteImage, CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE},
               {"all text overlays", kDeleteText, CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT},
               {"all music", kDeleteBgm, CLIP_TRACK_AUDIO, CLIP_LIST_BGM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clips_->ClearProject();
    Add<CClipMovie>(0, 5000);
    Attach(Add<CClipMovie>(5000, 5000), 4000);
    Add<CClipImage>(1000, 2000);
    Add<CClipText>(1000, 2000);
    Add<CClipBgm>(0, 9000);
    const int counts[][2] = {{CLIP_TRACK_MAIN, CLIP_LIST_MAIN},
                             {CLIP_TRACK_MAIN, CLIP_LIST_TRANS},
                             {CLIP_TRACK_OVERLAY, CLIP_LIST_IMAGE},
                             {CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT},
                             {CLIP_TRACK_AUDIO, CLIP_LIST_BGM}};
    clips_->SetCopiedClip(clips_->GetAt(c.track, c.list, 0));
    main_.sent.clear();
    Command(c.command);
    for (const auto& a : counts) {
      const bool emptied = (a[0] == c.track && a[1] == c.list) ||
                           (c.command == kDeletePremier && a[1] == CLIP_LIST_TRANS);
      EXPECT_EQ(clips_->GetCount(a[0], a[1]), emptied ? 0 : (a[1] == CLIP_LIST_MAIN ? 2 : 1)) << "list " << a[1];
    }
    EXPECT_EQ(clips_->CopiedClip(), nullptr) << "the clipboard pointed at a deleted clip";
    EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 0, 0}}));
    // Nothing left of the kind: the same delete does nothing more.
    main_.sent.clear();
    Command(c.command);
    EXPECT_TRUE(main_.sent.empty());
  }
}

TEST_F(TimelineMenu, DeletingAllOnAnEmptyProjectSendsNothing) {
  Command(kDeleteAll);
  Add<CClipMovie>(0, 5000);
  Command(kDeleteTrans);  // no transition attached
  EXPECT_TRUE(main_.sent.empty());
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
  // Everything: the project empties, the view returns to its start.
  Add<CClipBgm>(0, 400000);
  View().Rescale();
  View().AutoScrollToPlayPosition(300000, 0);
  ASSERT_LT(View().Origin(), 0);
  Command(kDeleteAll);
  EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, 0, 0}}));
  EXPECT_EQ(View().Origin(), 0);
  EXPECT_EQ(View().CursorPosition(), 0);
  EXPECT_EQ(View().TotalLength(), View().PageLength());
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  GetScrollInfo(View().GetDlgItem(CEditDetailCtrl::kScrollBarId)->m_hWnd, SB_CTL, &si);
  EXPECT_EQ(si.nMax, 2 * View().PageLength() - 1);
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM), 0);
}

TEST_F(TimelineMenu, DeletingTextsKeepsTheCursorOnlyInsideTheProject) {
  // The page is 166 s (830 pixels at the zoom of the last resize, 5); music
  // to 120 s and captions to 250 s: after the captions go the project is
  // the page long.
  struct Case {
    std::int32_t cursor;  // ms
    int cursorAfter;      // pixels at zoom 10
    int origin;
    int sentTime;
  } cases[] = {{30000, 300, 0, 30000}, {200000, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    clips_->ClearProject();
    Add<CClipBgm>(0, 120000);
    Add<CClipText>(150000, 100000);
    View().ResetView();
    ASSERT_EQ(View().TotalLength(), 250);
    View().AutoScrollToPlayPosition(c.cursor, 0);
    main_.sent.clear();
    Command(kDeleteText);
    EXPECT_EQ(View().TotalLength(), 166);
    EXPECT_EQ(View().CursorPosition(), c.cursorAfter);
    EXPECT_EQ(View().Origin(), c.origin);
    EXPECT_EQ(main_.sent, (std::vector<Sent>{{WM_TIMELINE_CHANGED, static_cast<WPARAM>(c.sentTime), 0}}));
  }
}

// A double click on a clip bar opens that clip's dialog, from the timeline,
// with the menu command's follow-up: nothing when the dialog changed
// nothing; on a change the project is modified, the track re-laid and the
// main window told. Each kind on its own row.
TEST_F(TimelineMenu, ADoubleClickOnAClipBarOpensItsDialog) {
  struct Case {
    const char* kind;
    int x, y;
    std::function<CClipBase*()> add;
  };
  const Case cases[] = {
      {"movie", 20, kMainY, [&] { return Add<CClipMovie>(0, 5000, "film"); }},
      {"photo", 70, kMainY,
       [&] {
         Add<CClipMovie>(0, 5000);
         return Add<CClipPhoto>(5000, 5000, "still");
       }},
      {"opening title", 20, kMainY,
       [&] {
         auto* title = Add<CClipTitle>(0, 4000, "opening");
         title->m_nSubKind = TITLE_SUBKIND_OPENING;
         return title;
       }},
      {"transition", 45, kTransY,
       [&] {
         Add<CClipMovie>(0, 5000);
         return Attach(Add<CClipMovie>(5000, 5000), 4000);
       }},
      {"image overlay", 30, kImageY, [&] { return Add<CClipImage>(2000, 4000, "frame"); }},
      {"caption", 30, kTextY,
       [&] {
         auto* text = Add<CClipText>(2000, 4000, "caption");
         text->m_nSubKind = TEXT_SUBKIND_BASE;
         return text;
       }},
      {"music", 30, kMusicY, [&] { return Add<CClipBgm>(1000, 9000, "song"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    clips_->ClearProject();
    TimelinePresses() = {};
    CClipBase* clip = c.add();
    clips_->SetModified(false);
    // Cancelled (or saved unchanged): nothing follows.
    answer_ = 0;
    edit_ = nullptr;
    opened_.clear();
    main_.sent.clear();
    DoubleClick(c.x, c.y);
    ASSERT_EQ(opened_, std::vector<CClipBase*>{clip});
    EXPECT_EQ(clips_->SelectedClip(), clip);
    EXPECT_FALSE(clips_->IsModified());
    EXPECT_TRUE(Changes().empty());
    // Saved with a change: the clip ends 1 s later; the project is
    // modified and the main window hears of the change at the clip's start.
    answer_ = 1;
    const std::int32_t out = clip->m_tmOut.m_nTime + 1000;
    edit_ = [out](CClipBase* edited) { edited->m_tmOut = out; };
    opened_.clear();
    main_.sent.clear();
    DoubleClick(c.x, c.y);
    ASSERT_EQ(opened_, std::vector<CClipBase*>{clip});
    EXPECT_TRUE(clips_->IsModified());
    EXPECT_EQ(Changes(), (std::vector<Sent>{{WM_TIMELINE_CHANGED, static_cast<WPARAM>(clip->m_tmStart.m_nTime), 0}}));
    EXPECT_EQ(clip->m_tmOut.m_nTime, out);
  }
  edit_ = nullptr;
}

TEST_F(TimelineMenu, ADoubleClickOpensTheClipItsFirstPressPicked) {
  // A stack of two captions: each double click's first press cycles to the
  // next one, which then opens.
  auto texts = Texts<CClipText>({{2000, 6000}, {3000, 6000}});
  for (CClipBase* t : texts) t->m_nSubKind = TEXT_SUBKIND_BASE;
  DoubleClick(45, kTextY);
  DoubleClick(45, kTextY);
  EXPECT_EQ(opened_, texts);
  // Off the clips a double click is two presses: empty space deselects, the
  // ruler moves the play cursor; with Ctrl, or while the preview shows an
  // item, it opens nothing either.
  opened_.clear();
  DoubleClick(400, kTextY);
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  DoubleClick(120, 10);
  EXPECT_EQ(View().CursorPosition(), 120);
  vs::testing::KeyDown(VK_CONTROL);
  DoubleClick(45, kTextY);
  vs::testing::KeyUp(VK_CONTROL);
  config_->m_nPreviewKind = 0;
  DoubleClick(45, kTextY);
  config_->m_nPreviewKind = PREVIEW_PROJECT;
  // A press that moved a clip, then a quick press where it began: the
  // second is a press of its own (here on the moved clip), no double click.
  vs::testing::MoveToWindow(&View(), 45, kTextY);
  vs::testing::MouseDown();
  PumpUntilIdle();
  vs::testing::MoveToWindow(&View(), 60, kTextY);
  PumpUntilIdle();
  vs::testing::MouseUp();
  PumpUntilIdle();
  vs::testing::MoveToWindow(&View(), 47, kTextY);
  vs::testing::MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(View().DragMode(), DRAG_CLIP_PRESSED);
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
