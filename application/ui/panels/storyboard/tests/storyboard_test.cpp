// The storyboard headless over the program's skin: cards, empty cells and
// transition slots read back pixel by pixel, the hit-tests, dragging a card
// to another place, drops of each kind and each menu command.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ui/panels/storyboard/edit_base_wnd.h"

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"
#include "clips/property_dialogs.h"
#include "config/app_config.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/clips/clip_card_images.h"
#include "ui/panels/clips/tests/solid_thumbnail.h"
#include "ui/panels/panel_messages.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/drag_image.h"

using vs::testing::PumpUntilIdle;

namespace {

// The main window's stand-in: it keeps what the storyboard tells it.
class Listener : public CWnd {
 public:
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> heard;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Listener>& Map() {
    static const vs::MessageMap<Listener> map{{
        vs::OnMessage<&Listener::Changed>(WM_TIMELINE_CHANGED),
        vs::OnMessage<&Listener::Selected>(WM_TIMELINE_SELECTION_CHANGED),
    }, &CWnd::Map()};
    return map;
  }
  LRESULT Changed(WPARAM w, LPARAM l) {
    heard.emplace_back(WM_TIMELINE_CHANGED, w, l);
    return 0;
  }
  LRESULT Selected(WPARAM w, LPARAM l) {
    heard.emplace_back(WM_TIMELINE_SELECTION_CHANGED, w, l);
    return 0;
  }
};

class Storyboard : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    config_ = std::make_unique<CAppConfig>("Vistrel(EN)");
    config_->m_nPreviewKind = 15;
    context_ = std::make_unique<AppContext>(*config_);
    InstallAppContext(context_.get());
    ForgetClipCardImages();
    clips_ = std::make_unique<CClipGeneralManager>();
    ASSERT_TRUE(listener_.CreateEx(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 960, 200}, nullptr, 0));
    ASSERT_TRUE(view_.Create(RECT{0, 0, 941, 167}, &listener_));
    view_.ShowWindow(SW_SHOW);
    PumpUntilIdle();
  }
  void TearDown() override {
    view_.DestroyWindow();
    listener_.DestroyWindow();
    clips_.reset();
    ForgetClipCardImages();
    InstallAppContext(nullptr);
    context_.reset();
    config_.reset();
    HeadlessUiTest::TearDown();
  }
  CClipBase* Photo(const std::string& name, COLORREF colour, std::int32_t length = 5000) {
    auto* p = new CClipPhoto();
    p->m_strName = name;
    p->m_strPath = "/p/" + name + ".jpg";
    p->m_tmLength = p->m_tmOut = length;
    p->SetThumbnail(SolidThumbnail(colour));
    return p;
  }
  // Main clips in order A, B, C..., laid end to end.
  void Lay(std::initializer_list<const char*> names) {
    COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(200, 200, 40)};
    int i = 0;
    for (const char* n : names) clips_->AddClip(Photo(n, colours[i++ % 4]));
    clips_->m_Premier.RelayoutMainTrack();
    view_.ShowWindow(SW_HIDE);
    view_.ShowWindow(SW_SHOW);
    PumpUntilIdle();
  }
  std::string Order() {
    std::string s;
    for (int i = 0; i < clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN); ++i)
      s += Main(i)->m_nClipType == CLIP_TYPE_TITLE ? std::string("T") : Main(i)->m_strName;
    return s;
  }
  CClipBase* Main(int i) { return clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i); }
  static POINT Card(int i) { return POINT{CEditBaseWnd::kPitch * i + 70, 70}; }
  static POINT Gap(int i) { return POINT{CEditBaseWnd::kPitch * i + 129, 70}; }
  vs::Bitmap Pixels() {
    view_.Invalidate(FALSE);
    PumpUntilIdle();
    return vs::testing::WindowPixels(&view_);
  }
  void Drag(POINT from, POINT to) {
    vs::testing::MoveToWindow(&view_, from.x, from.y);
    vs::testing::MouseDown();
    PumpUntilIdle();
    vs::testing::MoveToWindow(&view_, (from.x + to.x) / 2, to.y);
    PumpUntilIdle();
    vs::testing::MoveToWindow(&view_, to.x, to.y);
    PumpUntilIdle();
    vs::testing::MouseUp();
    PumpUntilIdle();
  }

  std::unique_ptr<CAppConfig> config_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<CClipGeneralManager> clips_;
  Listener listener_;
  CEditBaseWnd view_;
};

TEST_F(Storyboard, CardsEmptyCellsAndTransitionSlotsAreDrawn) {
  const vs::Bitmap empty = Pixels();
  // An empty cell: the frame's dashed edge at the card's corner, the slot beside.
  const COLORREF background = empty.GetPixel(5, 5);
  EXPECT_NE(empty.GetPixel(20, 31), background);
  EXPECT_NE(empty.GetPixel(126 + 10, 55 + 10), background);
  EXPECT_EQ(empty.GetPixel(20 + 50, 31 + 40), empty.GetPixel(133 + 20 + 50, 31 + 40));

  Lay({"A", "B"});
  auto* t = new CClipTrans();
  t->m_tmLength = t->m_tmOut = 1000;
  Main(1)->SetLinkedClip(t);
  t->SetLinkedClip(Main(1));
  clips_->m_Premier.m_arrClips[1].push_back(t);
  const vs::Bitmap shown = Pixels();
  EXPECT_EQ(shown.GetPixel(Card(0).x, Card(0).y), RGB(200, 40, 40));
  EXPECT_EQ(shown.GetPixel(Card(1).x, Card(1).y), RGB(40, 200, 40));
  // The third cell is still empty, as before.
  EXPECT_EQ(shown.GetPixel(Card(2).x, Card(2).y), empty.GetPixel(Card(2).x, Card(2).y));
  // The transition into card 1 marks the slot between the cards.
  EXPECT_NE(shown.GetPixel(133 + 20 - 7 + 10, 55 + 10), empty.GetPixel(133 + 20 - 7 + 10, 55 + 10));

  // One step of the scroll bar's arrow moves the cards one pixel left.
  view_.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(view_.Origin(), -1);
  const vs::Bitmap scrolled = Pixels();
  EXPECT_EQ(scrolled.GetPixel(Card(1).x + 52, 70), shown.GetPixel(Card(1).x + 53, 70));
}

TEST_F(Storyboard, HitTestsOfCardsAndSlots) {
  struct Case {
    POINT p;
    int card, slot;
  } cases[] = {
      {{20, 31}, 0, -1},     {{124, 110}, 0, 0},  {{125, 70}, -1, 0}, {{152, 70}, -1, 0},
      {{153, 70}, 1, -1},     {{10, 70}, -1, -1},  {{70, 20}, -1, -1}, {{129, 14}, -1, -1},
      {{129, 128}, -1, 0},   {{400, 70}, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    EXPECT_EQ(view_.CardIndexAt(c.p), c.card);
    EXPECT_EQ(view_.TransitionSlotAt(c.p), c.slot);
  }
}

TEST_F(Storyboard, DraggingACardMovesItsClip) {
  Lay({"A", "B", "C"});
  Drag(Card(0), Card(2));
  EXPECT_EQ(Order(), "BCA");
  EXPECT_EQ(clips_->IsModified(), 1);
  ASSERT_FALSE(listener_.heard.empty());
  EXPECT_EQ(std::get<0>(listener_.heard.back()), WM_TIMELINE_CHANGED);
  EXPECT_EQ(view_.Mode(), CEditBaseWnd::kIdle);
  // A click without moving selects and tells where the clip starts.
  listener_.heard.clear();
  Drag(Card(1), Card(1));
  EXPECT_EQ(Order(), "BCA");
  ASSERT_EQ(listener_.heard.size(), 1u);
  EXPECT_EQ(listener_.heard[0], std::make_tuple(WM_TIMELINE_SELECTION_CHANGED, WPARAM(5000), LPARAM(1)));
  EXPECT_EQ(clips_->SelectedClip(), Main(1));
  // While the preview shows something else, a press only asks for the project.
  config_->m_nPreviewKind = 0;
  listener_.heard.clear();
  Drag(Card(0), Card(2));
  EXPECT_EQ(Order(), "BCA");
  EXPECT_EQ(listener_.heard[0], std::make_tuple(WM_TIMELINE_CHANGED, WPARAM(0), LPARAM(0)));
}

TEST_F(Storyboard, ADraggedCardsPictureFollowsThePointerUntilTheRelease) {
  Lay({"A", "B", "C"});
  auto* t = new CClipTrans();
  t->m_tmLength = t->m_tmOut = 1000;
  Main(1)->SetLinkedClip(t);
  t->SetLinkedClip(Main(1));
  clips_->m_Premier.m_arrClips[1].push_back(t);
  PumpUntilIdle();
  const COLORREF a = RGB(200, 40, 40);

  vs::testing::MoveToWindow(&view_, Card(0).x, Card(0).y);
  vs::testing::MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr) << "nothing follows before the pointer moves";
  EXPECT_FALSE(view_.DragPictureShown());
  // Over card C the picture of A is under the pointer, held at its centre.
  vs::testing::MoveToWindow(&view_, Card(2).x, Card(2).y);
  PumpUntilIdle();
  ASSERT_NE(vs::ProgramDrag().Window(), nullptr);
  EXPECT_TRUE(view_.DragPictureShown());
  vs::Bitmap screen = vs::testing::Screenshot();
  EXPECT_EQ(screen.GetPixel(Card(2).x, Card(2).y), a);
  EXPECT_EQ(screen.GetPixel(Card(2).x - 52, Card(2).y - 40), a) << "the picture's top-left corner";
  EXPECT_NE(screen.GetPixel(Card(2).x + 54, Card(2).y), a) << "the picture is a card wide";
  // It follows the pointer out of the view too.
  vs::testing::MoveToWindow(&view_, 800, 180);
  PumpUntilIdle();
  screen = vs::testing::Screenshot();
  EXPECT_EQ(screen.GetPixel(800, 180), a);
  EXPECT_NE(screen.GetPixel(Card(2).x, Card(2).y), a);
  vs::testing::MoveToWindow(&view_, Card(2).x, Card(2).y);
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_EQ(vs::ProgramDrag().Window(), nullptr) << "the release takes the picture down";
  EXPECT_FALSE(view_.DragPictureShown());
  EXPECT_EQ(Order(), "BCA");

  // A transition has no picture; Ctrl makes a copy source, not a drag.
  struct Case {
    const char* what;
    POINT at;
    bool ctrl;
  } cases[] = {{"transition", Gap(0), false}, {"card with Ctrl", Card(0), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vs::testing::MoveToWindow(&view_, c.at.x, c.at.y);
    if (c.ctrl) vs::testing::KeyDown(VK_CONTROL);
    vs::testing::MouseDown();
    PumpUntilIdle();
    vs::testing::MoveToWindow(&view_, Card(2).x, Card(2).y);
    PumpUntilIdle();
    EXPECT_EQ(vs::ProgramDrag().Window(), nullptr);
    vs::testing::MouseUp();
    if (c.ctrl) vs::testing::KeyUp(VK_CONTROL);
    PumpUntilIdle();
  }
}

TEST_F(Storyboard, DropsOfEachKind) {
  std::unique_ptr<CClipBase> photo(Photo("P", RGB(1, 2, 3)));
  std::unique_ptr<CClipBase> music(new CClipBgm());
  music->m_tmLength = music->m_tmOut = 3000;
  std::unique_ptr<CClipTrans> trans(new CClipTrans());
  trans->m_tmLength = trans->m_tmOut = 1000;
  struct Case {
    const char* what;
    const CClipBase* clip;
    POINT at;
    int result;
    const char* order;
    int cells;
  } cases[] = {
      {"a photo on card 1 goes before it", photo.get(), Card(1), 1, "APBC", 5},
      {"a photo past the last card is appended", photo.get(), Card(5), 1, "ABCP", 5},
      {"a photo on empty space is appended", photo.get(), POINT{70, 5}, 1, "ABCP", 5},
      {"a transition in the gap after card 0 goes to card 1", trans.get(), Gap(0), 1, "ABC", 4},
      {"a transition right of the last card is ignored", trans.get(), Gap(2), 0, "ABC", 4},
      {"music is not the storyboard's", music.get(), Card(1), 0, "ABC", 4},
      {"nothing", nullptr, Card(1), 0, "ABC", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clips_->ClearProject();
    Lay({"A", "B", "C"});
    listener_.heard.clear();
    EXPECT_EQ(view_.DropClip(c.clip, c.at), c.result);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(view_.CellCount(), c.cells);
    EXPECT_EQ(listener_.heard.size(), static_cast<std::size_t>(c.result));
    if (c.clip == trans.get() && c.result) {
      ASSERT_NE(Main(1)->GetLinkedClip(), nullptr);
      EXPECT_EQ(Main(0)->GetLinkedClip(), nullptr);
    }
  }
  // An item of a list dropped where the pointer is: on card 2.
  clips_->ClearProject();
  Lay({"A", "B", "C"});
  ListItemNotify record;
  record.item_data = photo.get();
  vs::testing::MoveToWindow(&view_, Card(2).x, Card(2).y);
  PumpUntilIdle();
  view_.SendMessage(WM_LIST_ITEM_DROPPED, reinterpret_cast<WPARAM>(&record), 0);
  EXPECT_EQ(Order(), "ABPC");
  view_.SendMessage(WM_LIST_ITEM_DROPPED, 0, 0);
  EXPECT_EQ(Order(), "ABPC");
}

// The menu is the BASE_EDIT popup of the program's menu resource: its
// entries sit in that order, grayed where the card does not allow them.
TEST_F(Storyboard, TheMenuIsTheProgramsPopupWithItsEntriesInPlace) {
  Lay({"A", "B", "C"});
  std::vector<UINT> commands;
  const int filter = vs::PushMessageFilter([&](MSG* m) {
    if (m->message == WM_COMMAND && m->hwnd == view_.m_hWnd) commands.push_back(LOWORD(m->wParam));
    return false;
  });
  // Right-clicks a card, then clicks the menu at a height.
  auto choose = [&](POINT card, int y) {
    bool opened = false;
    view_.SetFocus();
    vs::testing::MoveToWindow(&view_, card.x, card.y);
    vs::testing::MouseDown(1);
    WhenMenuOpens([y](HWND menu) { vs::testing::ClickWindow(CWnd::FromHandle(menu), 40, y); }, &opened);
    vs::testing::MouseUp(1);
    PumpUntilIdle();
    EXPECT_TRUE(opened);
  };
  constexpr int kTop = 2, kItem = 22, kSeparator = 7;
  const int paste = kTop + 2 * kItem + kSeparator + kItem / 2;
  const int deleteClip = kTop + 3 * kItem + 2 * kSeparator + kItem / 2;
  choose(Card(1), paste);  // grayed: nothing is copied
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(Order(), "ABC");
  choose(Card(1), deleteClip);
  EXPECT_EQ(commands, std::vector<UINT>{CEditBaseWnd::kDeleteClip});
  EXPECT_EQ(Order(), "AC");
  vs::PopMessageFilter(filter);
}

TEST_F(Storyboard, MenuCommands) {
  Lay({"A", "B", "C"});
  // The menu's items at a photo, at a title, at nothing.
  CEditBaseWnd::MenuItems items = view_.ItemsAt(Card(1));
  EXPECT_TRUE(items.property && items.copy && items.deleteClip);
  EXPECT_FALSE(items.paste);
  view_.OnClipCopy();
  EXPECT_EQ(clips_->CopiedClip(), Main(1));
  EXPECT_TRUE(view_.ItemsAt(Card(6)).paste);
  EXPECT_FALSE(view_.ItemsAt(Card(6)).property);
  auto* title = new CClipTitle();
  title->m_nSubKind = TITLE_SUBKIND_OPENING;
  title->m_tmLength = title->m_tmOut = 3000;
  std::unique_ptr<CClipBase> titleCopy(title);
  ASSERT_EQ(view_.DropClip(title, Card(0)), 1);
  EXPECT_FALSE(view_.ItemsAt(Card(0)).copy);
  EXPECT_TRUE(view_.ItemsAt(Card(0)).deleteClip);
  // Something copied on the timeline that the storyboard cannot paste.
  CClipBgm song;
  clips_->SetCopiedClip(&song);
  EXPECT_FALSE(view_.ItemsAt(Card(1)).paste);

  // Paste at the mouse: before the card under it.
  clips_->SetCopiedClip(Main(2));  // "B"
  vs::testing::MoveToWindow(&view_, Card(1).x, Card(1).y);
  PumpUntilIdle();
  view_.SendMessage(WM_COMMAND, CEditBaseWnd::kPaste, 0);
  EXPECT_EQ(Order(), "TBABC");
  EXPECT_EQ(view_.CellCount(), 6);

  // A transition attached to card 2, copied; then its clip is deleted: the
  // clipboard forgets both.
  auto* t = new CClipTrans();
  t->m_tmLength = t->m_tmOut = 1000;
  ASSERT_EQ(view_.DropClip(t, Gap(1)), 1);
  delete t;
  CClipBase* attached = Main(2)->GetLinkedClip();
  ASSERT_NE(attached, nullptr);
  view_.ItemsAt(Card(2));
  clips_->SetCopiedClip(attached);
  view_.OnDeleteClip();
  EXPECT_EQ(clips_->CopiedClip(), nullptr);
  EXPECT_EQ(view_.CellCount(), 5);

  // Deleting a selected transition leaves the cells.
  auto* t2 = new CClipTrans();
  t2->m_tmLength = t2->m_tmOut = 1000;
  ASSERT_EQ(view_.DropClip(t2, Gap(1)), 1);
  delete t2;
  CClipBase* picked = nullptr;
  ASSERT_TRUE(view_.ClipAt(Gap(1), &picked));
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->m_nClipType, CLIP_TYPE_TRANS);
  view_.ItemsAt(Gap(1));
  view_.OnDeleteClip();
  EXPECT_EQ(view_.CellCount(), 5);
  EXPECT_EQ(Main(2)->GetLinkedClip(), nullptr);

  // A transition of a hidden track cannot be picked.
  auto* t3 = new CClipTrans();
  t3->m_tmLength = t3->m_tmOut = 1000;
  ASSERT_EQ(view_.DropClip(t3, Gap(1)), 1);
  delete t3;
  Main(2)->GetLinkedClip()->m_nClipState = CLIP_STATE_MARKED;
  EXPECT_FALSE(view_.ClipAt(Gap(1), &picked));
  // Delete transitions, then everything.
  listener_.heard.clear();
  view_.OnDeleteTrans();
  EXPECT_EQ(Main(2)->GetLinkedClip(), nullptr);
  EXPECT_EQ(listener_.heard.back(), std::make_tuple(WM_TIMELINE_CHANGED, WPARAM(0), LPARAM(1)));
  view_.OnDeleteAll();
  EXPECT_EQ(Order(), "");
  EXPECT_EQ(view_.CellCount(), 1);
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  EXPECT_EQ(view_.Origin(), 0);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  static_cast<CScrollBar*>(view_.GetDlgItem(CEditBaseWnd::kScrollBarId))->GetScrollInfo(&info, SIF_ALL);
  EXPECT_EQ(info.nMax, 1064);
  EXPECT_EQ(info.nPage, 931u);
  const vs::Bitmap cleared = Pixels();
  EXPECT_EQ(cleared.GetPixel(Card(0).x, Card(0).y), cleared.GetPixel(Card(5).x, Card(5).y));
}

// The first free cell and the slot right after the last card hold no clip:
// a photo dropped there is appended, a transition is refused, and presses,
// picks and the menu there find nothing.
TEST_F(Storyboard, TheFirstFreeCellAfterTheLastCardHoldsNothing) {
  std::unique_ptr<CClipBase> photo(Photo("P", RGB(1, 2, 3)));
  std::unique_ptr<CClipTrans> trans(new CClipTrans());
  trans->m_tmLength = trans->m_tmOut = 1000;
  Lay({"A", "B", "C"});
  EXPECT_EQ(view_.DropClip(photo.get(), Card(3)), 1);
  EXPECT_EQ(Order(), "ABCP");
  EXPECT_EQ(Main(3)->m_tmStart.m_nTime, 15000);
  EXPECT_EQ(view_.DropClip(trans.get(), Gap(3)), 0);
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS), 0);
  for (POINT at : {Card(4), Gap(3)}) {
    SCOPED_TRACE(std::to_string(at.x));
    CClipBase* picked = Main(0);
    view_.ClipAt(at, &picked);
    EXPECT_EQ(picked, nullptr);
    EXPECT_FALSE(view_.ItemsAt(at).property);
    Drag(at, Card(0));
    EXPECT_EQ(Order(), "ABCP");
    EXPECT_EQ(clips_->SelectedClip(), nullptr);
  }
}

// A double click on a card or a slot opens its clip's dialog, from the
// storyboard, with the menu command's follow-up: nothing when the dialog
// changed nothing; on a change the project is modified, the track re-laid
// and the main window told (a movie whose file cannot be read for the new
// in-point's picture too).
TEST_F(Storyboard, ADoubleClickOnACardOrASlotOpensItsClipsDialog) {
  std::vector<CClipBase*> opened;
  int answer = 0;
  std::function<void(CClipBase*)> edit;
  for (const char* name : {"CPropertyMovie", "CPropertyPhoto", "CPropertyTrans", "CPropertyTitleOpening"})
    RegisterPropertyDialog(name, [&](CClipBase* clip, int fromTimeline) {
      opened.push_back(clip);
      EXPECT_EQ(fromTimeline, 1);
      if (edit) edit(clip);
      return answer;
    });
  // An opening title, a movie whose file is gone, a photo led into by a
  // transition.
  auto* movie = new CClipMovie();
  movie->m_strName = "M";
  movie->m_strPath = "/nowhere/m.mp4";
  movie->m_tmLength = 9000;
  movie->m_tmOut = 5000;
  clips_->AddClip(movie);
  Lay({"P"});
  auto trans = std::make_unique<CClipTrans>();
  trans->m_tmLength = trans->m_tmOut = 1000;
  ASSERT_EQ(view_.DropClip(trans.get(), Gap(0)), 1);
  auto title = std::make_unique<CClipTitle>();
  title->m_nSubKind = TITLE_SUBKIND_OPENING;
  title->m_tmLength = title->m_tmOut = 3000;
  ASSERT_EQ(view_.DropClip(title.get(), Card(0)), 1);
  ASSERT_EQ(Order(), "TMP");
  struct Case {
    const char* kind;
    POINT at;
    CClipBase* clip;
    std::function<void(CClipBase*)> change;
  } cases[] = {
      {"title", Card(0), Main(0), [](CClipBase* c) { c->m_tmOut = c->m_tmOut + 1000; }},
      {"movie", Card(1), Main(1), [](CClipBase* c) { c->m_tmIn = c->m_tmIn + 500; }},
      {"photo", Card(2), Main(2), [](CClipBase* c) { c->m_tmOut = c->m_tmOut + 1000; }},
      {"transition", Gap(1), Main(2)->GetLinkedClip(), [](CClipBase* c) { c->m_tmOut = c->m_tmOut + 500; }},
  };
  auto doubleClick = [&](POINT at) {
    for (int i = 0; i < 2; ++i) {
      vs::testing::MoveToWindow(&view_, at.x, at.y);
      vs::testing::MouseDown();
      PumpUntilIdle();
      vs::testing::MouseUp();
      PumpUntilIdle();
    }
    clock_->Advance(600);
  };
  auto changes = [&] {
    std::vector<WPARAM> starts;
    for (const auto& [message, w, l] : listener_.heard)
      if (message == WM_TIMELINE_CHANGED) starts.push_back(w);
    return starts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_NE(c.clip, nullptr);
    clips_->SetModified(false);
    answer = 0;
    edit = nullptr;
    opened.clear();
    listener_.heard.clear();
    doubleClick(c.at);
    ASSERT_EQ(opened, std::vector<CClipBase*>{c.clip});
    EXPECT_EQ(clips_->SelectedClip(), c.clip);
    EXPECT_FALSE(clips_->IsModified());
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(Order(), "TMP") << "a double click drags nothing";
    answer = 1;
    edit = c.change;
    opened.clear();
    listener_.heard.clear();
    doubleClick(c.at);
    ASSERT_EQ(opened, std::vector<CClipBase*>{c.clip});
    EXPECT_TRUE(clips_->IsModified());
    EXPECT_EQ(changes(), std::vector<WPARAM>{static_cast<WPARAM>(c.clip->m_tmStart.m_nTime)});
  }
  // The photo after the longer title and the shorter movie was re-laid.
  EXPECT_EQ(Main(2)->m_tmStart.m_nTime, Main(1)->GetEndTime().m_nTime - Main(2)->GetLinkedClip()->GetPlayLength().m_nTime);
  // Off the cards, with Ctrl, or while the preview shows an item, a double
  // click opens nothing.
  opened.clear();
  doubleClick(Card(4));
  EXPECT_EQ(clips_->SelectedClip(), nullptr);
  vs::testing::KeyDown(VK_CONTROL);
  doubleClick(Card(1));
  vs::testing::KeyUp(VK_CONTROL);
  config_->m_nPreviewKind = 0;
  doubleClick(Card(1));
  config_->m_nPreviewKind = 15;
  // A card dragged, then a quick press where the drag began: a press of its
  // own, no double click.
  Drag(Card(1), Card(2));
  vs::testing::MoveToWindow(&view_, Card(1).x, Card(1).y);
  vs::testing::MouseDown();
  PumpUntilIdle();
  EXPECT_EQ(view_.Mode(), CEditBaseWnd::kPressed);
  vs::testing::MouseUp();
  PumpUntilIdle();
  EXPECT_TRUE(opened.empty());
  UnregisterAllPropertyDialogs();
}

}  // namespace
