// Files dropped on a window from another program. The window layer posts
// WM_DROPFILES (wParam: a drop handle) to the window under the pointer, or
// the nearest window above it that takes files (WS_EX_ACCEPTFILES or
// DragAcceptFiles); a drop where no window takes files is let go. The
// receiver reads the names and the point, then finishes the drop, which
// frees the handle.
#pragma once
#include <string>
#include <vector>

#include "base/types.h"
#include "gfx/geometry.h"

struct HDROP__;
using HDROP = HDROP__*;

// index 0xFFFFFFFF: the number of files. Otherwise the length of the
// index'th name without its terminating zero (file null), or the name
// copied into file, cut to size - 1 bytes and terminated, and the bytes
// copied. 0 for a handle that is not a live drop or an index past the end.
UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT size);
// The drop point in the receiving window's client coordinates; TRUE when it
// lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the drop; its handle names nothing afterwards.
void DragFinish(HDROP drop);
// Whether the window takes dropped files (sets or clears WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND hwnd, BOOL accept);

namespace vs::layer {
// A new drop of these files at a point in the client coordinates of the
// window that receives it.
HDROP NewDrop(std::vector<std::string> files, POINT client, bool in_client);
// The drops not finished yet (tests: a receiver must not leak them).
std::size_t OpenDropCount();
}  // namespace vs::layer
