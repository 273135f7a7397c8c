// The item list: an owner-drawn grid of equally sized pictures (photo
// thumbnails, effect previews) with one selected item, a vertical scroll bar
// counted in whole rows, keys and the wheel moving the selection, a tool tip
// with the item's text, and items dragged out onto other windows. Each item
// owns its clip: removing the item, all items or the list deletes it.
//
// Keys act on their release: Enter activates the selection, Shift with an
// arrow moves it; every key press is swallowed. The wheel moves the
// selection on every third message only (one count for all item lists).
#pragma once

#include <string>

#include "ui/controls/list_wnd_base.h"
#include "ui/toolkit/skin_face.h"
#include "win/scroll_info.h"

class CListEdit : public CListWndBase {
 public:
  static constexpr COLORREF kOverlayKey = 0xFF00FF;

  // A visible child of class "CListEdit" with a vertical scroll bar; both
  // areas become (0, 0, width, height). FALSE when the window cannot be made.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // The grid's rows and columns; the gaps share out what the items leave of
  // the full area. Call after setting the item size.
  void SetGridLayout(int rows, int columns);
  // Appends an item holding the clip (the item owns it from now on, also
  // when this refuses: a null picture or no window deletes it and answers 0).
  // select 1 selects it and scrolls to it.
  BOOL AddItem(CClipBase* data, const std::string& text, const vs::Bitmap& picture, BOOL select);
  BOOL DeleteSelectedItem();
  BOOL DeleteAllItems();
  // After filling with unselected items: selects the first, sets the scroll
  // range to the rows that do not fit and shows the top.
  void UpdateScrollRange();

  int HitTest(int x, int y) const;
  RECT GetItemRect(int index) const;
  int GetCount() const { return items_.Count(); }
  int GetSelected() const { return selected_; }
  // Selects an existing item, or nothing with -1, and repaints; false (the
  // selection kept) for an item that does not exist.
  bool SetSelection(int index);
  CListItem* GetItem(int index) const { return items_.At(index); }
  int ScrollOffset() const { return scroll_offset_; }
  int GapX() const { return gap_x_; }
  int GapY() const { return gap_y_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Configuration the owner sets after Create (see list_wnd_base.h).
  int m_itemWidth = 1, m_itemHeight = 1;
  RECT m_rcArea{};  // the narrowed area: the gaps while the items overflow
  SkinFace m_emptyCells{{0}};
  int m_emptyIndex = 0;
  BOOL m_emptyEnabled = FALSE;
  SkinFace m_overlay{{0}, kOverlayKey};
  BOOL m_overlayEnabled = FALSE;
  POINT m_overlayOffset{};

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListEdit>& Map();

 private:
  void OnPaint(CDC& dc);
  void DrawList(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnVScroll(UINT code, UINT position, HWND bar);
  void OnMouseWheel(UINT flags, short delta, POINT point);

  void RecalcSpacing();
  void ComputeGaps(const RECT& area);
  int GetSelectionRow() const;
  void UpdateScrollAfterChange(int mode);
  void MoveSelection(UINT key) override;
  CListItem* SelectedItem() const override { return GetItem(selected_); }
  SIZE ItemSize() const override { return SIZE{m_itemWidth, m_itemHeight}; }
  int ItemKeyAt(POINT point, std::string* text) const override;
  // One row up (-1) or down (+1): the offset and the bar's position; false
  // when nothing moved.
  bool ScrollOneRow(int direction);
  SCROLLINFO ReadBar() const;
  void WriteBar(SCROLLINFO info);
  bool ValidSelection() const { return selected_ >= 0 && selected_ < GetCount(); }
  int RowPitch() const { return m_itemHeight + gap_y_; }
  void RepaintNow();

  ListItems items_;
  RECT full_{};
  int rows_ = 1, columns_ = 1;
  int gap_x_ = 0, gap_y_ = 0;
  int scroll_offset_ = 0;
  int selected_ = -1;
};
