// The scroll bar: a control (class "SCROLLBAR", SBS_VERT or SBS_HORZ) and
// the bars a window with WS_VSCROLL / WS_HSCROLL has in its frame. It keeps
// its scroll information (SBM_SETSCROLLINFO / SBM_GETSCROLLINFO) and drives
// itself: arrows and page areas send their code at once and repeat every
// 100 ms after the first 500 ms (a page repeat stops when the thumb reaches
// the pointer, an arrow repeat at the end), the thumb drags with
// SB_THUMBTRACK and ends with SB_THUMBPOSITION, and hovered parts light up.
// Notices go to the parent (a frame bar: to its window, with no bar handle)
// as WM_VSCROLL / WM_HSCROLL, sent, with the position in the high word for
// the thumb codes.
//
// Derived bars (the skinned ones) draw the parts themselves (DrawPart) and
// may answer the scroll information requests themselves.
#pragma once
#include "ctl/scroll_geometry.h"
#include "win/message_map.h"
#include "win/wnd.h"

class CScrollBar : public CWnd {
 public:
  static constexpr UINT_PTR kFirstRepeatTimer = 200, kRepeatTimer = 100;
  static constexpr UINT kFirstRepeatMs = 500, kRepeatMs = 100;
  // Looks of a part.
  enum Look { kNormalLook = 0, kHoverLook = 1, kPressedLook = 2 };

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
  BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
  int GetScrollPos() const { return geometry_.pos; }

  // The geometry at the current length and cell size.
  ScrollGeometry Geometry() const;
  // A part's rectangle in client coordinates.
  RECT GetPartRect(int part) const;
  int HitTest(POINT client_point) const;
  int HoveredPart() const { return hovered_; }
  int PressedPart() const { return pressed_; }
  bool Dragging() const { return dragging_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CScrollBar>& Map();

 protected:
  // Cell size: the bar's thickness unless a derived bar sets its own.
  virtual int CellSize() const;
  // Draws one part in its look; the default draws the plain bar.
  virtual void DrawPart(CDC& dc, int part, int look);
  // Whether the end of a press or drag is announced with SB_ENDSCROLL.
  virtual bool SendsEndScroll() const { return true; }
  void Notify(UINT code, int position = 0);
  void RedrawPart(int part, int look);
  // The look a part has now.
  int LookOf(int part) const;
  ScrollGeometry geometry_;

 private:
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnButtonDown(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnCaptureChanged(HWND taker);
  LRESULT OnSetInfo(WPARAM redraw, LPARAM info);
  LRESULT OnGetInfo(WPARAM, LPARAM info);
  LRESULT OnSetPos(WPARAM pos, LPARAM redraw);
  LRESULT OnGetPos(WPARAM, LPARAM) { return geometry_.pos; }
  LRESULT OnSetRange(WPARAM min, LPARAM max);
  void OnDoubleClick(UINT, POINT) {}  // a double click steps only once
  void Repeat();
  void EndPress();
  int Along(POINT p) const { return IsVertical() ? p.y : p.x; }

  int pressed_ = kScrollPartNone;
  int hovered_ = kScrollPartNone;
  bool dragging_ = false;
  bool repeating_ = false;
  bool outside_ = false;
  bool tracking_ = false;
  int drag_start_point_ = 0;
  int drag_start_pos_ = 0;
};
