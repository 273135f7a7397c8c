// What the storyboard and timeline views report to the main window (sent on
// the user-interface thread) and what their parts tell one another.
#pragma once
#include "win/messages.h"

// wParam: a time in ms the preview shows; lParam 1 keeps the preview where it is.
constexpr UINT WM_TIMELINE_CHANGED = WM_USER + 140;
// wParam: the play cursor's time in ms while it is dragged; lParam: the message time.
constexpr UINT WM_TIMELINE_CURSOR_MOVED = WM_USER + 141;
// wParam: a time in ms; lParam 1.
constexpr UINT WM_TIMELINE_SELECTION_CHANGED = WM_USER + 142;
// From the track header to its container; wParam: the list kind of the track (2 to 5).
constexpr UINT WM_TRACK_VISIBILITY_CHANGED = WM_USER + 150;
