// A panel's own child window (the preview's base): it has the panel's
// control id, place and size and paints a plain dark face under what the
// panel draws on it. Commands of its child controls go on to its parent, as
// the owner of the panel hears them.
#pragma once
#include <string>

#include "win/message_map.h"
#include "win/wnd.h"

class CPanelPlace : public CWnd {
 public:
  // A child of parent at rect (parent client coordinates) with the id.
  BOOL Create(const std::string& name, const RECT& rect, CWnd* parent, UINT id, bool visible = true,
              COLORREF face = RGB(0x1E, 0x22, 0x29));
  const std::string& Name() const { return name_; }
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPanelPlace>& Map();

 private:
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  LRESULT OnChildCommand(WPARAM w, LPARAM l);
  std::string name_;
  COLORREF face_ = 0;
};
