/*
 * Runs what the item lists have in common: a press that can grow into a drag, focus and tool tip
 * tracking, key handling and the notices to the owner. The concrete list supplies the selected
 * item and the item at a point through virtual calls. PreTranslateMessage sees moves and keys
 * first; moves then travel on to OnMouseMove, while key presses stop there. A release goes through
 * FinishPress, which closes the drag before it posts anything. Drop and activation notices carry
 * the address of the single record notify_, so a later notice overwrites an earlier one and the
 * list must outlive the messages it posted.
 */
#include "ui/controls/list_wnd_base.h"

#include "ui/toolkit/app_context.h"

const vs::MessageMap<CListWndBase>& CListWndBase::Map() {
  static const vs::MessageMap<CListWndBase> map{{
      vs::OnSignal<&CListWndBase::OnCreate>(WM_CREATE),
      vs::OnEraseBkgnd<&CListWndBase::OnErase>(),
      vs::OnWindowChange<&CListWndBase::OnSetFocus>(WM_SETFOCUS),
      vs::OnWindowChange<&CListWndBase::OnKillFocus>(WM_KILLFOCUS),
      vs::OnSignal<&CListWndBase::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnMouse<&CListWndBase::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CListWndBase::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CListWndBase::OnLButtonDblClk>(WM_LBUTTONDBLCLK),
  }, &CWnd::Map()};
  return map;
}

std::unique_ptr<CListItem> ListItems::Make(CClipBase* data, const std::string& text, const vs::Bitmap& picture,
                                           BOOL owns_picture) {
  auto item = std::make_unique<CListItem>(owns_picture);
  item->m_data = data;
  item->m_text = text;
  item->m_picture = picture;
  return item;
}

CListItem* ListItems::At(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

void ListItems::Erase(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

CListWndBase::~CListWndBase() {
  // The image list's drag is static state, not tied to this window, so a list destroyed in
  // mid-drag has to end it here.
  if (dragging_) CImageList::EndDrag();
}

BOOL CListWndBase::CreateList(const std::string& class_name, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  vs::RegisterWindowClass(class_name, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  return CreateEx(0, class_name, class_name, style, rect, parent, id);
}

int CListWndBase::OnCreate() {
  // Runs inside CreateEx, so the owner is known before CreateList returns. It stays the parent of
  // that moment even if the list is later moved under another window, as WrapWithSkinScrollBars
  // does with its target.
  owner_ = ::GetParent(m_hWnd);
  return 0;
}

std::unique_ptr<CListItem> CListWndBase::NewItem(CClipBase* data, const std::string& text,
                                                 const vs::Bitmap& picture) const {
  if (picture.IsNull() || !IsWindow(m_hWnd)) {
    delete data;
    return nullptr;
  }
  return ListItems::Make(data, text, picture, m_ownsPictures);
}

void CListWndBase::PostNotice(UINT message, WPARAM wparam) const {
  if (HWND to = NoticeTarget()) ::PostMessage(to, message, wparam, 0);
}

void CListWndBase::PostItemNotice(UINT message, const CListItem& item, CClipBase* group_data, HWND to) {
  notify_.item_data = item.m_data;
  notify_.group_data = group_data;
  notify_.item_picture = item.m_picture;
  if (to) ::PostMessage(to, message, reinterpret_cast<WPARAM>(&notify_), 0);
}

void CListWndBase::DrawSelectionFrame(CDC& dc, RECT cell) const {
  COLORREF colour = focused_ ? m_frameFocused : m_frameUnfocused;
  // With thickness 2, a cell (0, 0, 100, 80) gets frames at (0, 0, 100, 80) and (1, 1, 99, 79):
  // the frame grows inward, away from the neighbouring cells.
  for (int i = 0; i < m_frameThickness; ++i) {
    dc.Draw3dRect(cell, colour, colour);
    cell = RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  }
}

void CListWndBase::OnMouseMove(UINT, POINT) {
  if (m_reportFocus) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    TrackMouseEvent(&tme);
  }
  const CListItem* pressed_item = SelectedItem();
  SIZE item_size = ItemSize();
  if (!pressed_ || !m_dragEnabled) return;
  POINT screen;
  GetCursorPos(&screen);
  if (!dragging_) {
    if (!pressed_item) return;
    // dragging_ may turn true only once the picture is in the image list, because EndPress removes
    // the last picture whenever it is set. If Add fails, the press goes on and the next move tries
    // again.
    int index = m_dragImages.Add(pressed_item->m_picture, 0x000001);
    if (index < 0) return;
    dragging_ = true;
    HideToolTip();  // the item leaves with the pointer; its tip goes too
    // An 80 x 60 item gets the hot spot (40, 30). The null window in DragEnter means screen
    // coordinates, which lets the picture leave the list.
    m_dragImages.BeginDrag(index, POINT{item_size.cx / 2, item_size.cy / 2});
    CImageList::DragEnter(nullptr, screen);
  }
  CImageList::DragMove(screen);
}

void CListWndBase::OnLButtonUp(UINT, POINT point) {
  if (pressed_) FinishPress(point);
}

void CListWndBase::OnLButtonDblClk(UINT, POINT point) {
  std::string text;
  if (ItemKeyAt(point, &text) >= 0) Activate();
}

void CListWndBase::EndPress() {
  if (dragging_) {
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    // Drops the picture added when this drag began; otherwise the image list would grow by one
    // with every drag.
    m_dragImages.Remove(m_dragImages.GetImageCount() - 1);
  }
  if (GetCapture() == m_hWnd) ReleaseCapture();
  pressed_ = dragging_ = false;
}

void CListWndBase::FinishPress(POINT client) {
  // Ends the drag first so that its picture is off the screen before another window reacts.
  // Without a selected item the press ends here, with no notice.
  EndPress();
  CListItem* item = SelectedItem();
  if (!item) return;
  if (ReportsSelection()) PostNotice(WM_LIST_ITEM_SELECTED);
  if (HWND target = DropTarget(client)) PostItemNotice(WM_LIST_ITEM_DROPPED, *item, SelectedGroupData(), target);
}

void CListWndBase::Activate() {
  CListItem* item = SelectedItem();
  if (!item) return;
  // Only the item field is refreshed; the group and picture fields still hold what the last
  // PostItemNotice wrote.
  notify_.item_data = item->m_data;
  PostNotice(WM_LIST_ITEM_ACTIVATED, reinterpret_cast<WPARAM>(&notify_));
}

void CListWndBase::ActivateSelection() {
  if (!SelectedItem()) return;
  if (ReportsSelection()) PostNotice(WM_LIST_ITEM_SELECTED);
  Activate();
}

BOOL CListWndBase::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_MOUSEMOVE) {
    std::string text;
    int key = ItemKeyAt(vs::map_detail::PointOf(msg->lParam), &text);
    // The tip is touched only when the pointer reaches a different item, not on every move. The
    // key is recorded even during a drag, when the tip itself stays quiet.
    if (tooltip_enabled_ && tooltip_ && key != tip_key_ && !dragging_) {
      tooltip_->UpdateTipText(text, this);
      tooltip_->RelayEvent(msg);
    }
    tip_key_ = key;
    return FALSE;
  }
  return FilterKeys(msg);
}

BOOL CListWndBase::FilterKeys(const MSG* msg) {
  if (msg->hwnd != m_hWnd) return FALSE;
  // Returning TRUE keeps the press from being translated or dispatched, so the list acts on the
  // release alone.
  if (msg->message == WM_KEYDOWN) return TRUE;
  if (msg->message != WM_KEYUP) return FALSE;
  UINT key = static_cast<UINT>(msg->wParam);
  if (key == VK_RETURN) {
    ActivateSelection();
    return TRUE;
  }
  bool arrow = key == VK_LEFT || key == VK_RIGHT || (TakesUpAndDown() && (key == VK_UP || key == VK_DOWN));
  if (!arrow) return FALSE;
  // A negative state means Shift is down. An arrow without Shift moves nothing but still counts as
  // handled.
  if (GetKeyState(VK_SHIFT) < 0) MoveSelection(key);
  return TRUE;
}

HWND CListWndBase::DropTarget(POINT client) const {
  ClientToScreen(&client);
  HWND under = WindowFromPoint(client);
  return under == m_hWnd ? nullptr : under;
}

bool CListWndBase::FocusIfUnderPointer() {
  if (!m_hWnd) return false;
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(&at);
  RECT client;
  GetClientRect(&client);
  if (!PtInRect(client, at)) return false;
  SetFocus();
  return true;
}

BOOL CListWndBase::EnableToolTip() {
  auto tip = std::make_unique<CToolTipCtrl>();
  tooltip_enabled_ = tip->Create(this) && tip->AddTool(this, "");
  if (tooltip_enabled_) tooltip_ = std::move(tip);
  return tooltip_enabled_;
}

void CListWndBase::TakeFocus() {
  if (!focused_) SetFocus();
}

void CListWndBase::ReportToMain(UINT message) const {
  if (!m_reportFocus) return;
  if (CWnd* main = ContextOf(this).MainWindow()) main->PostMessage(message, 0, 0);
}

void CListWndBase::OnSetFocus(HWND) {
  focused_ = true;
  Invalidate(FALSE);
  ReportToMain(WM_LIST_FOCUSED);
}

void CListWndBase::OnKillFocus(HWND) {
  focused_ = false;
  Invalidate(FALSE);
}

void CListWndBase::HideToolTip() {
  if (tooltip_enabled_ && tooltip_) {
    tooltip_->UpdateTipText("", this);
    tooltip_->Pop();
    // Forgetting the key makes a return to the same item count as a change, so its tip can show
    // again.
    tip_key_ = -1;
  }
}

void CListWndBase::OnMouseLeave() {
  HideToolTip();
  // The keyboard focus has not moved at this point: focused_ stays true and the frame keeps its
  // colour.
  if (focused_) ReportToMain(WM_LIST_UNFOCUSED);
}
