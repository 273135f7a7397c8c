// The window layer on its headless back-end: handles, queues, threads,
// timers, the keyboard hook, pre-translation, painting and input routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/headless_backend.h"
#include "ctl/controls.h"
#include "win/dialog.h"
#include "win/dialog_template_file.h"
#include "win/ui_testing.h"
#include "win/video_window.h"

using namespace vs::testing;

namespace {

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = &StartHeadlessUi();
    vs::RegisterStandardControls();
  }
  void TearDown() override { StopHeadlessUi(); }
  vs::ManualClock* clock_ = nullptr;
};

// Records what it receives.
class Recorder : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m >= WM_USER || m == WM_TIMER || m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_KEYDOWN ||
        m == WM_MOUSELEAVE || m == WM_MOUSEHOVER)
      seen.push_back({m, w});
    if (m == WM_PAINT) {
      CPaintDC dc(this);
      RECT r;
      GetClientRect(&r);
      dc.FillSolidRect(r, colour);
      ++paints;
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (swallow_keys && msg->message == WM_KEYDOWN) {
      ++pretranslated;
      return TRUE;
    }
    return FALSE;
  }
  std::vector<std::pair<UINT, WPARAM>> seen;
  COLORREF colour = RGB(50, 60, 70);
  int paints = 0;
  bool swallow_keys = false;
  int pretranslated = 0;
};

TEST_F(LayerTest, HandlesOfDestroyedWindowsFailSafely) {
  Recorder* w = new Recorder;
  ASSERT_TRUE(w->CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  HWND handle = w->m_hWnd;
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(handle), 0x7FFFFFFFu);
  EXPECT_TRUE(PostMessage(handle, WM_USER + 1, 0, 0));
  delete w;  // destroys the window with a message still queued
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(PostMessage(handle, WM_USER + 2, 0, 0));
  EXPECT_EQ(SendMessage(handle, WM_USER + 3, 0, 0), 0);
  EXPECT_FALSE(InvalidateRect(handle, nullptr, TRUE));
  EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
  PumpUntilIdle();  // the queued message for the dead window is dropped
  // A new window in the same slot gets a different handle.
  Recorder again;
  ASSERT_TRUE(again.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  EXPECT_NE(again.m_hWnd, handle);
  EXPECT_FALSE(PostMessage(handle, WM_USER + 2, 0, 0));
}

TEST_F(LayerTest, WorkerPostsWakeTheLoopAndNeverTouchWindows) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20}, nullptr, 0));
  PumpUntilIdle();
  int paints_before = w.paints;
  std::atomic<bool> refused_send{false};
  std::atomic<bool> refused_rest{false};
  w.SetTimer(5, 1000);
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    refused_send = SendMessage(w.m_hWnd, WM_USER + 9, 0, 0) == 0;
    // Nothing else reaches the window's state from here.
    POINT p;
    w.MoveWindow(5, 5, 1, 1);
    refused_rest = CWnd::FromHandle(w.m_hWnd) == nullptr && !w.KillTimer(5) && w.SetTimer(6, 10) == 0 &&
                   !GetCursorPos(&p) && WindowFromPoint(POINT{1, 1}) == nullptr && !w.IsWindowVisible() &&
                   !::DestroyWindow(w.m_hWnd);
    InvalidateRect(w.m_hWnd, nullptr, TRUE);  // handed to the UI thread
    PostMessage(w.m_hWnd, WM_USER + 5, 7, 0);
    PostMessage(w.m_hWnd, WM_QUIT - WM_QUIT + WM_USER + 6, 0, 0);
  });
  // GetMessage blocks until the worker's post wakes it.
  MSG msg;
  std::vector<UINT> got;
  while (got.size() < 2 && GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message >= WM_USER) got.push_back(msg.message);
    DispatchMessage(&msg);
  }
  worker.join();
  PumpUntilIdle();
  EXPECT_TRUE(refused_send);
  EXPECT_TRUE(refused_rest);
  RECT r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
  EXPECT_TRUE(IsWindow(w.m_hWnd));
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
  EXPECT_GT(w.paints, paints_before);
  for (const auto& s : w.seen) EXPECT_NE(s.first, WM_USER + 9u);
}

TEST_F(LayerTest, TimersFireOnTheManualClockInOrderAndStop) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  w.SetTimer(0, 100);  // timer id 0 is valid
  w.SetTimer(2, 250);
  Advance(99);
  EXPECT_TRUE(w.seen.empty());
  Advance(401);
  std::vector<WPARAM> ids;
  for (auto& s : w.seen)
    if (s.first == WM_TIMER) ids.push_back(s.second);
  EXPECT_EQ(ids, (std::vector<WPARAM>{0, 0, 2, 0, 0, 0, 2}));
  w.KillTimer(0);
  w.seen.clear();
  Advance(300);
  for (auto& s : w.seen) EXPECT_EQ(s.second, 2u);
}

int g_hook_calls = 0;
bool g_hook_saw_release = false;
HHOOK g_hook = nullptr;
LRESULT CountingHook(int code, WPARAM vk, LPARAM flags) {
  ++g_hook_calls;
  if (static_cast<std::uint32_t>(flags) & 0x80000000u) g_hook_saw_release = true;
  if (vk == VK_F10) return 1;  // swallowed
  return CallNextHookEx(g_hook, code, vk, flags);
}

// A page: a child dialog of 120 x 80 holding one control.
void RegisterPage(UINT id, const vs::DialogItemTemplate& control) {
  vs::DialogTemplate page;
  page.size = SIZE{120, 80};
  page.style = WS_CHILD;
  page.items = {control};
  vs::RegisterDialogTemplate(id, page);
}

// An empty dialog of 80 x 40.
void RegisterEmptyDialog(UINT id) {
  vs::DialogTemplate empty;
  empty.size = SIZE{80, 40};
  vs::RegisterDialogTemplate(id, empty);
}

TEST_F(LayerTest, KeyboardHookRunsInsideNestedModalLoopsAndCanSwallow) {
  vs::DialogTemplate t;
  t.size = SIZE{100, 60};
  t.items = {{IDOK, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 60, 30}, "OK"}};
  vs::RegisterDialogTemplate(9100, t);
  g_hook_calls = 0;
  g_hook_saw_release = false;
  g_hook = SetWindowsHookEx(WH_KEYBOARD, &CountingHook, nullptr, GetCurrentThreadId());
  CDialog dlg(9100);
  Recorder inner;
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    ASSERT_TRUE(inner.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{0, 40, 10, 50}, &dlg, 77));
    inner.SetFocus();
    PressKey(VK_F10);
    PressKey('A');
    PressKey(VK_RETURN);  // the dialog's Enter ends it with IDOK
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(g_hook_calls, 6);  // down and up of F10, A and Enter
  EXPECT_TRUE(g_hook_saw_release);
  std::vector<WPARAM> keys;
  for (auto& s : inner.seen)
    if (s.first == WM_KEYDOWN) keys.push_back(s.second);
  EXPECT_EQ(keys, std::vector<WPARAM>{'A'}) << "F10 swallowed by the hook, Enter taken by the dialog";
  UnhookWindowsHookEx(g_hook);
}

// A press waits for the messages of the input before it, but a look for
// some messages only reads all the input there is: a window that looks for
// its release as it is pressed finds it behind a move still queued.
class ReleaseSeeker : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m != WM_LBUTTONDOWN) return CWnd::WindowProc(m, w, l);
    MSG queued;
    found_release = PeekMessage(&queued, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
    return 0;
  }
  bool found_release = false;
};

TEST_F(LayerTest, ALookForSomeMessagesOnlyReadsAButtonWaitingBehindOthers) {
  ReleaseSeeker w;
  ASSERT_TRUE(w.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  MoveMouse(20, 20);
  QueueInput([] {
    MouseDown();
    MoveMouse(30, 30);
    MouseUp();
  });
  PumpUntilIdle();
  EXPECT_TRUE(w.found_release);
}

TEST_F(LayerTest, PreTranslationWalksFromTheTargetToItsTopLevel) {
  Recorder top;
  ASSERT_TRUE(top.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, &top, 3));
  top.swallow_keys = true;
  child.SetFocus();
  PressKey('A');
  EXPECT_EQ(top.pretranslated, 1);
  for (auto& s : child.seen) EXPECT_NE(s.first, WM_KEYDOWN);
}

TEST_F(LayerTest, ModalDialogDisablesItsOwnerUntilItEnds) {
  RegisterEmptyDialog(9101);
  Recorder owner;
  ASSERT_TRUE(owner.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  AfxSetMainWnd(&owner);
  CDialog dlg(9101, &owner);
  bool owner_enabled_inside = true;
  std::size_t clicks_before = 0;
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    owner_enabled_inside = owner.IsWindowEnabled();
    clicks_before = owner.seen.size();
    Click(5, 5);  // on the owner, away from the dialog: nothing arrives
    EXPECT_EQ(owner.seen.size(), clicks_before);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(owner_enabled_inside);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

// The desktop's close reaches the top level of the window named, as
// WM_CLOSE: a modal dialog ends as cancelled, its owner stays.
TEST_F(LayerTest, TheDesktopsCloseReachesTheTopLevelAndEndsAModalDialog) {
  RegisterEmptyDialog(9102);
  Recorder owner;
  ASSERT_TRUE(owner.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &owner, 7));
  CDialog dlg(9102, &owner);
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    CloseFromDesktop(&dlg);
    // A close that went elsewhere fails the test instead of holding it.
    if (!dlg.EndRequested()) dlg.EndDialog(-1);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(::IsWindow(owner.m_hWnd));
  // A plain window's close destroys it; the child names its top level.
  CloseFromDesktop(&child);
  EXPECT_FALSE(::IsWindow(owner.m_hWnd));
}

TEST_F(LayerTest, AChildTemplateMakesAPageThatLeavesEscapeToItsDialog) {
  RegisterPage(9102, {501, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 60, 30}, "A"});
  vs::DialogTemplate outer_template;
  outer_template.size = SIZE{300, 200};
  vs::RegisterDialogTemplate(9103, outer_template);
  CDialog outer(9103);
  CDialog page;
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    ASSERT_TRUE(page.Create(9102, &outer));
    EXPECT_EQ(page.GetParent(), &outer);
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    EXPECT_FALSE(page.IsWindowVisible()) << "hidden until shown";
    RECT r;
    page.GetWindowRect(&r);
    outer.ScreenToClient(&r);
    EXPECT_EQ(r, MakeRect(0, 0, 120, 80)) << "at the parent's corner";
    page.ShowWindow(SW_SHOW);
    page.GetDlgItem(501)->SetFocus();
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL) << "Escape on the page ends the dialog around it";
  EXPECT_FALSE(page.EndRequested()) << "and not the page";
}

// The keyboard never stays where the user can no longer type: a page
// hidden with the focus in its field takes the focus away (the field stops
// waiting for text), and a modal dialog that ends gives the desktop's
// keyboard back to its owner, which a desktop without a window manager
// would leave with no window.
TEST_F(LayerTest, TheKeyboardLeavesAHiddenPageAndReturnsToTheOwnerOfAnEndedDialog) {
  auto* backend = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(backend, nullptr);
  RegisterPage(9106, {601, "EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 100, 30}, ""});
  vs::DialogTemplate box_template;
  box_template.size = SIZE{80, 40};
  vs::RegisterDialogTemplate(9107, box_template);
  Recorder owner;
  ASSERT_TRUE(owner.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  auto keyboard_rect = [&] { return backend->TopLevelRect(backend->KeyboardTopLevel()); };
  RECT owner_rect;
  owner.GetWindowRect(&owner_rect);
  CDialog page;
  ASSERT_TRUE(page.Create(9106, &owner));
  page.ShowWindow(SW_SHOW);
  ASSERT_TRUE(FocusFirstTabStop(&page));
  CWnd* field = page.GetDlgItem(601);
  EXPECT_EQ(GetFocus(), field->m_hWnd) << "the first control that Tab stops at";
  EXPECT_TRUE(backend->TextInputOn());
  page.ShowWindow(SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(backend->TextInputOn()) << "the hidden field was told it lost the focus";
  EXPECT_FALSE(FocusFirstTabStop(&page)) << "nothing to stop at on a hidden page";

  CDialog box(9107, &owner);
  RECT keyboard_inside{};
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    keyboard_inside = keyboard_rect();
    box.EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_NE(keyboard_inside, owner_rect) << "the dialog had the keyboard";
  EXPECT_EQ(keyboard_rect(), owner_rect);
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
}

// A pop-up owned by the main window but opened from a dialog over it (a
// colour palette from a property dialog) hands the keyboard back to that
// dialog, not to the main window, which would be raised over the dialog.
TEST_F(LayerTest, AnEndedPopUpGivesTheKeyboardBackToTheDialogItOpenedFrom) {
  auto* backend = dynamic_cast<vs::HeadlessBackend*>(vs::CurrentBackend());
  ASSERT_NE(backend, nullptr);
  vs::DialogTemplate small;
  small.size = SIZE{120, 80};
  vs::RegisterDialogTemplate(9108, small);
  small.size = SIZE{60, 30};
  vs::RegisterDialogTemplate(9109, small);
  Recorder main_window;
  ASSERT_TRUE(main_window.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  auto keyboard_rect = [&] { return backend->TopLevelRect(backend->KeyboardTopLevel()); };
  CDialog dialog(9108, &main_window);
  RECT dialog_rect{}, after_popup{};
  HWND active_after_popup = nullptr;
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    dialog.GetWindowRect(&dialog_rect);
    CDialog popup(9109, &main_window);
    vs::PostThreadTask([&] {
      PumpUntilIdle();
      popup.EndDialog(IDOK);
    });
    EXPECT_EQ(popup.DoModal(), IDOK);
    after_popup = keyboard_rect();
    active_after_popup = GetActiveWindow();
    dialog.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(after_popup, dialog_rect) << "the keyboard went to the pop-up's owner";
  EXPECT_NE(active_after_popup, main_window.m_hWnd);
  RECT main_rect;
  main_window.GetWindowRect(&main_rect);
  EXPECT_EQ(keyboard_rect(), main_rect) << "the dialog's end gives it to the main window";
}

TEST_F(LayerTest, PaintingClipsChildrenToTheirRegionsAndParents) {
  Recorder top;
  top.colour = RGB(10, 10, 10);
  ASSERT_TRUE(top.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 60, 60}, nullptr, 0));
  Recorder child;
  child.colour = RGB(200, 0, 0);
  ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{40, 40, 80, 80}, &top, 1));
  CRgn shape = vs::Region::FromRect(RECT{0, 0, 40, 40});
  shape.XorPixel(5, 5);
  child.SetWindowRgn(&shape, TRUE);
  vs::Bitmap pixels = WindowPixels(&top);
  EXPECT_EQ(pixels.GetPixel(41, 41), RGB(200, 0, 0));
  EXPECT_EQ(pixels.GetPixel(45, 45), RGB(10, 10, 10)) << "the cut-out pixel shows the parent";
  EXPECT_EQ(pixels.GetPixel(39, 39), RGB(10, 10, 10));
  // Only what is invalid repaints.
  int top_paints = top.paints;
  child.Invalidate();
  PumpUntilIdle();
  EXPECT_EQ(top.paints, top_paints + 1);  // under the child's area only
  top.seen.clear();
  // A hit on the cut-out pixel goes to the parent.
  POINT p{45, 45};
  child.ClientToScreen(&p);
  EXPECT_EQ(WindowFromPoint(POINT{40 + 5, 40 + 5}), top.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{41, 41}), child.m_hWnd);
}

TEST_F(LayerTest, HoverAndLeaveNoticesFollowThePointer) {
  Recorder top;
  ASSERT_TRUE(top.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, &top, 1));
  MoveMouse(20, 20);
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER | TME_LEAVE;
  tme.hwndTrack = child.m_hWnd;
  tme.dwHoverTime = 100;
  TrackMouseEvent(&tme);
  Advance(50);
  auto count = [&](UINT m) {
    return std::count_if(child.seen.begin(), child.seen.end(), [&](auto& s) { return s.first == m; });
  };
  EXPECT_EQ(count(WM_MOUSEHOVER), 0);
  Advance(60);
  EXPECT_EQ(count(WM_MOUSEHOVER), 1);
  MoveMouse(80, 80);
  EXPECT_EQ(count(WM_MOUSELEAVE), 1);
}

TEST_F(LayerTest, VideoWindowShowsFramesPresentedFromAnotherThread) {
  Recorder top;
  ASSERT_TRUE(top.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 64, 48}, nullptr, 0));
  CVideoWindow video;
  ASSERT_TRUE(video.Create(RECT{0, 0, 64, 48}, &top, 65535));
  auto surface = vs::FindVideoSurface(video.m_hWnd);
  ASSERT_EQ(surface, video.Surface());
  std::thread renderer([surface] {
    vs::VideoFrame frame;
    frame.width = 4;
    frame.height = 4;
    frame.pixels.assign(16, 0xFF00C000u);  // green
    surface->Present(frame);
  });
  renderer.join();
  PumpUntilIdle();
  EXPECT_EQ(WindowPixels(&video).GetPixel(30, 30), RGB(0, 0xC0, 0));
  HWND handle = video.m_hWnd;
  video.DestroyWindow();
  EXPECT_EQ(vs::FindVideoSurface(handle), nullptr);
}

TEST_F(LayerTest, DialogTemplatesLoadFromTheirFileFormat) {
  std::string error;
  int n = vs::LoadDialogTemplates(R"(<DIALOGS>
      <DIALOG Id="9200" Size="200,100" Title="Options" Font="Tahoma" FontSize="13">
        <CONTROL Id="1" Class="BUTTON" Rect="10,60,80,24" Text="OK" Style="WS_VISIBLE|WS_TABSTOP"/>
        <CONTROL Id="5" Class="STATIC" Rect="10,10,180,20" Text="Zoom" Style="WS_VISIBLE|SS_CENTER"/>
      </DIALOG></DIALOGS>)", &error);
  ASSERT_EQ(n, 1) << error;
  CDialog dlg(9200);
  vs::PostThreadTask([&] {
    PumpUntilIdle();
    CWnd* ok = dlg.GetDlgItem(IDOK);
    CWnd* label = dlg.GetDlgItem(5);
    ASSERT_TRUE(ok && label);
    EXPECT_EQ(label->GetWindowText(), "Zoom");
    EXPECT_EQ(label->GetStyle() & SS_TYPEMASK, static_cast<DWORD>(SS_CENTER));
    RECT r;
    dlg.GetClientRect(&r);
    EXPECT_EQ(RectWidth(r), 200);
    ClickWindow(ok, 5, 5);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  for (const char* bad : {"<DIALOGS><DIALOG Id='9201' Size='10'/></DIALOGS>",
                          "<DIALOGS><DIALOG Id='9201' Size='10,10'><CONTROL Id='1' Class='BUTTON' Rect='1,2'/></DIALOG></DIALOGS>",
                          "<DIALOGS><DIALOG Id='9201' Size='10,10' Style='WS_NOPE'/></DIALOGS>", "<DIALOGS"}) {
    EXPECT_EQ(vs::LoadDialogTemplates(bad, &error), -1) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(vs::FindDialogTemplate(9201).has_value());
  CDialog missing(9999);
  EXPECT_EQ(missing.DoModal(), -1);
}

// A template's extended style comes from its file; a misspelt one makes the
// text malformed.
TEST_F(LayerTest, DialogTemplatesCarryTheirExtendedStyle) {
  std::string error;
  ASSERT_EQ(vs::LoadDialogTemplates(R"(<DIALOGS>
      <DIALOG Id="9210" Size="200,100" Style="WS_CLIPCHILDREN" ExStyle="WS_EX_ACCEPTFILES|WS_EX_TOOLWINDOW"/>
      <DIALOG Id="9211" Size="200,100"/></DIALOGS>)", &error), 2) << error;
  EXPECT_EQ(vs::FindDialogTemplate(9210)->ex_style, static_cast<DWORD>(WS_EX_ACCEPTFILES | WS_EX_TOOLWINDOW));
  EXPECT_EQ(vs::FindDialogTemplate(9211)->ex_style, 0u);
  EXPECT_EQ(vs::LoadDialogTemplates("<DIALOGS><DIALOG Id='9212' Size='10,10' ExStyle='WS_EX_NOPE'/></DIALOGS>", &error), -1);
  EXPECT_NE(error.find("WS_EX_NOPE"), std::string::npos) << error;
  EXPECT_FALSE(vs::FindDialogTemplate(9212).has_value());
}

// A template may name a registered class: its dialog takes that class's
// style, so a class with CS_DBLCLKS hears a second quick press as a double
// click; a dialog of the plain class hears two presses.
TEST_F(LayerTest, ADialogTemplatesClassGivesItsClassStyle) {
  class Pressed : public CDialog {
   public:
    explicit Pressed(UINT id) : CDialog(id) {}
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) seen.push_back(m);
      return CDialog::WindowProc(m, w, l);
    }
    std::vector<UINT> seen;
  };
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  vs::RegisterWindowClass("TestDoubleClickPage", nullptr, CS_DBLCLKS);
  vs::DialogTemplate page;
  page.size = SIZE{200, 100};
  page.style = WS_CHILD;
  vs::RegisterDialogTemplate(9104, page);
  page.class_name = "TestDoubleClickPage";
  vs::RegisterDialogTemplate(9105, page);
  for (const auto& [id, second] : {std::pair<UINT, UINT>{9104, WM_LBUTTONDOWN}, {9105, WM_LBUTTONDBLCLK}}) {
    SCOPED_TRACE(id);
    Pressed dialog(id);
    ASSERT_TRUE(dialog.Create(id, &main));
    dialog.ShowWindow(SW_SHOW);
    for (int i = 0; i < 2; ++i) {
      MoveToWindow(&dialog, 50, 50);
      MouseDown();
      MouseUp();
      PumpUntilIdle();
    }
    clock_->Advance(1000);
    EXPECT_EQ(dialog.seen, (std::vector<UINT>{WM_LBUTTONDOWN, second}));
  }
  main.DestroyWindow();
}

}  // namespace
