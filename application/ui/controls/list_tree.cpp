/*
 * Shows groups of unequal length as the rows of a grid: entry 0 of a row is the group itself, the
 * entries after it are its children. All rows share the offsets first_row_ and first_col_, and
 * GetEntryRect turns a group and entry index into a place on screen for drawing and hit testing
 * alike. The selection is such a pair of indices, both -1 when there is none. horz_ and vert_
 * repeat the offsets for the scroll bars, so code that moves an offset changes its record too and
 * then calls WriteBars. The item size must be set before SetGridLayout, which computes the gaps
 * from it.
 */
#include "ui/controls/list_tree.h"

#include <algorithm>

#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/scroll_position.h"

namespace {
// One count for every two-level list: the wheel acts on every third message.
unsigned g_tree_wheel_count = 0;
constexpr int kGrid = 4;
}  // namespace

// The order of the calls decides the columns, so the group's own clip has to be added first.
int CListSubItem::AddEntry(CClipBase* data, const vs::Bitmap& picture, const std::string& text, BOOL owns_picture) {
  entries_.Append(ListItems::Make(data, text, picture, owns_picture));
  return 1;
}

const vs::MessageMap<CListTree>& CListTree::Map() {
  static const vs::MessageMap<CListTree> map{{
      vs::OnPaint<&CListTree::OnPaint>(),
      vs::OnMouse<&CListTree::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CListTree::OnRButtonDown>(WM_RBUTTONDOWN),
      vs::OnScroll<&CListTree::OnHScroll>(WM_HSCROLL),
      vs::OnScroll<&CListTree::OnVScroll>(WM_VSCROLL),
      vs::OnMouseWheel<&CListTree::OnMouseWheel>(),
  }, &CListWndBase::Map()};
  return map;
}

BOOL CListTree::Create(const RECT& rect, CWnd* parent, UINT id) {
  full_ = m_rcRow = RECT{0, 0, RectWidth(rect), RectHeight(rect)};
  return CreateList("CListTree", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, parent, id);
}

void CListTree::SetGridLayout() {
  rows_ = columns_ = kGrid;
  // Four items leave five gaps: a width of 500 with items of 100 gives (500 - 400) / 5 = 20.
  gap_x_ = (RectWidth(full_) - kGrid * m_itemWidth) / (kGrid + 1);
  gap_y_ = (RectHeight(full_) - kGrid * m_itemHeight) / (kGrid + 1);
}

CListSubItem* CListTree::GetGroup(int index) const {
  // Null for an index out of range, so callers can pass sel_group_ while it is -1.
  return index >= 0 && index < GetGroupCount() ? groups_[static_cast<std::size_t>(index)].get() : nullptr;
}

CListItem* CListTree::GetSelectedChildData() const {
  CListSubItem* group = GetGroup(sel_group_);
  return group ? group->GetEntry(sel_entry_) : nullptr;
}

CClipBase* CListTree::SelectedGroupData() const {
  CListSubItem* group = GetGroup(sel_group_);
  return group && group->GetEntry(0) ? group->GetEntry(0)->m_data : nullptr;
}

// Entry 0 counts as well, and no groups give 0. Passing -1 leaves out nothing, since no group has
// that index.
int CListTree::GetMaxEntriesExcept(int except) const {
  int most = 0;
  for (int g = 0; g < GetGroupCount(); ++g)
    if (g != except) most = std::max(most, groups_[static_cast<std::size_t>(g)]->GetCount());
  return most;
}

int CListTree::GetMaxEntries() const { return GetMaxEntriesExcept(-1); }

void CListTree::WriteBars() {
  for (auto [bar, info] : {std::pair{SB_HORZ, &horz_}, std::pair{SB_VERT, &vert_}}) {
    SCROLLINFO out = *info;
    // The mask is set on a copy; range, page and position go to the bar in one call.
    out.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(m_hWnd, bar, &out, TRUE);
  }
}

BOOL CListTree::AddGroup(CClipBase* data, const vs::Bitmap& picture, const std::string& text) {
  if (!IsWindow(m_hWnd)) {
    // The list takes over the clip with the call, so a refusal must delete it.
    delete data;
    return FALSE;
  }
  auto group = std::make_unique<CListSubItem>();
  group->AddEntry(data, picture, text, m_ownsPictures);
  groups_.push_back(std::move(group));
  sel_group_ = GetGroupCount() - 1;
  sel_entry_ = 0;
  if (GetGroupCount() > rows_) {
    // nMax holds the largest first row, not the number of groups: 6 groups in 4 rows give 2, which
    // puts the new group in the last row. With nPage at 1 Windows lets the position go all the way
    // to nMax.
    first_row_ = vert_.nMax = vert_.nPos = GetGroupCount() - rows_;
    vert_.nPage = 1;
  }
  // The new group has only entry 0, which would lie left of the view at any other column offset.
  horz_.nPos = first_col_ = 0;
  WriteBars();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CListTree::AddChild(CClipBase* child_data, CClipBase* group_data, const vs::Bitmap& picture,
                         const std::string& text) {
  // The group is found by the address of its own clip. If several match, the first one gets the
  // child; g equal to the count means that none did.
  int g = 0;
  while (g < GetGroupCount() && (!groups_[static_cast<std::size_t>(g)]->GetEntry(0) ||
                                 groups_[static_cast<std::size_t>(g)]->GetEntry(0)->m_data != group_data))
    ++g;
  if (picture.IsNull() || !IsWindow(m_hWnd) || g == GetGroupCount()) {
    delete child_data;
    return FALSE;
  }
  CListSubItem& group = *groups_[static_cast<std::size_t>(g)];
  group.AddEntry(child_data, picture, text, m_ownsPictures);
  sel_group_ = g;
  sel_entry_ = group.GetCount() - 1;
  if (group.GetCount() > columns_) {
    first_col_ = horz_.nPos = group.GetCount() - columns_;
    // The range only grows here, because another group may be longer. A group of 6 entries in 4
    // columns needs 2, and its new entry 5 then stands in the last column.
    horz_.nMax = std::max(horz_.nMax, first_col_);
    horz_.nPage = 1;
  }
  WriteBars();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CListTree::DeleteSelectedItem() {
  if (!GetSelectedChildData()) return FALSE;
  // Entry 0 stands for the group, so deleting it removes the whole row with all its children.
  if (sel_entry_ == 0) {
    // The count still includes the doomed group: with 5 groups in 4 rows, offset and range go from
    // 1 to 0.
    if (GetGroupCount() > rows_) {
      first_row_ = std::max(first_row_ - 1, 0);
      vert_.nMax = std::max(vert_.nMax - 1, 0);
      vert_.nPos = std::max(vert_.nPos - 1, 0);
      vert_.nPage = 1;
    }
    groups_.erase(groups_.begin() + sel_group_);
  } else {
    CListSubItem& group = *groups_[static_cast<std::size_t>(sel_group_)];
    int entries = group.GetCount();  // before the removal
    group.RemoveEntry(sel_entry_);
    if (entries >= columns_) {
      first_col_ = std::max(first_col_ - 1, 0);
      horz_.nPos = std::max(horz_.nPos - 1, 0);
      horz_.nPage = 1;
      // The range shrinks only when no other group is as long as this one was. With 6 entries
      // before the removal, nMax 2 and the others at most 5 long, nMax becomes 1, just what 5
      // entries need in 4 columns.
      if (horz_.nMax <= entries - columns_ && GetMaxEntriesExcept(sel_group_) < entries)
        horz_.nMax = std::max(horz_.nMax - 1, 0);
    }
  }
  // Cleared only now, because the removal above still needed both indices.
  sel_group_ = sel_entry_ = -1;
  WriteBars();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CListTree::DeleteAllItems() {
  groups_.clear();
  sel_group_ = sel_entry_ = -1;
  first_col_ = first_row_ = 0;
  horz_ = vert_ = SCROLLINFO{};
  WriteBars();
  Invalidate(FALSE);
  return TRUE;
}

// Entries scrolled out get coordinates outside the view: with gap 20, width 100 and first_col_ 1,
// entry 3 starts at 20 + 2 * 120 = 260 and entry 0 at -100.
RECT CListTree::GetEntryRect(int group, int entry) const {
  return MakeRect(gap_x_ + (entry - first_col_) * (m_itemWidth + gap_x_),
                  gap_y_ + (group - first_row_) * (m_itemHeight + gap_y_), m_itemWidth, m_itemHeight);
}

bool CListTree::HitTest(POINT point, int* group, int* entry) const {
  *group = *entry = -1;
  for (int g = 0; g < GetGroupCount(); ++g) {
    int top = GetEntryRect(g, 0).top;
    // Finds the row first by a band across the full row area, so that only one group's entries are
    // searched.
    if (!PtInRect(RECT{m_rcRow.left, top, m_rcRow.right, top + m_itemHeight}, point)) continue;
    for (int e = 0; e < groups_[static_cast<std::size_t>(g)]->GetCount(); ++e)
      if (PtInRect(GetEntryRect(g, e), point)) {
        *group = g;
        *entry = e;
        return true;
      }
    // The point is in this row but on none of its entries, so the other rows are not tried.
    return false;
  }
  return false;
}

int CListTree::ItemKeyAt(POINT point, std::string* text) const {
  int g, e;
  if (!HitTest(point, &g, &e)) return -1;
  *text = groups_[static_cast<std::size_t>(g)]->GetEntry(e)->m_text;
  // Packs the pair into one number that differs for each item while entry indices stay below
  // 65536: group 2, entry 3 gives 131075.
  return (g << 16) | e;
}

void CListTree::OnPaint(CDC& dc) { DrawList(dc); }

void CListTree::DrawList(CDC& target) {
  CMemDC dc(&target, full_);
  dc.FillSolidRect(full_, m_background);
  if (m_cellPicturesEnabled) {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        // Picture 0 belongs under the groups' own entries, which fill the first column only while
        // the view is not scrolled sideways.
        int index = (c == 0 && first_col_ == 0) ? 0 : 1;
        if (index >= m_cellPictures.ImageCount() || m_cellPictures.Image(index).IsNull()) continue;
        const vs::Bitmap& picture = m_cellPictures.Image(index);
        vs::DC source(picture);
        dc.BitBlt(gap_x_ + c * (m_itemWidth + gap_x_), gap_y_ + r * (m_itemHeight + gap_y_), picture.Width(),
                  picture.Height(), source, 0, 0);
      }
  }
  for (int g = 0; g < GetGroupCount(); ++g) {
    const CListSubItem& group = *groups_[static_cast<std::size_t>(g)];
    for (int e = 0; e < group.GetCount(); ++e) {
      RECT cell = GetEntryRect(g, e);
      if (cell.right <= full_.left || cell.left >= full_.right || cell.bottom <= full_.top || cell.top >= full_.bottom)
        continue;  // all of it clipped
      vs::DC picture(group.GetEntry(e)->m_picture);
      dc.BitBlt(cell.left, cell.top, m_itemWidth, m_itemHeight, picture, 0, 0);
      // Overlay picture 0 marks a group's own entry and picture 1 its children. The selection
      // frame is drawn afterwards and so lies on top.
      int look = e == 0 ? 0 : 1;
      if (m_overlayEnabled && m_overlay.ImageCount() > look && !m_overlay.Image(look).IsNull())
        m_overlay.DrawTransparent(dc, look, cell.left + m_overlayOffset.x, cell.top + m_overlayOffset.y);
      if (g == sel_group_ && e == sel_entry_) DrawSelectionFrame(dc, cell);
    }
  }
  dc.Flush();
}

void CListTree::RepaintNow() {
  Invalidate(FALSE);
  UpdateWindow();
}

// Neither checks the indices nor repaints: callers pass a pair already known to exist, or -1
// twice, and repaint when the answer is true.
bool CListTree::Select(int group, int entry) {
  if (group == sel_group_ && entry == sel_entry_) return false;
  sel_group_ = group;
  sel_entry_ = entry;
  return true;
}

bool CListTree::SetSelection(int group, int entry) {
  const CListSubItem* g = GetGroup(group);
  if (!(group == -1 && entry == -1) && !(g && g->GetEntry(entry))) return false;
  if (Select(group, entry)) RepaintNow();
  return true;
}

void CListTree::OnLButtonDown(UINT, POINT point) {
  TakeFocus();
  int g, e;
  if (!HitTest(point, &g, &e)) return;
  bool changed = Select(g, e);
  pressed_ = true;
  SetCapture();
  if (changed) RepaintNow();
}

void CListTree::Activate() {
  if (CListItem* item = GetSelectedChildData()) PostItemNotice(WM_LIST_ITEM_ACTIVATED, *item, SelectedGroupData(), NoticeTarget());
}

void CListTree::OnRButtonDown(UINT, POINT point) {
  TakeFocus();
  int g, e;
  if (!HitTest(point, &g, &e)) {
    // A click beside the entries keeps the selection and posts a notice without an item.
    PostNotice(WM_LIST_EMPTY_MENU);
    return;
  }
  if (Select(g, e)) RepaintNow();
  // The hit has just been selected, so there is an item to refer to.
  PostItemNotice(WM_LIST_ITEM_MENU, *GetSelectedChildData(), SelectedGroupData(), NoticeTarget());
}

// The record and the offset must belong together: horz_ with first_col_, vert_ with first_row_.
void CListTree::Scroll(SCROLLINFO* bar, int* first, UINT code, UINT position) {
  StepScrollOffset(bar, first, 1, code, static_cast<int>(position));
  WriteBars();
  Invalidate(FALSE);
  SetFocus();
  Default();
}

void CListTree::OnHScroll(UINT code, UINT position, HWND) { Scroll(&horz_, &first_col_, code, position); }
void CListTree::OnVScroll(UINT code, UINT position, HWND) { Scroll(&vert_, &first_row_, code, position); }

void CListTree::OnMouseWheel(UINT, short delta, POINT) {
  // The count is tested before it goes up, so messages 0, 3, 6 and so on act and the two after
  // each are dropped.
  if (g_tree_wheel_count++ % 3 != 0) return;
  MoveSelection(delta > 0 ? VK_UP : VK_DOWN);
}

void CListTree::MoveSelection(UINT key) {
  if (!GetSelectedChildData()) return;
  auto entries = [&](int g) { return groups_[static_cast<std::size_t>(g)]->GetCount(); };
  switch (key) {
    case VK_LEFT:
      if (sel_entry_ > 0) --sel_entry_;
      // The view steps back along with the selection: entry 5 at offset 2 becomes entry 4 at
      // offset 1, in the same column on screen.
      if (first_col_ > 0) {
        first_col_ = std::max(first_col_ - 1, 0);
        horz_.nPos = std::max(horz_.nPos - 1, 0);
      }
      break;
    case VK_RIGHT:
      if (sel_entry_ + 1 < entries(sel_group_)) ++sel_entry_;
      if (sel_entry_ >= columns_) {
        // The limit keeps the group's last entry in the last column: moving to entry 4 of 5 in 4
        // columns takes the offset from 0 to 1, and no further.
        first_col_ = std::min(first_col_ + 1, entries(sel_group_) - columns_);
        horz_.nPos = std::min(horz_.nPos + 1, horz_.nMax);
      }
      break;
    case VK_UP:
      // The selection keeps its entry index, so it moves only if the neighbouring group is long
      // enough: from entry 3 it cannot go to a group of 2.
      if (sel_group_ > 0 && entries(sel_group_ - 1) > sel_entry_) --sel_group_;
      if (first_row_ > 0) {
        first_row_ = std::max(first_row_ - 1, 0);
        vert_.nPos = std::max(vert_.nPos - 1, 0);
      }
      break;
    case VK_DOWN:
      if (sel_group_ + 1 < GetGroupCount() && entries(sel_group_ + 1) > sel_entry_) ++sel_group_;
      if (sel_group_ >= rows_) {
        // Stops with the last group in the bottom row: 6 groups in 4 rows allow an offset of at
        // most 2.
        first_row_ = std::min(first_row_ + 1, GetGroupCount() - rows_);
        vert_.nPos = std::min(vert_.nPos + 1, vert_.nMax);
      }
      break;
    default:
      break;
  }
  WriteBars();
  Invalidate(FALSE);
}
