// A caption painter draws one style of caption onto a frame. The renderer
// looks the painter up by the effect's `Type` in one table
// (caption_painter_table.cpp) and calls it once per frame with everything it
// may read; painters keep no state of their own between frames.
#pragma once
#include <string>

#include "gdiplus/graphics.h"
#include "text/caption_properties.h"

namespace mmfx {

class CaptionPicture;

struct PaintContext {
  Gdiplus::Graphics& graphics;
  LONG width;   // frame size in pixels
  LONG height;
  LONG t;       // frame time in thousandths of the effect, 0 to 1000
  const CaptionProperties& props;
  INT style1;   // font-style bits of caption 1 and 2, as the renderer's
  INT style2;   // set-ups gathered them
  const std::u16string* texts;  // [0] picture path, [1] caption 1, [2] caption 2
  CaptionPicture& picture;      // the renderer's picture, loaded once
};

using CaptionPainter = void (*)(const PaintContext&);

// The painter of a `Type` value; null for values that draw nothing.
CaptionPainter FindCaptionPainter(LONG type);
// Whether the painter of a `Type` value draws the same at every time of its
// span (it does not read `t`).
bool PaintsAlikeAtEveryTime(LONG type);

// Plain captions centred on (`left`, `top`) over an optional box band.
void PaintCaption(const PaintContext& c);
void PaintTypewriter(const PaintContext& c);
void PaintFadeInOut(const PaintContext& c);
void PaintFadeIn(const PaintContext& c);
void PaintTicker(const PaintContext& c);

// Title captions on a row of the frame that enter, hold and leave.
void PaintSlideHorizontal(const PaintContext& c);
void PaintConvergeSplit(const PaintContext& c);
void PaintConvergeFadeOut(const PaintContext& c);
void PaintDropDown(const PaintContext& c);
void PaintRiseUp(const PaintContext& c);

// Full-frame titles over a backdrop of `BoxFillColor`.
void PaintBackdropFadeInOut(const PaintContext& c);
void PaintBackdropCrawl(const PaintContext& c);
void PaintBackdropRollUp(const PaintContext& c);
void PaintBackdropFadeIn(const PaintContext& c);
void PaintBackdropFadeOut(const PaintContext& c);
void PaintBackdropTypewriter(const PaintContext& c);
void PaintBackdropTicker(const PaintContext& c);

// Pictures with the captions that belong to them.
void PaintPicture(const PaintContext& c);
void PaintPictureTwoCaptions(const PaintContext& c);
void PaintPictureCaption(const PaintContext& c);
void PaintPictureCaptionAtRow(const PaintContext& c);
void PaintNothing(const PaintContext& c);
void PaintPictureCaptionAt(const PaintContext& c);

}  // namespace mmfx
