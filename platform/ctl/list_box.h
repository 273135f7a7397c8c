// The list box (class "LISTBOX", CListBox): a column of text items with one
// selected, its own vertical scroll bar (WS_VSCROLL), selection by click
// (LBN_SELCHANGE), double click (LBN_DBLCLK), the arrow, Page, Home and End
// keys and the wheel. The combo box's drop-down list is one.
#pragma once
#include <string>
#include <vector>

#include "win/message_map.h"
#include "win/scroll_info.h"
#include "win/wnd.h"

constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182, LB_RESETCONTENT = 0x0184,
               LB_SETCURSEL = 0x0186, LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETCOUNT = 0x018B,
               LB_GETTOPINDEX = 0x018E, LB_FINDSTRINGEXACT = 0x01A2, LB_SETTOPINDEX = 0x0197,
               LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A, LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2;
constexpr LRESULT LB_ERR = -1;

class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return selected_; }
  // Selects and shows an item (-1: none); no notice, as for the platform.
  int SetCurSel(int index);
  std::string GetText(int index) const;
  int FindStringExact(int start, const std::string& text) const;
  int GetTopIndex() const { return top_; }
  int SetTopIndex(int index);
  int GetItemHeight() const;
  int VisibleItems() const;
  // The item under a client point; -1 outside the items.
  int ItemFromPoint(POINT client) const;
  // Hover highlight follows the pointer (drop-down lists).
  void SetTrackHover(bool track) { track_hover_ = track; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListBox>& Map();

 private:
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnButtonDown(UINT flags, POINT point);
  void OnDoubleClick(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  bool OnKeyDown(UINT vk, UINT, UINT);
  void OnMouseWheel(UINT, short delta, POINT);
  void OnVScroll(UINT code, UINT position, HWND bar);
  void OnSize(UINT, int, int) { UpdateBar(); }
  LRESULT OnAdd(WPARAM, LPARAM text) { return AddString(reinterpret_cast<const char*>(text)); }
  LRESULT OnInsert(WPARAM index, LPARAM text) { return InsertString(static_cast<int>(index), reinterpret_cast<const char*>(text)); }
  LRESULT OnDelete(WPARAM index, LPARAM) { return DeleteString(static_cast<int>(index)); }
  void OnReset(WPARAM, LPARAM) { ResetContent(); }
  LRESULT OnSetSel(WPARAM index, LPARAM) { return SetCurSel(static_cast<int>(static_cast<std::intptr_t>(index))); }
  LRESULT OnGetSel(WPARAM, LPARAM) { return selected_; }
  LRESULT OnGetText(WPARAM index, LPARAM out);
  LRESULT OnCount(WPARAM, LPARAM) { return GetCount(); }
  LRESULT OnFind(WPARAM start, LPARAM text) { return FindStringExact(static_cast<int>(static_cast<std::intptr_t>(start)), reinterpret_cast<const char*>(text)); }
  LRESULT OnSetTop(WPARAM index, LPARAM) { return SetTopIndex(static_cast<int>(index)); }
  LRESULT OnGetTop(WPARAM, LPARAM) { return top_; }
  LRESULT OnGetData(WPARAM index, LPARAM);
  LRESULT OnSetData(WPARAM index, LPARAM data);
  LRESULT OnItemHeight(WPARAM, LPARAM) { return GetItemHeight(); }
  void Choose(int index, bool notify);
  void ShowItem(int index);
  void UpdateBar();

  struct Item {
    std::string text;
    LPARAM data = 0;
  };
  std::vector<Item> items_;
  int selected_ = -1;
  int top_ = 0;
  int hot_ = -1;
  bool track_hover_ = false;
};
