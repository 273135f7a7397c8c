// The standard static control: text aligned by SS_LEFT/SS_CENTER/SS_RIGHT
// over its parent's face (transparent), clicks reported when SS_NOTIFY.
#pragma once
#include "win/wnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void SetTextColor(COLORREF colour) { colour_ = colour; Invalidate(); }

 private:
  COLORREF colour_ = RGB(0xF2, 0xF4, 0xF7);
};
