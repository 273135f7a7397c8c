// Where the pages with a style panel under their list (the caption, title
// and shape pages) lie their panel: painted in the panel's dark grey on
// every paint, while the page's background is never erased.
#pragma once
#include "gfx/dc.h"

inline constexpr RECT kStylePanelArea{3, 88, 495, 259};
inline constexpr COLORREF kStylePanelColour = 0x2E2E2E;

inline void PaintStylePanel(CDC& dc) { dc.FillSolidRect(kStylePanelArea, kStylePanelColour); }
