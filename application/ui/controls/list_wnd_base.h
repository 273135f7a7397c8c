// What the three item lists (grid, spin and two-level) share: their colours
// and selection frame, the focus notices to the main window, the tool tip
// that shows the text of the item under the pointer, and the drag of an
// item out of the list onto another window of the program, which ends
// with WM_LIST_ITEM_DROPPED posted to the window under the pointer.
//
// The owner configures a list directly after creating it (the public
// members below), as every page does the same few steps.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ctl/image_list.h"
#include "ctl/tooltip.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_messages.h"
#include "win/message_map.h"

// The items of a list in their order, each owning its clip. An index outside
// the list reaches nothing.
class ListItems {
 public:
  // A new item holding the clip, the text and the picture.
  static std::unique_ptr<CListItem> Make(CClipBase* data, const std::string& text, const vs::Bitmap& picture,
                                         BOOL owns_picture);
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  CListItem* At(int index) const;
  void Append(std::unique_ptr<CListItem> item) { items_.push_back(std::move(item)); }
  void Erase(int index);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<CListItem>> items_;
};

class CListWndBase : public CWnd {
 public:
  ~CListWndBase() override;

  // Colours are 0x00BBGGRR.
  COLORREF m_background = 0x000000;
  COLORREF m_frameFocused = 0x045CFB;
  COLORREF m_frameUnfocused = 0x474748;
  int m_frameThickness = 2;
  // The owner creates the drag pictures with the item size and stores
  // whether that worked: without it the list drags nothing.
  CImageList m_dragImages;
  BOOL m_dragEnabled = FALSE;
  // Whether new items own their pictures (a list showing pictures that an
  // effect library keeps sets 0).
  BOOL m_ownsPictures = TRUE;
  // Gaining the focus and the pointer leaving a focused list are reported
  // to the main window.
  BOOL m_reportFocus = FALSE;

  // A tool tip over the whole list whose text follows the item under the
  // pointer; TRUE when it could be made.
  BOOL EnableToolTip();
  // Takes the keyboard focus when the pointer lies over the list (a page
  // being shown); true when it did.
  bool FocusIfUnderPointer();

  bool HasFocusFrame() const { return focused_; }
  bool Pressed() const { return pressed_; }
  bool Dragging() const { return dragging_; }
  const ListItemNotify& Notice() const { return notify_; }
  CToolTipCtrl* ToolTip() const { return tooltip_.get(); }

  // The tool tip follows the item under the pointer; keys as FilterKeys.
  BOOL PreTranslateMessage(MSG* msg) override;
  static const vs::MessageMap<CListWndBase>& Map();

 protected:
  // Registers the class (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS) and creates
  // the window with the class name as its title.
  BOOL CreateList(const std::string& class_name, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Where item notices go: the owner (the parent at creation), or for the
  // spin list the parent at the time of posting.
  virtual HWND NoticeTarget() const { return owner_; }
  void PostNotice(UINT message, WPARAM wparam = 0) const;
  // A new item holding the clip and the picture (owned as the list says);
  // null, with the clip deleted, for a null picture or a list without window.
  std::unique_ptr<CListItem> NewItem(CClipBase* data, const std::string& text, const vs::Bitmap& picture) const;
  // Fills the record and posts the notice with its address.
  void PostItemNotice(UINT message, const CListItem& item, CClipBase* group_data, HWND to);

  // The nested one-pixel frames of the selection, inside the cell.
  void DrawSelectionFrame(CDC& dc, RECT cell) const;

  // The size of every item's cell.
  virtual SIZE ItemSize() const = 0;
  // A number naming the item at a client point (-1: none) and its text.
  virtual int ItemKeyAt(POINT point, std::string* text) const = 0;
  // Whether Shift with Up and Down moves the selection (else they pass on).
  virtual bool TakesUpAndDown() const { return true; }
  // The button came up: ends the drag and releases the mouse.
  void EndPress();
  // The button came up after a press on an item: the drag ends, the owner
  // hears of the selection (lists that report it), then another window
  // under the pointer gets the drop.
  void FinishPress(POINT client);
  // The selected item (null without a valid selection) and its group's clip.
  virtual CListItem* SelectedItem() const = 0;
  virtual CClipBase* SelectedGroupData() const { return nullptr; }
  // Whether the list reports releases and Enter with WM_LIST_ITEM_SELECTED.
  virtual bool ReportsSelection() const { return true; }
  // A double click or Enter on the selection: WM_LIST_ITEM_ACTIVATED with
  // the record's item field refreshed.
  virtual void Activate();
  // Enter: the selection, then the activation.
  void ActivateSelection();
  virtual void MoveSelection(UINT key) = 0;
  // Key presses are swallowed; releases act: Enter activates, the arrows the
  // list takes move the selection while Shift is held. TRUE when the key
  // was the list's.
  BOOL FilterKeys(const MSG* msg);
  // The window a drop at this client point reaches: the one under the
  // pointer, unless that is the list itself.
  HWND DropTarget(POINT client) const;
  // Takes the focus unless the list has it.
  void TakeFocus();

  bool focused_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  BOOL tooltip_enabled_ = FALSE;
  std::unique_ptr<CToolTipCtrl> tooltip_;
  int tip_key_ = -1;
  ListItemNotify notify_;
  HWND owner_ = nullptr;

  int OnCreate();

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnSetFocus(HWND);
  void OnKillFocus(HWND);
  void OnMouseLeave();
  void HideToolTip();
  // Pointer moves while an item is pressed: the first one starts the drag
  // with the item's picture, its hot spot at the cell's centre.
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  void ReportToMain(UINT message) const;
};
