// The combo box (class "COMBOBOX", CComboBox): a face showing the selected
// item, either as an edit field child (CBS_DROPDOWN) or as text
// (CBS_DROPDOWNLIST), and a drop-down list that opens below it in a window
// of its own (a click on the arrow part, F4, Alt+Down) and closes when an
// item is chosen, on Enter or Escape, or on a click anywhere else. Up and
// Down change the selection while it is closed. The height a program gives
// the combo is the height of the open list; the face keeps the font's
// height. Notices: CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP, CBN_EDITCHANGE.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ctl/edit.h"
#include "ctl/list_box.h"
#include "win/message_map.h"
#include "win/wnd.h"

constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_TYPEMASK = 0x3;
constexpr UINT CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147,
               CB_GETLBTEXT = 0x0148, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E,
               CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151,
               CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
               CBN_DROPDOWN = 7, CBN_CLOSEUP = 8;
constexpr LRESULT CB_ERR = -1;

class CComboBox : public CWnd {
 public:
  static constexpr UINT kEditId = 1001;
  static constexpr UINT kListId = 1000;

  CComboBox();
  ~CComboBox() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetLBText(int index) const;
  int FindStringExact(int start, const std::string& text) const;
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const { return dropped_ != nullptr; }
  // The open list (null while closed).
  CListBox* DroppedList() const { return list_.get(); }
  CEdit* EditField() const { return edit_.get(); }
  int FaceHeight() const;
  int ListHeight() const { return list_height_; }
  // The part that opens the list: the arrow, or the whole face of a drop list.
  RECT ArrowRect() const;

  BOOL PreTranslateMessage(MSG* msg) override;
  // A template's combo taken over gets its own edit field and keeps its size.
  void PreSubclassWindow() override;
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CComboBox>& Map();

 protected:
  // The plain face; skinned combos draw over it.
  void OnPaint(CDC& dc);

 private:
  int OnCreate();
  void OnDestroy();
  BOOL OnErase(CDC*) { return TRUE; }
  void OnButtonDown(UINT flags, POINT point);
  bool OnKeyDown(UINT vk, UINT, UINT);
  void OnSize(UINT, int cx, int cy);
  void OnSetFocus(HWND);
  void OnEditNotice(WPARAM, LPARAM);
  void OnListNotice(WPARAM, LPARAM);
  LRESULT OnAdd(WPARAM, LPARAM text) { return AddString(reinterpret_cast<const char*>(text)); }
  LRESULT OnInsert(WPARAM index, LPARAM text) { return InsertString(static_cast<int>(index), reinterpret_cast<const char*>(text)); }
  LRESULT OnDelete(WPARAM index, LPARAM) { return DeleteString(static_cast<int>(index)); }
  void OnReset(WPARAM, LPARAM) { ResetContent(); }
  LRESULT OnCount(WPARAM, LPARAM) { return GetCount(); }
  LRESULT OnGetSel(WPARAM, LPARAM) { return GetCurSel(); }
  LRESULT OnSetSel(WPARAM index, LPARAM) { return SetCurSel(static_cast<int>(static_cast<std::intptr_t>(index))); }
  LRESULT OnGetText(WPARAM index, LPARAM out);
  LRESULT OnFind(WPARAM start, LPARAM text) { return FindStringExact(static_cast<int>(static_cast<std::intptr_t>(start)), reinterpret_cast<const char*>(text)); }
  void OnShowDropDown(WPARAM show, LPARAM) { ShowDropDown(static_cast<BOOL>(show)); }
  LRESULT OnDroppedState(WPARAM, LPARAM) { return GetDroppedState(); }
  LRESULT OnGetWindowText(WPARAM, LPARAM out);
  LRESULT OnSetWindowText(WPARAM, LPARAM text);
  void Select(int index, bool notify);
  void CloseUp(bool take_choice);
  bool IsDropList() const { return (GetStyle() & CBS_TYPEMASK) == CBS_DROPDOWNLIST; }

  std::vector<std::string> items_;
  int selected_ = -1;
  int list_height_ = 100;
  bool sizing_ = false;
  std::unique_ptr<CEdit> edit_;
  std::unique_ptr<CWnd> dropped_;
  std::unique_ptr<CListBox> list_;
  std::unique_ptr<CListBox> retired_list_;  // closed lists, kept past a handler that closed them
  std::unique_ptr<CWnd> retired_drop_;
  int filter_ = 0;
};
