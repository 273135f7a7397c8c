// The spin list: one row of five pictures between two skinned arrow
// buttons, LeftBTN and RightBTN, which move the page and the selection by
// one item. Used for the caption, title and shape styles and for the main
// window's strip of dropped clips. It drags, drops, shows its tool tip and
// reports the focus like the item list (list_edit.h); its notices go to
// its parent of the moment, and a change of selection is reported with
// WM_LISTSPIN_SELCHANGE. Keys act on release: Enter activates, Shift with
// Left or Right moves the selection; Up and Down pass on.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/list_wnd_base.h"
#include "ui/toolkit/skin_face.h"

class CListSpin : public CListWndBase {
 public:
  static constexpr UINT kLeftId = 10000, kRightId = 10001;
  // The item area's entry in a layout section (it names no window).
  static constexpr UINT kItemAreaId = 10002;
  static constexpr int kPerPage = 5;
  static constexpr SIZE kSlot{85, 63};

  // A child of class "CListSpin" with the given style; the buttons are made
  // with the window.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Dresses the list from its section ("//IDD_...") of the skin-control
  // file: the arrow buttons' pictures and places (EXT_CONTROL_IMAGE kLeftId
  // and kRightId) and the item area with the empty slots' frame
  // (EXT_DRAW_POSITION kItemAreaId). False, with one log line for each part
  // the section lacks, when a part stays undressed.
  bool LoadLayout(std::string_view section);
  // Five kSlot slots in the rectangle, with equal gaps before, between
  // and after them; picture 0 of the frame list fills slots without an item.
  void SetItemArea(const std::string& frame_list, int left, int top, int right, int bottom);
  // Gives the left (left != 0) or right button its image list, place and
  // shape. 0, with the button unchanged, when the path is empty, the button
  // or the list has no window, or the images cannot be read.
  int SetSpinButtonImage(const std::string& path, int x, int y, int left);
  // As the item list: the item owns the clip from now on, also when this
  // refuses (no window or a null picture) and answers 0.
  BOOL AddItem(CClipBase* data, const std::string& text, const vs::Bitmap& picture, BOOL select);
  BOOL DeleteSelectedItem();
  BOOL DeleteAllItems();
  // LeftBTN is enabled while the page can go back, RightBTN while items
  // follow the page.
  void UpdateSpinButtons();
  // Selects an existing item (or nothing with -1) without a notice and
  // repaints; false, the selection kept, for an item that does not exist.
  bool SetSelection(int index);

  int HitTest(int x, int y) const;
  RECT SlotRect(int slot) const;
  int GetCount() const { return items_.Count(); }
  int GetSelected() const { return selected_; }
  int PageStart() const { return page_start_; }
  int Gap() const { return gap_; }
  CListItem* GetItem(int index) const { return items_.At(index); }
  CKubSkinBtn& LeftButton() { return left_; }
  CKubSkinBtn& RightButton() { return right_; }

  // Configuration the owner sets after Create (see list_wnd_base.h).
  BOOL m_border = FALSE;
  COLORREF m_borderColour = 0x0000FF;
  int m_borderThickness = 1;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListSpin>& Map();

 protected:
  HWND NoticeTarget() const override { return ::GetParent(m_hWnd); }
  CListItem* SelectedItem() const override { return GetItem(selected_); }
  SIZE ItemSize() const override { return SIZE{item_width_, item_height_}; }
  int ItemKeyAt(POINT point, std::string* text) const override;
  bool TakesUpAndDown() const override { return false; }
  void MoveSelection(UINT key) override;

 private:
  int OnCreateSpin();
  void OnPaint(CDC& dc);
  void DrawList(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnSpinLeft();
  void OnSpinRight();
  // After a spin button: buttons, repaint, the notice, the focus back.
  void AfterSpin(bool changed);
  void RepaintItems();

  ListItems items_;
  SkinFace frames_{{0}};
  int item_width_ = 1, item_height_ = 1;
  RECT client_{}, item_area_{};
  int gap_ = 0;
  int page_start_ = 0;
  int selected_ = -1;
  CKubSkinBtn left_, right_;
};
