// Windows deleted by their own handlers: a popup that deletes itself, one
// that destroys itself and is deleted when its last message is done, one
// deleted by its own WM_DESTROY or WM_NCDESTROY handler, a child whose notice
// makes its parent delete both, and one deleted while its handler runs a
// nested message loop; each from a click, a key and a timer. The layer must
// not touch any of them afterwards (under AddressSanitizer, a touch is a use
// after free).
#include <gtest/gtest.h>

#include "ctl/controls.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

enum class Ending {
  kDeletesItself,
  kDestroysItselfThenIsDeleted,
  kDeletedByItsDestroyHandler,
  kDeletedByItsLastMessage,
  kParentDeletesBoth,
  kDeletedInsideANestedLoop,
};
// What the user or the program does to the window: the last three are calls
// on the object that its own handler (WM_SHOWWINDOW, WM_SIZE, WM_SETFOCUS)
// deletes while the call runs.
enum class Trigger { kClick, kKey, kTimer, kHide, kResize, kFocus };

int g_deleted = 0;

class Ender : public CWnd {
 public:
  explicit Ender(Ending how) : how_(how) {}
  bool end_on_focus = false;
  ~Ender() override { ++g_deleted; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Ender>& Map() {
    static const vs::MessageMap<Ender> map{{
        vs::OnMouse<&Ender::OnButtonUp>(WM_LBUTTONUP),
        vs::OnKey<&Ender::OnKeyDown>(WM_KEYDOWN),
        vs::OnTimer<&Ender::OnTimer>(),
        vs::OnMessage<&Ender::OnShowWindow>(WM_SHOWWINDOW),
        vs::OnMessage<&Ender::OnSizeMessage>(WM_SIZE),
        vs::OnSignal<&Ender::OnSetFocus>(WM_SETFOCUS),
        vs::OnSignal<&Ender::OnDestroy>(WM_DESTROY),
        vs::OnSignal<&Ender::OnNcDestroy>(WM_NCDESTROY),
        vs::OnSignal<&Ender::OnEndNow>(kEndNow),
    }, &CWnd::Map()};
    return map;
  }
  void PostNcDestroy() override {
    if (how_ == Ending::kDestroysItselfThenIsDeleted) delete this;
  }

 private:
  void OnButtonUp(UINT, POINT) { End(); }
  void OnKeyDown(UINT, UINT, UINT) { End(); }
  void OnTimer(UINT_PTR) { End(); }
  void OnShowWindow(WPARAM shown, LPARAM) {
    if (!shown) End();
  }
  void OnSizeMessage(WPARAM, LPARAM size) {
    if (LOWORD(size) == 77) End();
  }
  void OnSetFocus() {
    if (end_on_focus) End();
  }
  void OnDestroy() {
    if (how_ == Ending::kDeletedByItsDestroyHandler) delete this;
  }
  void OnNcDestroy() {
    if (how_ == Ending::kDeletedByItsLastMessage) delete this;
  }
  void OnEndNow() { delete this; }
  void End() {
    switch (how_) {
      case Ending::kDeletesItself: delete this; break;
      case Ending::kDestroysItselfThenIsDeleted:
      case Ending::kDeletedByItsDestroyHandler:
      case Ending::kDeletedByItsLastMessage: DestroyWindow(); break;
      case Ending::kParentDeletesBoth: vs::NotifyParentCommand(this, BN_CLICKED); break;
      case Ending::kDeletedInsideANestedLoop: {
        // As a menu or a modal dialog would: the loop runs until the window
        // is gone, and the handler learns it from its mark.
        vs::WindowLife life(this);
        HWND self = m_hWnd;
        PostMessage(kEndNow, 0, 0);
        vs::RunModalLoop([self] { return !IsWindow(self); });
        if (life) ADD_FAILURE() << "the window outlived its nested loop";
        break;
      }
    }
  }
  static constexpr UINT kEndNow = 0x8001;
  Ending how_;
};

// A top-level window with the ender as its child, deleting itself (and so
// its child) when the child reports.
class Holder : public CWnd {
 public:
  Ender child{Ending::kParentDeletesBoth};
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<Holder>& Map() {
    static const vs::MessageMap<Holder> map{{vs::OnCommand<&Holder::OnChildNotice>(7)}, &CWnd::Map()};
    return map;
  }

 private:
  void OnChildNotice() { delete this; }
};

class WindowLifetimeTest : public ::testing::TestWithParam<std::tuple<Ending, Trigger>> {
 protected:
  void SetUp() override {
    clock_ = &StartHeadlessUi();
    vs::RegisterStandardControls();
    g_deleted = 0;
  }
  void TearDown() override { StopHeadlessUi(); }
  vs::ManualClock* clock_ = nullptr;
};

TEST_P(WindowLifetimeTest, AWindowDeletedByItsOwnHandlerIsNeverTouchedAgain) {
  auto [ending, trigger] = GetParam();
  std::size_t before = vs::LiveWindowCount();
  const RECT place{100, 100, 200, 160};
  CWnd* target = nullptr;
  if (ending == Ending::kParentDeletesBoth) {
    auto* holder = new Holder;
    ASSERT_TRUE(holder->CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, place, nullptr, 0));
    ASSERT_TRUE(holder->child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 60}, holder, 7));
    target = &holder->child;
  } else {
    target = new Ender(ending);
    ASSERT_TRUE(target->CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, place, nullptr, 0));
  }
  PumpUntilIdle();
  switch (trigger) {
    case Trigger::kClick: ClickWindow(target, 10, 10); break;
    case Trigger::kKey:
      target->SetFocus();
      PressKey('A');
      break;
    case Trigger::kTimer:
      target->SetTimer(1, 100);
      Advance(100);
      break;
    case Trigger::kHide: target->ShowWindow(SW_HIDE); break;
    case Trigger::kResize: target->SetWindowPos(nullptr, 0, 0, 77, 40, SWP_NOMOVE | SWP_NOZORDER); break;
    case Trigger::kFocus:
      static_cast<Ender*>(target)->end_on_focus = true;
      target->SetFocus();
      break;
  }
  PumpUntilIdle();
  EXPECT_EQ(g_deleted, 1) << "the window's object is gone";
  EXPECT_EQ(vs::LiveWindowCount(), before) << "and so is its window";
  // The layer goes on working.
  Ender next(Ending::kDeletesItself);
  EXPECT_TRUE(next.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, place, nullptr, 0));
  next.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    EveryEndingAndTrigger, WindowLifetimeTest,
    ::testing::Combine(::testing::Values(Ending::kDeletesItself, Ending::kDestroysItselfThenIsDeleted,
                                         Ending::kDeletedByItsDestroyHandler, Ending::kDeletedByItsLastMessage,
                                         Ending::kParentDeletesBoth, Ending::kDeletedInsideANestedLoop),
                       ::testing::Values(Trigger::kClick, Trigger::kKey, Trigger::kTimer, Trigger::kHide,
                                         Trigger::kResize, Trigger::kFocus)));

// A control that goes on after notifying its parent learns from its mark
// that the notice deleted it.
class Notifier : public CWnd {
 public:
  bool Notify() {
    vs::WindowLife life(this);
    vs::NotifyParentCommand(this, BN_CLICKED);
    if (!life) return false;
    ++after_notice;
    return true;
  }
  int after_notice = 0;
};

class NotifierHolder : public CWnd {
 public:
  Notifier child;
  bool delete_on_notice = false;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<NotifierHolder>& Map() {
    static const vs::MessageMap<NotifierHolder> map{{vs::OnCommand<&NotifierHolder::OnNotice>(9)}, &CWnd::Map()};
    return map;
  }

 private:
  void OnNotice() {
    if (delete_on_notice) delete this;
  }
};

TEST(WindowLife, TellsACallerWhetherTheObjectSurvivedTheNotice) {
  StartHeadlessUi();
  auto* holder = new NotifierHolder;
  ASSERT_TRUE(holder->CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
  ASSERT_TRUE(holder->child.CreateEx(0, "", "", WS_CHILD, RECT{0, 0, 10, 10}, holder, 9));
  EXPECT_TRUE(holder->child.Notify());
  EXPECT_EQ(holder->child.after_notice, 1);
  holder->delete_on_notice = true;
  Notifier* child = &holder->child;
  EXPECT_FALSE(child->Notify()) << "the holder deleted it while it notified";
  StopHeadlessUi();
}

}  // namespace
