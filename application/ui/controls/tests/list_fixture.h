// What the item lists' tests share: clips that count their deletion,
// windows that note the lists' notices in one log (so the order across
// windows shows), an owner, a drop target with a child, and a main window.
#pragma once
#include <string>
#include <vector>

#include "clips/clip_base.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/skin_files.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace list_fixture {

// A clip that counts how often it is deleted (twice would be a fault the
// leak checker also sees).
class CountedClip : public CClipBase {
 public:
  explicit CountedClip(int* deleted) : deleted_(deleted) {}
  ~CountedClip() override { ++*deleted_; }

 private:
  int* deleted_;
};

struct Noted {
  std::string who;  // the window that got it
  UINT message;
  WPARAM wparam;
  HWND hwnd;  // the window the message was addressed to
  // The record's fields, read while the message is handled.
  CClipBase* item_data = nullptr;
  CClipBase* group_data = nullptr;
  COLORREF picture_pixel = vs::CLR_INVALID;
  bool operator==(const Noted&) const = default;
};

inline bool IsListNotice(UINT m) {
  return (m >= WM_LIST_ITEM_SELECTED && m <= WM_LIST_EMPTY_MENU) || m == WM_LISTSPIN_SELCHANGE ||
         m == WM_LIST_FOCUSED || m == WM_LIST_UNFOCUSED;
}

// Notes the lists' notices addressed to it, or (catch_children) to any of
// its children, in its PreTranslateMessage as the editor's views do.
class Recorder : public CWnd {
 public:
  Recorder(std::string name, std::vector<Noted>* log, bool catch_children = false)
      : name_(std::move(name)), log_(log), catch_children_(catch_children) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (IsListNotice(message)) Note(message, wparam, m_hWnd);
    return CWnd::WindowProc(message, wparam, lparam);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYUP) keys_up.push_back(static_cast<UINT>(msg->wParam));
    if (!catch_children_ || msg->hwnd == m_hWnd || !IsListNotice(msg->message)) return FALSE;
    Note(msg->message, msg->wParam, msg->hwnd);
    return TRUE;
  }

  std::vector<UINT> keys_up;  // key releases that reached it (not swallowed below)

 private:
  void Note(UINT message, WPARAM wparam, HWND to) {
    Noted n{name_, message, wparam, to};
    bool record = message == WM_LIST_ITEM_DROPPED || message == WM_LIST_ITEM_ACTIVATED || message == WM_LIST_ITEM_MENU;
    if (record && wparam) {
      const auto* r = reinterpret_cast<const ListItemNotify*>(wparam);
      n.item_data = r->item_data;
      n.group_data = r->group_data;
      n.picture_pixel = r->item_picture.IsNull() ? vs::CLR_INVALID : r->item_picture.GetPixel(0, 0);
      n.wparam = 1;  // the address is checked through the fields
    }
    log_->push_back(n);
  }
  std::string name_;
  std::vector<Noted>* log_;
  bool catch_children_;
};

class ListTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    InstallAppContext(&context_);
    ASSERT_TRUE(main_.CreateEx(0, "", "main", WS_POPUP | WS_VISIBLE, RECT{0, 600, 100, 700}, nullptr, 0));
    context_.SetMainWindow(&main_);
    ASSERT_TRUE(owner_.CreateEx(0, "", "owner", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 500}, nullptr, 0));
    ASSERT_TRUE(target_.CreateEx(0, "", "target", WS_POPUP | WS_VISIBLE, RECT{700, 100, 900, 300}, nullptr, 0));
    ASSERT_TRUE(target_child_.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{50, 50, 150, 150}, &target_, 7));
  }
  void TearDown() override {
    InstallAppContext(nullptr);
    HeadlessUiTest::TearDown();
  }
  // The notices noted since the last call.
  std::vector<Noted> Take() {
    vs::testing::PumpUntilIdle();
    std::vector<Noted> out;
    out.swap(log_);
    return out;
  }
  std::vector<UINT> TakeMessages() {
    std::vector<UINT> out;
    for (const Noted& n : Take()) out.push_back(n.message);
    return out;
  }

  AppContext context_{std::string()};
  std::vector<Noted> log_;
  Recorder main_{"main", &log_};
  Recorder owner_{"owner", &log_};
  Recorder target_{"target", &log_, true};
  CWnd target_child_;
  skin_files::Folder files_;
  int deleted_ = 0;
};

}  // namespace list_fixture
