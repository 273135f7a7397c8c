// Scroll information of scroll bars, with the platform's numbers: the
// window's own bars (SB_VERT, SB_HORZ: the bars a window with WS_VSCROLL or
// WS_HSCROLL has in its frame) and scroll bar controls (SB_CTL). The
// information lives in the bar, which answers SBM_SETSCROLLINFO and
// SBM_GETSCROLLINFO; these functions find the bar and ask it.
#pragma once
#include "win/messages.h"

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
               SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Notification codes in the low word of WM_HSCROLL / WM_VSCROLL.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr UINT SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3,
               SBM_SETRANGEREDRAW = 0x00E6, SBM_SETSCROLLINFO = 0x00E9, SBM_GETSCROLLINFO = 0x00EA;
constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1;

// SetScrollInfo returns the bar's position afterwards; 0 without a bar.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
// Shows or hides a window's own bars (its WS_VSCROLL / WS_HSCROLL style).
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// The window's own bar (SB_VERT / SB_HORZ), or the control itself (SB_CTL).
HWND ScrollBarOf(HWND hwnd, int bar);
