// The position editors show the caption or picture over the frame the
// preview shows: they copy the preview's video area out of the main window.
#pragma once
#include "gfx/bitmap.h"
#include "win/wnd.h"

// The preview's video area in the main window.
constexpr RECT kPreviewVideoArea{47, 91, 47 + 360, 91 + 270};

// The main window's (from the control's context) pixels of the video area
// in a new bitmap of `size`: copied as they are, or (leave_out_key)
// stretched with the key colour 0xFF00FF left out. A null bitmap when there
// is no main window.
vs::Bitmap CapturePreviewFrame(const CWnd* control, SIZE size, bool leave_out_key = false);
