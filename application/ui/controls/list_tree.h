// The two-level list: a grid whose rows are groups. The first cell of a row
// shows the group's own item (a movie or music file), the cells to its
// right the group's children (the parts cut from it). It scrolls by whole
// rows and by whole columns and otherwise behaves like the item list
// (list_edit.h): the same item record, drag and drop, tool tip and focus
// notices; its record also names the group's clip. It reports no
// selection: its owners read it with GetSelectedChildData.
#pragma once
#include <memory>
#include <vector>

#include "ui/controls/list_wnd_base.h"
#include "ui/toolkit/skin_face.h"
#include "win/scroll_info.h"

// One group: entry 0 is the group's own item, whose clip identifies it;
// the children follow in the order added. Deleting it deletes every entry.
class CListSubItem {
 public:
  virtual ~CListSubItem() = default;
  int AddEntry(CClipBase* data, const vs::Bitmap& picture, const std::string& text, BOOL owns_picture);
  CListItem* GetEntry(int index) const { return entries_.At(index); }
  int GetCount() const { return entries_.Count(); }
  void RemoveEntry(int index) { entries_.Erase(index); }

 private:
  ListItems entries_;
};

class CListTree : public CListWndBase {
 public:
  static constexpr COLORREF kOverlayKey = 0xFF00FF;

  // A visible child of class "CListTree" with both scroll bars; both areas
  // become (0, 0, width, height).
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // A 4 x 4 grid; the gaps share out what the items leave of the full area.
  void SetGridLayout();
  // A new group (row) with its own item, selected; the rows scroll to show
  // it. The list owns the clip from now on (without a window it is deleted
  // and 0 answered).
  BOOL AddGroup(CClipBase* data, const vs::Bitmap& picture, const std::string& text);
  // A child appended to the group whose own item carries group_data,
  // selected; the columns scroll to show it. The list owns the child's clip
  // from now on: a null picture, no window or no such group deletes it and
  // answers 0.
  BOOL AddChild(CClipBase* child_data, CClipBase* group_data, const vs::Bitmap& picture, const std::string& text);
  BOOL DeleteSelectedItem();
  BOOL DeleteAllItems();
  CListItem* GetSelectedChildData() const;
  // Selects an existing entry, or nothing with (-1, -1), and repaints; false
  // (the selection kept) for an entry that does not exist.
  bool SetSelection(int group, int entry);
  int GetMaxEntries() const;
  int GetMaxEntriesExcept(int group) const;

  // (group, entry) under a client point; false (and -1, -1) for none.
  bool HitTest(POINT point, int* group, int* entry) const;
  RECT GetEntryRect(int group, int entry) const;
  int GetGroupCount() const { return static_cast<int>(groups_.size()); }
  CListSubItem* GetGroup(int index) const;
  int SelectedGroup() const { return sel_group_; }
  int SelectedEntry() const { return sel_entry_; }
  int FirstColumn() const { return first_col_; }
  int FirstRow() const { return first_row_; }
  const SCROLLINFO& HorzScroll() const { return horz_; }
  const SCROLLINFO& VertScroll() const { return vert_; }
  int GapX() const { return gap_x_; }
  int GapY() const { return gap_y_; }

  // Configuration the owner sets after Create (see list_wnd_base.h).
  int m_itemWidth = 1, m_itemHeight = 1;
  RECT m_rcRow{};  // the row area: where the hit test looks for rows
  // Picture 0 behind the first column (while not scrolled sideways),
  // picture 1 behind the others.
  SkinFace m_cellPictures{{0, 1}};
  BOOL m_cellPicturesEnabled = FALSE;
  // Picture 0 over group items, picture 1 over children.
  SkinFace m_overlay{{0, 1}, kOverlayKey};
  BOOL m_overlayEnabled = FALSE;
  POINT m_overlayOffset{};

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListTree>& Map();

 protected:
  CListItem* SelectedItem() const override { return GetSelectedChildData(); }
  SIZE ItemSize() const override { return SIZE{m_itemWidth, m_itemHeight}; }
  int ItemKeyAt(POINT point, std::string* text) const override;
  CClipBase* SelectedGroupData() const override;
  bool ReportsSelection() const override { return false; }
  // The whole record: the entry's clip, its group's clip and its picture.
  void Activate() override;
  void MoveSelection(UINT key) override;

 private:
  void OnPaint(CDC& dc);
  void DrawList(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnHScroll(UINT code, UINT position, HWND bar);
  void OnVScroll(UINT code, UINT position, HWND bar);
  void OnMouseWheel(UINT flags, short delta, POINT point);
  // One bar's step: moves `first` with the bar's position.
  void Scroll(SCROLLINFO* bar, int* first, UINT code, UINT position);
  void WriteBars();
  bool Select(int group, int entry);
  void RepaintNow();

  std::vector<std::unique_ptr<CListSubItem>> groups_;
  RECT full_{};
  int rows_ = 1, columns_ = 1;
  int gap_x_ = 0, gap_y_ = 0;
  int first_col_ = 0, first_row_ = 0;
  int sel_group_ = -1, sel_entry_ = -1;
  SCROLLINFO horz_{}, vert_{};
};
