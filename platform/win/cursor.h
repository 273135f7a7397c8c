// Pointer shapes: the platform's standard cursors by id, the one shown, and
// the window class's cursor that WM_SETCURSOR's default handling shows.
//
// As the pointer moves over a window (or while a window holds the capture),
// the layer sends it WM_SETCURSOR (wParam: that window; LOWORD(lParam): the
// hit test, HTCLIENT; HIWORD(lParam): the mouse message that follows) before
// the mouse message itself. A window that shows its own shape calls SetCursor
// and returns TRUE; the default handling first asks the parent (a TRUE there
// ends it), then shows the class cursor of the window under the pointer.
#pragma once
#include "backend/backend.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// A cursor handle stays valid for the whole program: the standard cursors are
// shared and never destroyed.
struct HCURSOR__ {
  vs::PointerShape shape;
};
using HCURSOR = HCURSOR__*;

inline constexpr vs::PointerShape IDC_ARROW = vs::PointerShape::kArrow, IDC_IBEAM = vs::PointerShape::kIBeam,
                                 IDC_WAIT = vs::PointerShape::kWait, IDC_APPSTARTING = vs::PointerShape::kAppStarting,
                                 IDC_HAND = vs::PointerShape::kHand, IDC_SIZEWE = vs::PointerShape::kSizeWE,
                                 IDC_SIZENS = vs::PointerShape::kSizeNS, IDC_SIZENWSE = vs::PointerShape::kSizeNWSE,
                                 IDC_SIZENESW = vs::PointerShape::kSizeNESW, IDC_SIZEALL = vs::PointerShape::kSizeAll,
                                 IDC_NO = vs::PointerShape::kNo, IDC_CROSS = vs::PointerShape::kCross;

// A standard cursor (instance null); null for anything else, since the
// program carries no cursor resources of its own.
HCURSOR LoadCursor(HINSTANCE instance, vs::PointerShape id);
// Shows a cursor (null hides the pointer) and returns the one shown before.
// User-interface thread only; elsewhere nothing changes and null comes back.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
