// The caption position preview as the basic caption and title pages use
// it: it draws the panel's style, and its caption centre is what a pick
// stamps (in 1/10000 of the preview, right and bottom 0).
#pragma once
#include "clips/clip_codes.h"
#include "ui/controls/zr_text_posi_ctrl.h"
#include "ui/panels/picklists/caption_pick_page.h"

// The preview takes the style (box_transparency 0 opaque .. 255 no box)
// and repaints.
void ShowStyleOnPreview(CZRTextPosiCtrl& preview, const CaptionStyle& style, int box_transparency);
// The caption's centre in 1/10000 of the preview's client size.
ClipRect CentreInUnits(const CZRTextPosiCtrl& preview);
