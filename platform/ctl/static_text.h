// The standard static control: text aligned by SS_LEFT/SS_CENTER/SS_RIGHT
// over its parent's face (transparent), or with SS_BITMAP the picture given
// by STM_SETIMAGE; clicks reported when SS_NOTIFY.
#pragma once
#include "win/message_map.h"
#include "win/wnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetTextColor(COLORREF colour) { colour_ = colour; Invalidate(); }
  COLORREF GetTextColor() const { return colour_; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CStatic>& Map();

 private:
  BOOL OnErase(CDC*) { return TRUE; }  // the parent's freshly painted face shows through
  void OnPaint(CDC& dc);
  void OnButtonUp(UINT flags, POINT point);
  LRESULT OnSetImage(WPARAM type, LPARAM image);
  COLORREF colour_ = RGB(0xF2, 0xF4, 0xF7);
  vs::Bitmap picture_;
};
