/*
 * Shows items as a grid of pictures with one selection and a vertical scroll bar. GetItemRect
 * derives an item's place from its index, the cell size, the gaps and the scroll offset, and
 * drawing, hit tests and the selection's row all rely on it. The offset counts pixels while the
 * bar counts rows, so code that scrolls must change both. Adding with selection and deleting
 * adjust the scrolling, then the gaps, and then repaint.
 */
#include "ui/controls/list_edit.h"

#include <algorithm>

#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/scroll_position.h"

namespace {
// One count for every item list of this kind: the wheel acts on every
// third message, whichever list receives it.
unsigned g_wheel_count = 0;
}  // namespace

const vs::MessageMap<CListEdit>& CListEdit::Map() {
  static const vs::MessageMap<CListEdit> map{{
      vs::OnPaint<&CListEdit::OnPaint>(),
      vs::OnMouse<&CListEdit::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CListEdit::OnRButtonDown>(WM_RBUTTONDOWN),
      vs::OnScroll<&CListEdit::OnVScroll>(WM_VSCROLL),
      vs::OnMouseWheel<&CListEdit::OnMouseWheel>(),
  }, &CListWndBase::Map()};
  return map;
}

BOOL CListEdit::Create(const RECT& rect, CWnd* parent, UINT id) {
  full_ = m_rcArea = RECT{0, 0, RectWidth(rect), RectHeight(rect)};
  return CreateList("CListEdit", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id);
}

void CListEdit::ComputeGaps(const RECT& area) {
  // One gap more than there are columns, as both edges get one: a width of 432 with 4 columns of
  // 100 leaves 32 / 5 = 6 per gap, and the 2 left over stay at the right.
  gap_x_ = (RectWidth(area) - m_itemWidth * columns_) / (columns_ + 1);
  gap_y_ = (RectHeight(area) - m_itemHeight * rows_) / (rows_ + 1);
}

void CListEdit::SetGridLayout(int rows, int columns) {
  // At least 1 each, because the column count divides in the index arithmetic.
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  ComputeGaps(full_);
}

// With 3 rows of 4 columns, the 13th item switches the gaps from the full window to `m_rcArea`.
void CListEdit::RecalcSpacing() { ComputeGaps(GetCount() > rows_ * columns_ ? m_rcArea : full_); }

BOOL CListEdit::AddItem(CClipBase* data, const std::string& text, const vs::Bitmap& picture, BOOL select) {
  auto item = NewItem(data, text, picture);
  if (!item) return FALSE;
  items_.Append(std::move(item));
  // Any value other than 1 appends without touching selection, scrolling or screen, so a caller
  // adding many items can finish with UpdateScrollRange.
  if (select == 1) {
    selected_ = GetCount() - 1;
    UpdateScrollAfterChange(0);
    RecalcSpacing();
    Invalidate(FALSE);
  }
  return TRUE;
}

BOOL CListEdit::DeleteSelectedItem() {
  if (!ValidSelection()) return FALSE;
  // Must come before the erase: it looks at the count that still includes the item to see whether
  // the last row is about to empty.
  UpdateScrollAfterChange(1);
  items_.Erase(selected_);
  selected_ = -1;
  RecalcSpacing();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CListEdit::DeleteAllItems() {
  if (items_.Empty()) return FALSE;
  items_.Clear();
  selected_ = -1;
  scroll_offset_ = 0;
  WriteBar(SCROLLINFO{});
  ComputeGaps(full_);
  Invalidate(FALSE);
  return TRUE;
}

void CListEdit::UpdateScrollRange() {
  if (items_.Empty()) return;
  selected_ = 0;
  scroll_offset_ = 0;
  SCROLLINFO bar = ReadBar();
  // Adds one to the maximum for each row below the visible ones: with 3 rows of 4 and 20 items,
  // items 12 and 16 begin such rows, so 2.
  for (int i = rows_ * columns_; i < GetCount(); ++i)
    if (i % columns_ == 0) ++bar.nMax;
  bar.nPos = bar.nMin;
  // A page of 1 lets the bar's position reach the maximum itself; Windows stops a larger page
  // short of it.
  bar.nPage = 1;
  WriteBar(bar);
  Invalidate(FALSE);
}

SCROLLINFO CListEdit::ReadBar() const {
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  // When the bar cannot be read, callers go on with zeros instead of undefined fields.
  if (!GetScrollInfo(m_hWnd, SB_VERT, &info)) info = SCROLLINFO{};
  return info;
}

void CListEdit::WriteBar(SCROLLINFO info) {
  info.cbSize = sizeof(SCROLLINFO);
  // Set anew because callers pass in structures from ReadBar, whose mask is SIF_ALL, or empty
  // ones.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CListEdit::UpdateScrollAfterChange(int mode) {
  int count = GetCount();
  if (count == 0) return;
  int last_row = (count - 1) / columns_;
  if (mode == 0) {
    // Mode 0 runs after an append. An item within the visible rows needs no scrolling; one further
    // down scrolls the list to its end.
    if (last_row < rows_) return;
    SCROLLINFO bar = ReadBar();
    // Only the first item of a row adds a row: in 4 columns the 13th item does, the 14th does not.
    if ((count - 1) % columns_ == 0) ++bar.nMax;
    scroll_offset_ = bar.nMax * RowPitch();
    bar.nPage = 1;
    bar.nPos = bar.nMax;
    WriteBar(bar);
  } else if ((count - 1) % columns_ == 0 && last_row >= rows_) {
    // The last row, below the visible ones, holds one item and empties.
    SCROLLINFO bar = ReadBar();
    scroll_offset_ = std::max(scroll_offset_ - RowPitch(), 0);
    bar.nMax = std::max(bar.nMax - 1, 0);
    bar.nPos = std::max(bar.nPos - 1, 0);
    bar.nPage = 1;
    WriteBar(bar);
  }
}

bool CListEdit::SetSelection(int index) {
  // -1 clears the selection; any other index must name an item.
  if (index != -1 && !GetItem(index)) return false;
  if (index != selected_) {
    selected_ = index;
    RepaintNow();
  }
  return true;
}

RECT CListEdit::GetItemRect(int index) const {
  // With 4 columns, index 6 is column 2 of row 1. Items scrolled off the top get a negative y.
  int c = index % columns_, r = index / columns_;
  return MakeRect(gap_x_ + c * (m_itemWidth + gap_x_), gap_y_ + r * (m_itemHeight + gap_y_) - scroll_offset_,
                  m_itemWidth, m_itemHeight);
}

int CListEdit::HitTest(int x, int y) const {
  for (int i = 0; i < GetCount(); ++i)
    if (PtInRect(GetItemRect(i), POINT{x, y})) return i;
  return -1;
}

int CListEdit::ItemKeyAt(POINT point, std::string* text) const {
  int hit = HitTest(point.x, point.y);
  // On a miss `*text` keeps what the caller had in it.
  if (hit >= 0) *text = GetItem(hit)->m_text;
  return hit;
}

// Gives the row on screen, not in the list: scrolled by one item height and gap, list row 3 is
// screen row 2. A selection outside the visible rows gives -1.
int CListEdit::GetSelectionRow() const {
  RECT cell = GetItemRect(selected_);
  for (int r = 0; r < rows_; ++r) {
    int top = gap_y_ + r * (m_itemHeight + gap_y_);
    if (cell.left >= full_.left && cell.left < full_.right && cell.top >= top && cell.top < top + m_itemHeight)
      return r;
  }
  return -1;
}

void CListEdit::OnPaint(CDC& dc) { DrawList(dc); }

void CListEdit::DrawList(CDC& target) {
  CMemDC dc(&target, full_);
  dc.FillSolidRect(full_, m_background);
  // The empty cells are placed without the scroll offset, so they stand still while the items move
  // over them.
  if (m_emptyEnabled && m_emptyIndex >= 0 && m_emptyIndex < m_emptyCells.ImageCount()) {
    const vs::Bitmap& frame = m_emptyCells.Image(m_emptyIndex);
    vs::DC source(frame);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        dc.BitBlt(gap_x_ + c * (m_itemWidth + gap_x_), gap_y_ + r * (m_itemHeight + gap_y_), frame.Width(),
                  frame.Height(), source, 0, 0);
  }
  bool overlay = m_overlayEnabled && m_overlay.ImageCount() > 0 && !m_overlay.Image(0).IsNull();
  for (int i = 0; i < GetCount(); ++i) {
    RECT cell = GetItemRect(i);
    if (cell.bottom <= full_.top || cell.top >= full_.bottom) continue;  // all of it clipped
    const CListItem& item = *items_.At(i);
    vs::DC picture(item.m_picture);
    dc.BitBlt(cell.left, cell.top, m_itemWidth, m_itemHeight, picture, 0, 0);
    if (overlay) m_overlay.DrawTransparent(dc, 0, cell.left + m_overlayOffset.x, cell.top + m_overlayOffset.y);
    if (i == selected_) DrawSelectionFrame(dc, cell);
  }
  dc.Flush();
}

void CListEdit::RepaintNow() {
  Invalidate(FALSE);
  // Paints at once instead of waiting for the message queue to run dry.
  UpdateWindow();
}

void CListEdit::OnLButtonDown(UINT, POINT point) {
  TakeFocus();
  int hit = HitTest(point.x, point.y);
  if (hit < 0) return;
  pressed_ = true;
  SetCapture();
  if (hit != selected_) {
    selected_ = hit;
    RepaintNow();
  }
}

void CListEdit::OnRButtonDown(UINT, POINT point) {
  TakeFocus();
  int hit = HitTest(point.x, point.y);
  // A click beside the items asks for a different menu and keeps the selection.
  if (hit < 0) {
    PostNotice(WM_LIST_EMPTY_MENU);
    return;
  }
  if (hit != selected_) {
    selected_ = hit;
    RepaintNow();
  }
  PostItemNotice(WM_LIST_ITEM_MENU, *GetItem(hit), nullptr, NoticeTarget());
}

void CListEdit::OnVScroll(UINT code, UINT position, HWND) {
  SCROLLINFO bar = ReadBar();
  StepScrollOffset(&bar, &scroll_offset_, RowPitch(), code, static_cast<int>(position));
  WriteBar(bar);
  Invalidate(FALSE);
  Default();
}

void CListEdit::OnMouseWheel(UINT, short delta, POINT) {
  if (g_wheel_count++ % 3 != 0) return;
  // Just the sign of delta is used, and the wheel moves the selection; the list scrolls when the
  // selection is at an edge.
  MoveSelection(delta > 0 ? VK_UP : VK_DOWN);
}

bool CListEdit::ScrollOneRow(int direction) {
  SCROLLINFO bar = ReadBar();
  int before = scroll_offset_;
  scroll_offset_ = std::max(scroll_offset_ + direction * RowPitch(), 0);
  bar.nPos = std::max(bar.nPos + direction, 0);
  WriteBar(bar);
  // Tells whether the view moved. Only the top is limited here; MoveSelection checks that a row
  // exists below before scrolling down.
  return scroll_offset_ != before;
}

void CListEdit::MoveSelection(UINT key) {
  int count = GetCount();
  if (count == 0) return;
  // Without a selection the first key just selects item 0, whatever its direction.
  if (!ValidSelection()) {
    selected_ = 0;
    Invalidate(FALSE);
    return;
  }
  int before = selected_;
  bool scrolled = false;
  switch (key) {
    case VK_LEFT:
      // Left and right stay within the row: in 4 columns, item 4 does not go back to 3.
      if (selected_ % columns_ > 0) --selected_;
      break;
    case VK_RIGHT:
      if (selected_ % columns_ < columns_ - 1 && selected_ < count - 1) ++selected_;
      break;
    case VK_UP:
      // Asked before `selected_` changes, as the screen row is that of the old selection.
      if (GetSelectionRow() == 0 && selected_ / columns_ > 0) scrolled = ScrollOneRow(-1);
      if (selected_ - columns_ >= 0) selected_ -= columns_;
      break;
    case VK_DOWN:
      if (GetSelectionRow() == rows_ - 1 && selected_ / columns_ < (count - 1) / columns_)
        scrolled = ScrollOneRow(+1);
      // The last row may be short: with 10 items in 4 columns, going down from 7 would reach 11,
      // so the selection stays.
      if (selected_ + columns_ <= count - 1) selected_ += columns_;
      break;
    default:
      break;
  }
  // Scrolling counts too, since the view can move while the selection stays.
  if (scrolled || selected_ != before) Invalidate(FALSE);
}
