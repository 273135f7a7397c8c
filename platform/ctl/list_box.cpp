/*
 * Holds the text items, selection, top row and hover row of a list and draws them itself. The LB_
 * messages and the direct calls end in the same methods, so both follow the same rules. Clicks and
 * keys go through Choose, which notifies the parent only when the selection changes, while
 * SetCurSel stays silent. Scrolling by bar, wheel or selection goes through SetTopIndex, which
 * clamps the top row and updates the bar.
 */
#include "ctl/list_box.h"

#include <algorithm>

#include "base/utf.h"
#include "gfx/palette.h"
#include "gfx/text_layout.h"

namespace {
constexpr COLORREF kFace = vs::palette::kPaper, kText = vs::palette::kInk, kSelected = vs::palette::kAccent,
                   kSelectedText = vs::palette::kPaper, kHot = vs::palette::kPaperHot;
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "LISTBOX", "", style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CListBox>& CListBox::Map() {
  // Built once, on the first call, and shared by every list box; it is chained to CWnd's own map.
  static const vs::MessageMap<CListBox> map{{
      vs::OnPaint<&CListBox::OnPaint>(),
      vs::OnEraseBkgnd<&CListBox::OnErase>(),
      vs::OnMouse<&CListBox::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CListBox::OnDoubleClick>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CListBox::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnKey<&CListBox::OnKeyDown>(WM_KEYDOWN),
      vs::OnMouseWheel<&CListBox::OnMouseWheel>(),
      vs::OnScroll<&CListBox::OnVScroll>(WM_VSCROLL),
      vs::OnSize<&CListBox::OnSize>(),
      vs::OnMessage<&CListBox::OnAdd>(LB_ADDSTRING),
      vs::OnMessage<&CListBox::OnInsert>(LB_INSERTSTRING),
      vs::OnMessage<&CListBox::OnDelete>(LB_DELETESTRING),
      vs::OnMessage<&CListBox::OnReset>(LB_RESETCONTENT),
      vs::OnMessage<&CListBox::OnSetSel>(LB_SETCURSEL),
      vs::OnMessage<&CListBox::OnGetSel>(LB_GETCURSEL),
      vs::OnMessage<&CListBox::OnGetText>(LB_GETTEXT),
      vs::OnMessage<&CListBox::OnCount>(LB_GETCOUNT),
      vs::OnMessage<&CListBox::OnFind>(LB_FINDSTRINGEXACT),
      vs::OnMessage<&CListBox::OnSetTop>(LB_SETTOPINDEX),
      vs::OnMessage<&CListBox::OnGetTop>(LB_GETTOPINDEX),
      vs::OnMessage<&CListBox::OnGetData>(LB_GETITEMDATA),
      vs::OnMessage<&CListBox::OnSetData>(LB_SETITEMDATA),
      vs::OnMessage<&CListBox::OnItemHeight>(LB_GETITEMHEIGHT),
  }, &CWnd::Map()};
  return map;
}

int CListBox::GetItemHeight() const { return vs::TextLayout("Ag", GetFont()).LineHeight(0) + 2; }

int CListBox::VisibleItems() const {
  RECT r;
  GetClientRect(&r);
  // Counts whole rows only: 100 pixels with 18-pixel rows give 5. The minimum of 1 keeps paging
  // moving and ShowItem's arithmetic valid in a very low window.
  return std::max(1, static_cast<int>(RectHeight(r)) / GetItemHeight());
}

int CListBox::AddString(const std::string& text) { return InsertString(-1, text); }

int CListBox::InsertString(int index, const std::string& text) {
  // An index out of range appends, which is how AddString works with its -1.
  if (index < 0 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, Item{text, 0});
  // Keeps the same item selected when one is put before it: with item 2 selected, inserting at 1
  // makes the selection 3.
  if (selected_ >= index) ++selected_;
  UpdateBar();
  Invalidate(FALSE);
  return index;
}

int CListBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return static_cast<int>(LB_ERR);
  items_.erase(items_.begin() + index);
  // Deleting the selected item leaves nothing selected, and no notice is sent. A selection further
  // down moves up by one with its item.
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
  // The list is shorter now, so the old top row may lie past the last allowed one; setting it
  // again clamps it.
  SetTopIndex(top_);
  UpdateBar();
  Invalidate(FALSE);
  return GetCount();
}

void CListBox::ResetContent() {
  items_.clear();
  selected_ = -1;
  top_ = 0;
  hot_ = -1;
  UpdateBar();
  Invalidate(FALSE);
}

int CListBox::SetCurSel(int index) {
  if (index < -1 || index >= GetCount()) return static_cast<int>(LB_ERR);
  selected_ = index;
  if (index >= 0) ShowItem(index);
  Invalidate(FALSE);
  return index;
}

std::string CListBox::GetText(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

int CListBox::FindStringExact(int start, const std::string& text) const {
  int n = GetCount();
  for (int k = 1; k <= n; ++k) {
    // The search begins after `start` and wraps round, testing `start` itself last. With 3 items,
    // start 1 tests 2, 0, 1 and start -1 tests 0, 1, 2. An empty list never enters the loop, so
    // the remainder by n is not taken with zero.
    int i = (std::max(start, -1) + k) % n;
    if (vs::EqualsIgnoreCase(items_[static_cast<std::size_t>(i)].text, text)) return i;
  }
  return static_cast<int>(LB_ERR);
}

int CListBox::SetTopIndex(int index) {
  // The last top row that still fills the window: 10 items with 4 visible give 6. A list that fits
  // stays at 0.
  int last = std::max(0, GetCount() - VisibleItems());
  int top = std::clamp(index, 0, last);
  if (top != top_) {
    top_ = top;
    Invalidate(FALSE);
  }
  UpdateBar();
  return top_;
}

// Scrolls as little as needed: an item above the window becomes the top row, one below it the
// bottom row, and a visible one moves nothing.
void CListBox::ShowItem(int index) {
  if (index < top_) SetTopIndex(index);
  else if (index >= top_ + VisibleItems()) SetTopIndex(index - VisibleItems() + 1);
}

void CListBox::UpdateBar() {
  if (!(GetStyle() & WS_VSCROLL)) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  // The range is inclusive and the page is taken off its end, so the thumb stops where SetTopIndex
  // does: 10 items with a page of 4 reach 9 - 4 + 1 = 6.
  si.nMax = std::max(0, GetCount() - 1);
  si.nPage = static_cast<UINT>(VisibleItems());
  si.nPos = top_;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

int CListBox::ItemFromPoint(POINT p) const {
  RECT r;
  GetClientRect(&r);
  if (!PtInRect(r, p)) return -1;
  int index = top_ + p.y / GetItemHeight();
  return index < GetCount() ? index : -1;
}

void CListBox::Choose(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return;
  // Compared before SetCurSel overwrites the old selection.
  bool changed = index != selected_;
  SetCurSel(index);
  if (notify && changed) vs::NotifyParentCommand(this, LBN_SELCHANGE);
}

void CListBox::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, kFace);
  dc.SelectFont(GetFont());
  dc.SetBkMode(TRANSPARENT);
  int h = GetItemHeight();
  // Stops at the window's lower edge and not after VisibleItems rows, so a row that is partly cut
  // off is drawn too. ItemFromPoint accepts clicks on it as well.
  for (int i = top_, y = 0; i < GetCount() && y < client.bottom; ++i, y += h) {
    RECT row{0, y, client.right, y + h};
    bool selected = i == selected_;
    if (selected) dc.FillSolidRect(row, kSelected);
    else if (track_hover_ && i == hot_) dc.FillSolidRect(row, kHot);
    dc.SetTextColor(selected ? kSelectedText : kText);
    RECT text{4, y, client.right - 2, y + h};
    dc.DrawText(items_[static_cast<std::size_t>(i)].text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

void CListBox::OnButtonDown(UINT, POINT point) {
  // A list without WS_TABSTOP leaves the keyboard focus where it is when clicked.
  if (GetStyle() & WS_TABSTOP) SetFocus();
  Choose(ItemFromPoint(point), true);
}

void CListBox::OnDoubleClick(UINT flags, POINT point) {
  // The second press arrives as a double click instead of a button-down, so it is handled as a
  // press first. The parent therefore hears of a changed selection before LBN_DBLCLK.
  OnButtonDown(flags, point);
  if (ItemFromPoint(point) >= 0) vs::NotifyParentCommand(this, LBN_DBLCLK);
}

void CListBox::OnMouseMove(UINT, POINT point) {
  if (!track_hover_) return;
  int hot = ItemFromPoint(point);
  if (hot != hot_) {
    hot_ = hot;
    Invalidate(FALSE);
  }
}

bool CListBox::OnKeyDown(UINT vk, UINT, UINT) {
  int page = VisibleItems(), last = GetCount() - 1;
  // With nothing selected this is -1, so Down and Up both lead to item 0. In an empty list the
  // result is -1 or 0, which Choose ignores, though the key still counts as handled.
  int at = selected_;
  if (vk == VK_UP) at = std::max(0, at - 1);
  else if (vk == VK_DOWN) at = std::min(last, at + 1);
  else if (vk == VK_PRIOR) at = std::max(0, at - page);
  else if (vk == VK_NEXT) at = std::min(last, at + page);
  else if (vk == VK_HOME) at = 0;
  else if (vk == VK_END) at = last;
  else return false;
  Choose(at, true);
  return true;
}

// One notch of 120 moves three rows, upwards for a positive delta. Multiplying first lets smaller
// steps count: a delta of 40 moves one row.
void CListBox::OnMouseWheel(UINT, short delta, POINT) { SetTopIndex(top_ - 3 * delta / 120); }

void CListBox::OnVScroll(UINT code, UINT, HWND) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL};
  ::GetScrollInfo(m_hWnd, SB_VERT, &si);
  int top = top_;
  // The new top row may go out of range here, as SetTopIndex clamps it.
  if (code == SB_LINEUP) --top;
  else if (code == SB_LINEDOWN) ++top;
  else if (code == SB_PAGEUP) top -= VisibleItems();
  else if (code == SB_PAGEDOWN) top += VisibleItems();
  else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) top = si.nTrackPos;
  SetTopIndex(top);
}

LRESULT CListBox::OnGetText(WPARAM index, LPARAM out) {
  // `out` points to a std::string that receives the text, not to a character buffer; the result is
  // its length in bytes.
  if (static_cast<int>(index) >= GetCount() || !out) return LB_ERR;
  *reinterpret_cast<std::string*>(out) = GetText(static_cast<int>(index));
  return static_cast<LRESULT>(GetText(static_cast<int>(index)).size());
}

LRESULT CListBox::OnGetData(WPARAM index, LPARAM) {
  return static_cast<int>(index) < GetCount() ? items_[index].data : LB_ERR;
}

LRESULT CListBox::OnSetData(WPARAM index, LPARAM data) {
  if (static_cast<int>(index) >= GetCount()) return LB_ERR;
  items_[index].data = data;
  return 0;
}
