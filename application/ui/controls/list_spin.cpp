/*
 * Shows five consecutive items, starting at page_start_, and keeps one of all the items selected.
 * Creating the window makes the two arrow buttons; the layout then places them and the item area,
 * from which SlotRect derives the slots for both drawing and hit testing. Clicks, keys and the
 * arrow buttons change selected_ and page_start_, repaint the item area and post notices to the
 * parent. Code that changes the page or the item count must call UpdateSpinButtons afterwards,
 * because the arrows' enabled state is computed from these two.
 */
#include "ui/controls/list_spin.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/skin_layout.h"

const vs::MessageMap<CListSpin>& CListSpin::Map() {
  static const vs::MessageMap<CListSpin> map{{
      vs::OnSignal<&CListSpin::OnCreateSpin>(WM_CREATE),
      vs::OnPaint<&CListSpin::OnPaint>(),
      vs::OnMouse<&CListSpin::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CListSpin::OnRButtonDown>(WM_RBUTTONDOWN),
      vs::OnCommand<&CListSpin::OnSpinLeft>(kLeftId),
      vs::OnCommand<&CListSpin::OnSpinRight>(kRightId),
  }, &CListWndBase::Map()};
  return map;
}

BOOL CListSpin::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateList("CListSpin", style, rect, parent, id);
}

// Answering -1 to WM_CREATE makes Windows destroy the new window, so a list without both arrows
// never comes up.
int CListSpin::OnCreateSpin() {
  OnCreate();
  GetClientRect(&client_);
  item_area_ = client_;
  const RECT& c = client_;
  if (!left_.Create("LeftBTN", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                    RECT{c.left + 20, c.top + 20, c.left + 40, c.bottom - 20}, this, kLeftId) ||
      !right_.Create("RightBTN", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                     RECT{c.right - 40, c.top + 20, c.right - 20, c.bottom - 20}, this, kRightId))
    return -1;
  return 0;
}

bool CListSpin::LoadLayout(std::string_view section) {
  const AppContext& context = ContextOf(this);
  bool buttons[2] = {false, false}, items = false;
  ForEachSkinControlEntry(
      context, section, "the spin list keeps its bare buttons", [&](std::string_view type, const SkinAttrs& a) {
        const int id = a.Int("Cid");
        const POINT at = a.Pair("CtrlPoint");
        // The index is the comparison itself: buttons[1] records the left arrow, buttons[0] the
        // right one.
        if (type == "EXT_CONTROL_IMAGE" && (id == kLeftId || id == kRightId))
          buttons[id == kLeftId] = SetSpinButtonImage(a.Path("BasePath"), at.x, at.y, id == kLeftId);
        if (type != "EXT_DRAW_POSITION" || id != kItemAreaId) return;
        const POINT size = a.Pair("CtrlSize");
        SetItemArea(a.Path("BasePath"), at.x, at.y, at.x + size.x, at.y + size.y);
        items = frames_.Loaded();
      });
  // The section is a string_view and need not end in a zero, so its length goes to the log with
  // it.
  for (auto [done, part] : {std::pair{buttons[1], "left arrow button"}, std::pair{buttons[0], "right arrow button"},
                            std::pair{items, "item area"}})
    if (!done)
      vs::LogWarning("skin", "skin-control file %s: %.*s gives the spin list no %s", context.SkinControlPath().c_str(),
                     static_cast<int>(section.size()), section.data(), part);
  return buttons[0] && buttons[1] && items;
}

void CListSpin::SetItemArea(const std::string& frame_list, int left, int top, int right, int bottom) {
  item_area_ = RECT{left, top, right, bottom};
  item_width_ = kSlot.cx;
  item_height_ = kSlot.cy;
  // Five slots leave six gaps: an area 485 wide gives (485 - 5 * 85) / 6 = 10. A remainder of the
  // division stays at the right edge.
  gap_ = (right - left - kPerPage * kSlot.cx) / (kPerPage + 1);
  frames_.Load(frame_list);
}

int CListSpin::SetSpinButtonImage(const std::string& path, int x, int y, int left) {
  CKubSkinBtn& button = left ? left_ : right_;
  if (path.empty() || !IsWindow(m_hWnd) || !IsWindow(button.m_hWnd)) return 0;
  // The image comes first, so that a failed load leaves the button's place and shape alone.
  if (!button.SetImage(path)) return 0;
  button.MoveTo(x, y);
  button.SetRegionColor(0xFF00FF);
  return 1;
}

BOOL CListSpin::AddItem(CClipBase* data, const std::string& text, const vs::Bitmap& picture, BOOL select) {
  auto item = NewItem(data, text, picture);
  if (!item) return FALSE;
  items_.Append(std::move(item));
  if (select == 1) {
    selected_ = GetCount() - 1;
    // Puts the new item into the last slot: with 8 items the page starts at 3 and shows 3 to 7.
    if (GetCount() > kPerPage) page_start_ = GetCount() - kPerPage;
    RepaintItems();
  }
  UpdateSpinButtons();
  return TRUE;
}

BOOL CListSpin::DeleteSelectedItem() {
  if (!SelectedItem()) return FALSE;
  items_.Erase(selected_);
  selected_ = -1;
  // The count is already the reduced one. page_start_ must not pass the count less five, so going
  // from 6 items to 5 takes it from 1 to 0; with fewer left it was 0 already.
  if (GetCount() >= kPerPage) page_start_ = std::max(page_start_ - 1, 0);
  UpdateSpinButtons();
  RepaintItems();
  return TRUE;
}

BOOL CListSpin::DeleteAllItems() {
  if (items_.Empty()) return FALSE;
  items_.Clear();
  selected_ = -1;
  page_start_ = 0;
  UpdateSpinButtons();
  RepaintItems();
  return TRUE;
}

void CListSpin::UpdateSpinButtons() {
  if (IsWindow(left_.m_hWnd)) left_.EnableWindow(page_start_ > 0);
  // With 7 items and the page at 1, 1 + 5 < 7 keeps the right arrow enabled; at 2 it goes off.
  if (IsWindow(right_.m_hWnd)) right_.EnableWindow(page_start_ + kPerPage < GetCount());
}

bool CListSpin::SetSelection(int index) {
  if (index != -1 && !GetItem(index)) return false;
  // The page does not follow, so an item selected outside it shows no frame until the page reaches
  // it.
  selected_ = index;
  RepaintItems();
  return true;
}

RECT CListSpin::SlotRect(int slot) const {
  return MakeRect(item_area_.left + gap_ + slot * (item_width_ + gap_), item_area_.top, item_width_, item_height_);
}

// Gaps and empty slots both miss, so callers may use a hit as the index of an existing item.
int CListSpin::HitTest(int x, int y) const {
  for (int s = 0; s < kPerPage; ++s)
    if (GetItem(page_start_ + s) && PtInRect(SlotRect(s), POINT{x, y})) return page_start_ + s;
  return -1;
}

int CListSpin::ItemKeyAt(POINT point, std::string* text) const {
  int hit = HitTest(point.x, point.y);
  if (hit >= 0) *text = GetItem(hit)->m_text;
  return hit;
}

void CListSpin::RepaintItems() { InvalidateRect(&item_area_, FALSE); }

void CListSpin::OnPaint(CDC& dc) { DrawList(dc); }

void CListSpin::DrawList(CDC& target) {
  CMemDC dc(&target, client_);
  dc.FillSolidRect(client_, m_background);
  for (int s = 0; s < kPerPage; ++s) {
    int i = page_start_ + s;
    RECT cell = SlotRect(s);
    if (const CListItem* item = GetItem(i)) {
      vs::DC picture(item->m_picture);
      dc.BitBlt(cell.left, cell.top, item_width_, item_height_, picture, 0, 0);
    } else if (frames_.ImageCount() > 0 && !frames_.Image(0).IsNull()) {
      const vs::Bitmap& frame = frames_.Image(0);
      vs::DC source(frame);
      dc.StretchBlt(cell.left, cell.top, item_width_, item_height_, source, 0, 0, frame.Width(), frame.Height());
    }
    // Without a selection selected_ is -1, which matches no slot because the page never starts
    // below 0.
    if (i == selected_) DrawSelectionFrame(dc, cell);
  }
  if (m_border) {
    RECT edge = client_;
    for (int i = 0; i < m_borderThickness; ++i) {
      dc.Draw3dRect(edge, m_borderColour, m_borderColour);
      edge = RECT{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
    }
  }
  dc.Flush();
}

void CListSpin::OnLButtonDown(UINT, POINT point) {
  TakeFocus();
  int hit = HitTest(point.x, point.y);
  if (hit < 0) return;
  // Done before the test for an unchanged selection, so that pressing the selected item takes the
  // capture too.
  pressed_ = true;
  SetCapture();
  if (hit == selected_) return;
  selected_ = hit;
  RepaintItems();
  UpdateWindow();
  PostNotice(WM_LISTSPIN_SELCHANGE, static_cast<WPARAM>(selected_));
}

void CListSpin::OnRButtonDown(UINT, POINT point) {
  TakeFocus();
  int hit = HitTest(point.x, point.y);
  if (hit < 0) return;
  if (hit != selected_) {
    selected_ = hit;
    RepaintItems();
  }
  // The menu notice is the only one here; a selection changed by the right button posts no
  // WM_LISTSPIN_SELCHANGE.
  PostItemNotice(WM_LIST_ITEM_MENU, *GetItem(hit), nullptr, NoticeTarget());
}

void CListSpin::MoveSelection(UINT key) {
  if (items_.Empty()) return;
  bool changed = false;
  if (!SelectedItem()) {
    // With nothing selected, the key only selects the first item, without a notice and without
    // moving the page.
    selected_ = 0;
    changed = true;
  } else if (key == VK_LEFT && selected_ > 0) {
    --selected_;
    if (selected_ < page_start_) page_start_ = std::max(page_start_ - 1, 0);
    PostNotice(WM_LISTSPIN_SELCHANGE, static_cast<WPARAM>(selected_));
    changed = true;
  } else if (key == VK_RIGHT && selected_ + 1 < GetCount()) {
    ++selected_;
    // Going from item 4 to 5 with the page at 0 makes the distance 5, so the page moves to 1.
    if (selected_ - page_start_ >= kPerPage) ++page_start_;
    PostNotice(WM_LISTSPIN_SELCHANGE, static_cast<WPARAM>(selected_));
    changed = true;
  }
  UpdateSpinButtons();
  if (changed) RepaintItems();
}

// Selection and page step back separately, each stopping at 0. While both can move, the selected
// item keeps its slot; with the page at 0 and item 3 selected, only the selection moves, to 2.
void CListSpin::OnSpinLeft() {
  bool changed = false;
  if (SelectedItem() && selected_ > 0) --selected_, changed = true;
  if (page_start_ > 0) --page_start_, changed = true;
  AfterSpin(changed);
}

void CListSpin::OnSpinRight() {
  bool changed = false;
  if (SelectedItem() && selected_ < GetCount() - 1) ++selected_, changed = true;
  // The same condition that enables the right arrow: with 7 items the page stops at 2.
  if (page_start_ + kPerPage + 1 <= GetCount()) ++page_start_, changed = true;
  AfterSpin(changed);
}

void CListSpin::AfterSpin(bool changed) {
  UpdateSpinButtons();
  if (changed) {
    RepaintItems();
    if (SelectedItem()) PostNotice(WM_LISTSPIN_SELCHANGE, static_cast<WPARAM>(selected_));
  }
  // Clicking an arrow gives it the focus; the list takes it back so that its keys keep working.
  SetFocus();
}
