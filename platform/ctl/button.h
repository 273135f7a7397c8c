// The standard push button: BN_CLICKED to the parent when the left button
// is released over it (or Space released while it has the focus); owner-drawn
// buttons (type BS_OWNERDRAW) paint through DrawItem with the item state.
#pragma once
#include "win/wnd.h"

class CButton : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Owner drawing; the default draws nothing.
  virtual void DrawItem(DRAWITEMSTRUCT* item) {}
  UINT GetState() const;
  int GetCheck() const { return check_; }
  void SetCheck(int check);
  UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);

 protected:
  void PaintButton();

 private:
  void Click();
  bool pushed_ = false;       // button held down over the control
  bool tracking_ = false;     // left button went down here
  bool space_down_ = false;
  int check_ = 0;
};
