/*
 * Finds the bar meant by a window and bar number and sends it the scroll message. The position and
 * range functions fill a SCROLLINFO whose mask names the one value they deal with, then go through
 * SetScrollInfo or GetScrollInfo. ShowScrollBar sends no scroll message: it changes the window's
 * style or the control's visibility.
 */
#include "win/scroll_info.h"

#include "win/layer_state.h"

HWND ScrollBarOf(HWND hwnd, int bar) {
  WindowData* w = Resolve(hwnd);
  if (!w) return nullptr;
  if (bar == SB_CTL) return hwnd;
  HWND own = bar == SB_VERT ? w->v_bar : bar == SB_HORZ ? w->h_bar : nullptr;
  // The stored handle may outlive its bar, so it counts only while it resolves.
  return Resolve(own) ? own : nullptr;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  HWND target = ScrollBarOf(hwnd, bar);
  if (!target || !info) return 0;
  return static_cast<int>(SendMessage(target, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  HWND target = ScrollBarOf(hwnd, bar);
  if (!target || !info) return FALSE;
  return static_cast<BOOL>(SendMessage(target, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO before{sizeof(SCROLLINFO), SIF_POS};
  // Read before the change, because SetScrollInfo reports the position afterwards. Without a bar
  // the zero stays.
  GetScrollInfo(hwnd, bar, &before);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS};
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return before.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE};
  si.nMin = min;
  si.nMax = max;
  // Success is judged by the bar's existence, since a returned position of 0 is valid too.
  return ScrollBarOf(hwnd, bar) ? (SetScrollInfo(hwnd, bar, &si, redraw), TRUE) : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) return w->ShowWindow(show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD styles = (bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL);
  w->ModifyStyle(show ? 0 : styles, show ? styles : 0);
  return TRUE;
}
