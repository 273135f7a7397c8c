// The up-down control (class "msctls_updown32", CSpinButtonCtrl): two
// arrows that step a position within a range. A press steps at once and
// repeats every 100 ms after the first 500 ms (on the layer's clock). Each
// step is first offered to the parent as UDN_DELTAPOS (WM_NOTIFY with
// NMUPDOWN; a non-zero answer refuses it), then the position changes and the
// parent hears WM_VSCROLL / WM_HSCROLL with SB_THUMBPOSITION. A buddy window
// (UDS_AUTOBUDDY: the control made just before; or UDM_SETBUDDY) can show
// the position (UDS_SETBUDDYINT), have the control set at its edge
// (UDS_ALIGNRIGHT, UDS_ALIGNLEFT) and step with its Up and Down keys
// (UDS_ARROWKEYS).
#pragma once
#include "win/message_map.h"
#include "win/scroll_info.h"
#include "win/wnd.h"

constexpr DWORD UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8,
                UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40, UDS_NOTHOUSANDS = 0x80;
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_GETRANGE = WM_USER + 102, UDM_SETPOS = WM_USER + 103,
               UDM_GETPOS = WM_USER + 104, UDM_SETBUDDY = WM_USER + 105, UDM_GETBUDDY = WM_USER + 106,
               UDM_SETRANGE32 = WM_USER + 111, UDM_GETRANGE32 = WM_USER + 112, UDM_SETPOS32 = WM_USER + 113,
               UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

class CSpinButtonCtrl : public CWnd {
 public:
  static constexpr UINT_PTR kFirstRepeatTimer = 1, kRepeatTimer = 2;
  static constexpr UINT kFirstRepeatMs = 500, kRepeatMs = 100;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const;
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  int SetPos32(int pos);
  int GetPos32() const { return pos_; }
  int SetPos(int pos) { return SetPos32(pos); }
  int GetPos() const { return pos_; }
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  // Steps as a press of an arrow does (+1 up or right, -1 down or left).
  void Step(int direction);

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSpinButtonCtrl>& Map();

 private:
  int OnCreate();
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnButtonDown(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
  void OnCaptureChanged(HWND);
  void OnTimer(UINT_PTR id);
  LRESULT OnSetRange(WPARAM, LPARAM range);
  LRESULT OnGetRange(WPARAM, LPARAM);
  LRESULT OnSetRange32(WPARAM lower, LPARAM upper);
  LRESULT OnGetRange32(WPARAM lower, LPARAM upper);
  LRESULT OnSetPos(WPARAM, LPARAM pos) { return SetPos32(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(pos)))); }
  LRESULT OnGetPos(WPARAM, LPARAM) { return MAKELPARAM(pos_, 0); }
  LRESULT OnSetPos32(WPARAM, LPARAM pos) { return SetPos32(static_cast<int>(pos)); }
  LRESULT OnGetPos32(WPARAM, LPARAM error);
  LRESULT OnSetBuddy(WPARAM buddy, LPARAM);
  LRESULT OnGetBuddy(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(buddy_); }
  void AttachBuddy(HWND buddy);
  void ShowOnBuddy();
  bool Horizontal() const { return (GetStyle() & UDS_HORZ) != 0; }
  // Which half a point is on: +1 the up (right) arrow, -1 the down (left) one.
  int HalfAt(POINT client) const;
  static LRESULT BuddyKeys(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data);

  int lower_ = 100, upper_ = 0, pos_ = 0;  // the platform's default range runs backwards
  HWND buddy_ = nullptr;
  int pressed_ = 0;
};
