// The standard push button: BN_CLICKED to the parent when the left button
// is released over it (or Space released while it has the focus); owner-drawn
// buttons (type BS_OWNERDRAW) paint through DrawItem with the item state.
// Its pressed, captured, checked and disabled states live in one
// ButtonStateTracker, which every skinned button derived from it shares.
#pragma once
#include "ctl/button_state_tracker.h"
#include "win/message_map.h"
#include "win/wnd.h"

class CButton : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Owner drawing; the default draws nothing.
  virtual void DrawItem(DRAWITEMSTRUCT* item) {}
  UINT GetState() const;
  int GetCheck() const { return state_.Checked(); }
  void SetCheck(int check);
  UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  const ButtonStateTracker& State() const { return state_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CButton>& Map();

 protected:
  ButtonStateTracker& Tracker() { return state_; }
  // Carries out what the tracker asked for: capture, repaint, BN_CLICKED.
  void Apply(unsigned effects);
  bool IsInside(POINT client_point) const;
  // ODS_* flags of the current state, as DrawItem receives them.
  UINT ItemState() const;
  virtual void PaintButton(CDC& dc);

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnButtonDown(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnCaptureChanged(HWND taker);
  bool OnKeyDown(UINT vk, UINT repeat, UINT flags);
  bool OnKeyUp(UINT vk, UINT repeat, UINT flags);
  void OnKillFocus(HWND);
  void OnEnable(BOOL enabled);
  void OnPaintMessage(CDC& dc) { PaintButton(dc); }
  LRESULT OnGetCheck(WPARAM, LPARAM) { return GetCheck(); }
  void OnSetCheck(WPARAM check, LPARAM) { SetCheck(static_cast<int>(check)); }
  LRESULT OnGetState(WPARAM, LPARAM) { return GetState(); }
  void OnSetStyle(WPARAM style, LPARAM redraw) { SetButtonStyle(static_cast<UINT>(style), static_cast<BOOL>(redraw)); }
  void OnClickMessage(WPARAM, LPARAM) { Apply(ButtonStateTracker::kClick); }
  ButtonStateTracker state_;
};
