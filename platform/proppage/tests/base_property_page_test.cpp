// The property page base with a page of its own over the headless window
// layer: the page's window in its frame, the objects, the dirty flag and
// Apply, the page information and the site.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/creation.h"
#include "ctl/controls.h"
#include "proppage/base_property_page.h"
#include "testing/recording_page_site.h"
#include "win/ui_testing.h"

using namespace vs::testing;

namespace {

constexpr SIZE kPageSize{150, 90};
// The two-byte UTF-8 character makes the title test cover the conversion to UTF-16, not just a
// copy of ASCII.
constexpr char kTitle[] = "Seite \xC3\xBC";  // "Seite ü"

vs::DialogTemplate PageTemplate() {
  vs::DialogTemplate t;
  t.style = WS_CHILD;
  t.size = kPageSize;
  return t;
}

// Counts its steps; each step's result is set by the test.
class CountingPage final : public CBasePropertyPage {
 public:
  CountingPage() : CBasePropertyPage("counting page", nullptr, 7100, PageTemplate(), kTitle) {}

  HRESULT OnConnect(IUnknown* object) override {
    // Keeps the bare pointer without a reference, null included; the tests compare it and never
    // call through it.
    connected.push_back(object);
    return connect_result;
  }
  HRESULT OnDisconnect() override {
    ++disconnects;
    return S_OK;
  }
  HRESULT OnActivate() override {
    ++activates;
    return activate_result;
  }
  HRESULT OnDeactivate() override {
    ++deactivates;
    return deactivate_result;
  }
  HRESULT OnApplyChanges() override {
    ++applies;
    return apply_result;
  }
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Recorded before the base answers FALSE, so the list shows what PageProc let through, in
    // order.
    messages.push_back(message);
    return CBasePropertyPage::OnReceiveMessage(dialog, message, wparam, lparam);
  }

  // The base never sets the flag itself, so the tests need this way in.
  void MakeDirty() { m_bDirty = true; }
  HWND Window() const { return m_hwnd; }

  std::vector<IUnknown*> connected;
  std::vector<UINT> messages;
  int disconnects = 0, activates = 0, deactivates = 0, applies = 0;
  // Set one of these to a failure code to make the page refuse that step; the step is still
  // counted.
  HRESULT connect_result = S_OK, activate_result = S_OK, deactivate_result = S_OK, apply_result = S_OK;
};

// Gives each test a fresh headless window layer, a visible frame window and one page that is not
// yet active or connected.
class BasePropertyPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessUi();
    vs::RegisterStandardControls();
    ASSERT_TRUE(frame_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, MakeRect(0, 0, 400, 300), nullptr, 0));
    page_ = new CountingPage;
    // The fixture's one reference to the page; releasing it destroys the page.
    page_->NonDelegatingAddRef();
  }
  void TearDown() override {
    // Tests that release the page themselves set page_ to null, which prevents a second release
    // here. The page goes before the window layer stops, because its destructor may still have a
    // dialog to destroy.
    if (page_) page_->NonDelegatingRelease();
    StopHeadlessUi();
  }

  // Any object will do for the base: the page decides what it accepts.
  IUnknown* Object() { return &site_; }
  // The parameter's address serves as an array of one object.
  HRESULT Connect(IUnknown* object) { return page_->SetObjects(1, &object); }

  CWnd frame_;
  CountingPage* page_ = nullptr;
  // Destroyed only after TearDown, so a page that still holds the site can release it there.
  RecordingPageSite site_;
};

TEST_F(BasePropertyPageTest, ActivateMakesThePageInItsFrameAndDeactivateTakesItAway) {
  const RECT place = MakeRect(20, 30, kPageSize.cx, kPageSize.cy);
  ASSERT_EQ(page_->Activate(frame_.m_hWnd, &place, FALSE), S_OK);
  EXPECT_EQ(page_->activates, 1);
  CWnd* window = CWnd::FromHandle(page_->Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetParent(), &frame_);
  EXPECT_TRUE(window->IsWindowVisible());
  RECT r;
  window->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, while Activate and Move take the parent's client
  // coordinates.
  frame_.ScreenToClient(&r);
  EXPECT_EQ(r, place);
  EXPECT_EQ(page_->Activate(frame_.m_hWnd, &place, FALSE), E_UNEXPECTED) << "already active";

  EXPECT_EQ(page_->Move(nullptr), E_POINTER);
  // Position and size both differ from the first place, so a Move that only shifted the window
  // would fail here.
  const RECT moved = MakeRect(5, 6, 100, 50);
  EXPECT_EQ(page_->Move(&moved), S_OK);
  window->GetWindowRect(&r);
  frame_.ScreenToClient(&r);
  EXPECT_EQ(r, moved);
  // Asked while the window exists: Show checks for the window first and would otherwise answer
  // E_UNEXPECTED.
  EXPECT_EQ(page_->Show(SW_MINIMIZE), E_INVALIDARG);
  EXPECT_EQ(page_->Show(SW_HIDE), S_OK);
  EXPECT_FALSE(window->IsWindowVisible());
  EXPECT_EQ(page_->Show(SW_SHOW), S_OK);
  EXPECT_TRUE(window->IsWindowVisible());

  // Deactivate clears the page's own handle, so a copy is needed to ask about the window
  // afterwards.
  const HWND handle = page_->Window();
  ASSERT_EQ(page_->Deactivate(), S_OK);
  EXPECT_EQ(page_->deactivates, 1);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(page_->Deactivate(), E_UNEXPECTED);
  EXPECT_EQ(page_->Show(SW_SHOW), E_UNEXPECTED);
  // The rectangle is valid, so the refusal can only come from the missing window.
  EXPECT_EQ(page_->Move(&moved), E_UNEXPECTED);
}

TEST_F(BasePropertyPageTest, AFailedActivationLeavesNoWindow) {
  CWnd gone;
  ASSERT_TRUE(gone.CreateEx(0, "", "", WS_POPUP, MakeRect(0, 0, 10, 10), nullptr, 0));
  // A handle that was valid once and whose window is gone, which differs from a null parent.
  const HWND stale = gone.m_hWnd;
  gone.DestroyWindow();
  const RECT place = MakeRect(0, 0, 10, 10);
  // page_refuses is what OnActivate returns, and expected is what Activate must then return.
  struct Case {
    const char* what;
    HWND parent;
    const RECT* rect;
    HRESULT page_refuses;
    HRESULT expected;
  };
  // The first row stops at the null check and the next two at dialog creation. Only the last
  // reaches OnActivate, when the dialog already exists and Activate has to destroy it again.
  const Case cases[] = {
      {"no place", frame_.m_hWnd, nullptr, S_OK, E_POINTER},
      {"no parent", nullptr, &place, S_OK, E_FAIL},
      {"a parent that is gone", stale, &place, S_OK, E_FAIL},
      {"the page refuses", frame_.m_hWnd, &place, E_ACCESSDENIED, E_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page_->activate_result = c.page_refuses;
    // Counted anew for each row, so a window left behind is charged to the row that made it. All
    // rows use the same page, so each also needs the one before to have left it inactive.
    const std::size_t windows = vs::LiveWindowCount();
    EXPECT_EQ(page_->Activate(c.parent, c.rect, FALSE), c.expected);
    EXPECT_EQ(page_->Window(), nullptr);
    EXPECT_EQ(vs::LiveWindowCount(), windows);
  }
}

TEST_F(BasePropertyPageTest, APageThatRefusesToBeLeftKeepsItsWindow) {
  const RECT place = MakeRect(0, 0, 50, 50);
  ASSERT_EQ(page_->Activate(frame_.m_hWnd, &place, FALSE), S_OK);
  page_->deactivate_result = E_FAIL;
  EXPECT_EQ(page_->Deactivate(), E_FAIL);
  EXPECT_TRUE(IsWindow(page_->Window()));
  // The page now agrees, and the second attempt works because the refusal changed nothing.
  page_->deactivate_result = S_OK;
  EXPECT_EQ(page_->Deactivate(), S_OK);
}

TEST_F(BasePropertyPageTest, ThePageSeesItsDialogsMessagesUntilTheDialogGoes) {
  const RECT place = MakeRect(0, 0, 50, 50);
  ASSERT_EQ(page_->Activate(frame_.m_hWnd, &place, FALSE), S_OK);
  // PageProc drops messages that come before WM_INITDIALOG, so this one must be first in the list.
  EXPECT_EQ(page_->messages.front(), WM_INITDIALOG) << "from WM_INITDIALOG on";
  SendMessage(page_->Window(), WM_COMMAND, 5, 0);
  // Exactly one: the message is neither lost nor delivered twice.
  EXPECT_EQ(std::count(page_->messages.begin(), page_->messages.end(), WM_COMMAND), 1);

  // The frame goes first: the page is left without a window, and says so.
  frame_.DestroyWindow();
  // The page was not asked to deactivate; PageProc cleared the handle when WM_NCDESTROY reached
  // the dialog.
  EXPECT_EQ(page_->Window(), nullptr);
  EXPECT_EQ(page_->Deactivate(), E_UNEXPECTED);
}

TEST_F(BasePropertyPageTest, ThePageTakesItsWindowWithItWhenReleasedWhileActive) {
  const RECT place = MakeRect(0, 0, 50, 50);
  ASSERT_EQ(page_->Activate(frame_.m_hWnd, &place, FALSE), S_OK);
  const HWND window = page_->Window();
  // Drops the only reference while the dialog is open, so the page's destructor has to destroy it.
  // The exchange keeps TearDown from releasing the page again.
  std::exchange(page_, nullptr)->NonDelegatingRelease();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindow(frame_.m_hWnd));
}

TEST_F(BasePropertyPageTest, ObjectsAreConnectedOneAtATime) {
  IUnknown* first = Object();
  ASSERT_EQ(Connect(first), S_OK);
  EXPECT_EQ(page_->connected, std::vector<IUnknown*>{first});
  // The same object again still counts as a change: the page disconnects once and connects anew.
  ASSERT_EQ(Connect(first), S_OK);
  EXPECT_EQ(page_->disconnects, 1) << "the object shown is let go before the next";
  EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(page_->disconnects, 2);
  // The second empty call finds m_bObjectSet already false, so the count stays at 2.
  EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(page_->disconnects, 2) << "nothing to let go";

  IUnknown* two[] = {first, first};
  EXPECT_EQ(page_->SetObjects(2, two), E_UNEXPECTED);
  // A count of 1 with a null array reaches OnConnect as a null object, and this page accepts it.
  EXPECT_EQ(page_->SetObjects(1, nullptr), S_OK) << "the page decides about a missing object";
  EXPECT_EQ(page_->connected.back(), nullptr);
}

TEST_F(BasePropertyPageTest, ApplyRunsThePagesStepOnlyWhenConnectedAndDirty) {
  EXPECT_EQ(page_->Apply(), E_UNEXPECTED) << "nothing shown";
  page_->connect_result = E_NOINTERFACE;
  EXPECT_EQ(Connect(Object()), E_NOINTERFACE);
  // Made dirty so that the E_UNEXPECTED below can only come from the missing connection; the flag
  // then stays set for the applies that follow.
  page_->MakeDirty();
  EXPECT_EQ(page_->Apply(), E_UNEXPECTED) << "a refused object is not shown";
  EXPECT_EQ(page_->applies, 0);

  page_->connect_result = S_OK;
  ASSERT_EQ(Connect(Object()), S_OK);
  page_->apply_result = E_FAIL;
  EXPECT_EQ(page_->Apply(), E_FAIL);
  EXPECT_EQ(page_->IsPageDirty(), S_OK) << "a failed apply keeps the changes pending";
  page_->apply_result = S_OK;
  EXPECT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page_->Apply(), S_OK);
  // The failed and the successful apply make 2; the third call returned early because the flag was
  // clear.
  EXPECT_EQ(page_->applies, 2) << "a clean page has nothing to apply";
}

TEST_F(BasePropertyPageTest, PageInfoGivesTheTitleAndTheDialogsSize) {
  EXPECT_EQ(page_->GetPageInfo(nullptr), E_POINTER);
  PROPPAGEINFO info{};
  ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));
  ASSERT_NE(info.pszTitle, nullptr);
  // The two UTF-8 bytes of the last letter must arrive as the single unit U+00FC, followed by a
  // terminator.
  EXPECT_EQ(std::u16string(info.pszTitle), u"Seite \u00FC");
  EXPECT_EQ(info.size, kPageSize);
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.pszHelpFile, nullptr);
  // The test stands in for the frame, which has to free the title.
  CoTaskMemFree(info.pszTitle);
  // Null arguments are fine here, as the base returns E_NOTIMPL without looking at them.
  EXPECT_EQ(page_->Help(nullptr), E_NOTIMPL);
  EXPECT_EQ(page_->TranslateAccelerator(nullptr), E_NOTIMPL);
}

TEST_F(BasePropertyPageTest, TheSiteIsHeldUntilReplacedOrThePageGoes) {
  // Local to the test, so the page must let go of it before the test ends; the call with null does
  // that.
  RecordingPageSite other;
  ASSERT_EQ(page_->SetPageSite(&site_), S_OK);
  EXPECT_EQ(site_.references, 1);
  // Replacing moves the page's one reference: site_ goes from 1 to 0 and other from 0 to 1.
  ASSERT_EQ(page_->SetPageSite(&other), S_OK);
  EXPECT_EQ(site_.references, 0);
  EXPECT_EQ(other.references, 1);
  ASSERT_EQ(page_->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(other.references, 0);
  ASSERT_EQ(page_->SetPageSite(&site_), S_OK);
  // This time no call takes the site away; the page's destructor must release it.
  std::exchange(page_, nullptr)->NonDelegatingRelease();
  EXPECT_EQ(site_.references, 0);
}

}  // namespace
