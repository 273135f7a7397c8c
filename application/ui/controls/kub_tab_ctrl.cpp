/*
 * Shows one child page at a time below a row of skinned buttons. A click arrives as WM_COMMAND:
 * ids below the end of the tab range go to PressTab, which updates the `Down` flags, the current
 * tab and the visible page, and higher ids are posted to the owner. Adding a tab makes the button
 * first, then the page, stores both in one element and places the tab buttons afresh. The row
 * height comes from the button image and fixes where pages and frame lines begin.
 */
#include "ui/controls/kub_tab_ctrl.h"

#include "ui/toolkit/skin_image.h"

CTabElement::~CTabElement() {
  owned_page.reset();
  if (button.m_hWnd) button.DestroyWindow();
}

const vs::MessageMap<CKubTabCtrl>& CKubTabCtrl::Map() {
  static const vs::MessageMap<CKubTabCtrl> map{{
      vs::OnMessage<&CKubTabCtrl::OnCommand>(WM_COMMAND),
      vs::OnEraseBkgnd<&CKubTabCtrl::OnEraseBkgnd>(),
      vs::OnMessage<&CKubTabCtrl::OnShowWindow>(WM_SHOWWINDOW),
      vs::OnPaint<&CKubTabCtrl::OnPaint>(),
  }, &CWnd::Map()};
  return map;
}

BOOL CKubTabCtrl::Create(const RECT& rect, CWnd* owner, UINT id) {
  vs::RegisterWindowClass("KubTabCtrl", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  owner_ = owner;
  return CreateEx(0, "KubTabCtrl", "", WS_CHILD, rect, owner, id);
}

bool CKubTabCtrl::MakeButton(CKubSkinBtn& button, const std::string& text, UINT id, const std::string& image_path) {
  if (!button.Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{0, 0, 10, 10}, this, id)) return false;
  return button.SetImage(image_path);
}

std::unique_ptr<CTabElement> CKubTabCtrl::MakeTab(const std::string& image_path, const std::string* tool_tip) {
  if (!m_hWnd) return nullptr;
  // The id comes from the number of tabs so far; no method removes a tab, so it is still unused.
  const int index = TabCount();
  auto element = std::make_unique<CTabElement>();
  CKubSkinBtn& button = element->button;
  if (!MakeButton(button, "Tab" + std::to_string(index), kFirstTabId + index, image_path)) return nullptr;
  // Its image's size before the key colour is cut out; LayOutButtons places it.
  button.MoveTo(0, 0);
  button.SetRegionColor(SkinImageKeyColor);
  button.Face().SetImageOfLook(CKubSkinBtn::kDisabled, 0);
  if (tool_tip) button.SetToolTipText(*tool_tip);
  // Two rows more than the image: with an image 30 high the row is 32, OnPaint draws its line at
  // 30 and pages begin at 32. The tab made last decides.
  row_height_ = button.ImageHeight() + 2;
  return element;
}

void CKubTabCtrl::LayOutButtons() {
  // OnPaint ends the left piece of its top line at this same 10, so the two must change together.
  int x = 10;
  for (const auto& tab : tabs_) {
    tab->button.MoveTo(x, 0);
    // In screen coordinates, which does no harm as only the width is used.
    RECT r;
    tab->button.GetWindowRect(&r);
    x += RectWidth(r);
  }
}

// Read from the button, since a position does not tell the id after InsertTab: a fourth tab
// inserted at 0 has id 1003.
UINT CKubTabCtrl::TabId(int index) const { return static_cast<UINT>(tabs_[index]->button.GetDlgCtrlID()); }

RECT CKubTabCtrl::PageRect() const {
  RECT client;
  GetClientRect(&client);
  // Leaves 2 pixels for the frame at the left, right and bottom: a bar of 400 by 300 with a row of
  // 32 gives a page of 396 by 266 at (2, 32).
  return MakeRect(2, row_height_, RectWidth(client) - 4, RectHeight(client) - row_height_ - 2);
}

int CKubTabCtrl::AddTab(const std::string& image_path, std::unique_ptr<CDialog> page, UINT page_template_id,
                        const std::string* tool_tip) {
  std::unique_ptr<CTabElement> element = MakeTab(image_path, tool_tip);
  if (!element) return 0;
  // Runs after MakeTab, because PageRect needs the row height set there.
  if (page && page->Create(page_template_id, this)) {
    page->MoveWindow(PageRect());
    // The plain pointer is taken before the move, which leaves `page` null.
    element->page = page.get();
    element->owned_page = std::move(page);
  }
  tabs_.push_back(std::move(element));
  LayOutButtons();
  return 1;
}

int CKubTabCtrl::AddTab(const std::string& image_path, CWnd& page, const PageMaker& make, const std::string* tool_tip) {
  return InsertTab(TabCount(), image_path, page, make, tool_tip);
}

int CKubTabCtrl::InsertTab(int index, const std::string& image_path, CWnd& page, const PageMaker& make,
                           const std::string* tool_tip) {
  if (index < 0 || index > TabCount()) return 0;
  std::unique_ptr<CTabElement> element = MakeTab(image_path, tool_tip);
  if (!element) return 0;
  if (make && make(*this, PageRect()) && page.m_hWnd) element->page = &page;
  tabs_.insert(tabs_.begin() + index, std::move(element));
  // A tab put at or before the current one shifts it: with tab 1 current, inserting at 0 makes it
  // 2. The count already includes the new tab, so the very first one leaves `current_` at 0.
  if (index <= current_ && TabCount() > 1) ++current_;
  LayOutButtons();
  return 1;
}

CKubSkinBtn* CKubTabCtrl::AddButton(const std::string& image_path, const std::string& name, int x, UINT message,
                                    const std::string* tool_tip) {
  if (!m_hWnd) return nullptr;
  auto button = std::make_unique<CKubSkinBtn>();
  // The message number doubles as the control id. OnCommand reads it from a 16-bit word and takes
  // low ids for tabs, so it must fit in 16 bits and lie above the tab ids.
  if (!MakeButton(*button, name, message, image_path)) return nullptr;
  button->MoveTo(x, 0);
  button->SetRegionColor(SkinImageKeyColor);
  if (tool_tip) button->SetToolTipText(*tool_tip);
  buttons_.push_back(std::move(button));
  // The bar keeps ownership; the pointer stays valid when the vector grows, because the vector
  // holds pointers and not buttons.
  return buttons_.back().get();
}

CKubSkinBtn* CKubTabCtrl::TabButton(int index) const {
  return index >= 0 && index < TabCount() ? &tabs_[index]->button : nullptr;
}

CWnd* CKubTabCtrl::Page(int index) const {
  return index >= 0 && index < TabCount() ? tabs_[index]->page : nullptr;
}

void CKubTabCtrl::PressTab(UINT command_id) {
  int matched = -1;
  for (int i = 0; i < TabCount(); ++i) {
    CKubSkinBtn& button = tabs_[i]->button;
    button.Down = TabId(i) == command_id;
    if (button.Down) matched = i;
    button.Invalidate(TRUE);
  }
  // An id that matches no tab has released the buttons but leaves the current tab and its page
  // alone.
  if (matched < 0) return;
  current_ = matched;
  ShowPage(matched);
}

void CKubTabCtrl::ShowPage(int index) {
  for (int i = 0; i < TabCount(); ++i)
    if (i != index && tabs_[i]->page) tabs_[i]->page->ShowWindow(SW_HIDE);
  if (CWnd* page = Page(index)) page->ShowWindow(SW_SHOW);
}

// `current_` starts at 0, so on a new bar SelectTab(0) returns without showing anything; PressTab
// with that tab's id does show it.
void CKubTabCtrl::SelectTab(int index) {
  // An index past the tabs would leave no page shown and a current tab
  // that names nothing.
  if (index == current_ || index < 0 || index >= TabCount()) return;
  current_ = index;
  ShowPage(index);
  // Needed for the `Down` flags, which ShowPage does not touch.
  PressTab(TabId(index));
}

void CKubTabCtrl::SelectNextTab() {
  if (TabCount() <= 1) return;
  current_ = current_ + 1 < TabCount() ? current_ + 1 : 0;
  ShowPage(current_);
  PressTab(TabId(current_));
}

void CKubTabCtrl::ResetTabs() {
  if (tabs_.empty()) return;
  current_ = 0;
  for (int i = 0; i < TabCount(); ++i) {
    tabs_[i]->button.Down = i == 0;
    tabs_[i]->button.Invalidate(TRUE);
  }
}

// Taken before the ordinary handling, which still follows.
bool CKubTabCtrl::OnCommand(WPARAM wparam, LPARAM) {
  // Only clicks: another notice of a button must not post its command again.
  if (HIWORD(wparam) != BN_CLICKED) return false;
  const UINT id = LOWORD(wparam);
  if (id < kFirstTabId + TabCount())
    PressTab(id);
  else if (owner_ && owner_->m_hWnd)
    owner_->PostMessage(id, 0, 0);
  return false;
}

BOOL CKubTabCtrl::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(client, m_bkColor);
  return TRUE;
}

void CKubTabCtrl::OnShowWindow(WPARAM show, LPARAM status) {
  // A non-zero status means the change comes from something like the parent being minimised, not
  // from a ShowWindow call on the bar.
  if (status != 0) return;
  if (CWnd* page = Page(current_)) page->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CKubTabCtrl::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.SetPenColor(m_lineColor);
  if (tabs_.empty()) {
    dc.FrameRect(client, m_lineColor);
    return;
  }
  // The top line is drawn in two pieces, up to the first button and on from the right edge of the
  // last, which leaves the frame open under the tabs.
  const int y = client.top + row_height_ - 2;
  RECT last;
  tabs_.back()->button.GetWindowRect(&last);
  ScreenToClient(&last);
  dc.MoveTo(client.left, y);
  dc.LineTo(10, y);
  dc.MoveTo(last.right, y);
  dc.LineTo(client.right, y);
  // The right and bottom edges of a client rectangle lie just outside it, hence the 1 taken off.
  dc.MoveTo(client.right - 1, y);
  dc.LineTo(client.right - 1, client.bottom);
  dc.MoveTo(client.left, client.bottom - 1);
  dc.LineTo(client.right, client.bottom - 1);
  dc.MoveTo(client.left, y);
  dc.LineTo(client.left, client.bottom - 1);
}
