// Every caption style by its `Type` code.
#include <algorithm>
#include <iterator>

#include "common/type_table.h"
#include "text/caption_painter.h"
#include "text/caption_types.h"

namespace mmfx {
namespace {

// FindCaptionPainter searches these rows, so a style needs one here to be drawn. MMFX_NONE has its
// own row and maps to PaintNothing. A new style whose painter ignores the time also belongs in
// kStill, or it is reported as moving.
constexpr effect_values::TypeEntry<CaptionPainter> kPainters[] = {
    {MMFX_CAPTION, PaintCaption},
    {MMFX_TYPEWRITER, PaintTypewriter},
    {MMFX_FADE_IN_OUT, PaintFadeInOut},
    {MMFX_FADE_IN, PaintFadeIn},
    {MMFX_TICKER, PaintTicker},
    {MMFX_SLIDE_HORIZONTAL, PaintSlideHorizontal},
    {MMFX_CONVERGE_SPLIT, PaintConvergeSplit},
    {MMFX_CONVERGE_FADE_OUT, PaintConvergeFadeOut},
    {MMFX_DROP_DOWN, PaintDropDown},
    {MMFX_RISE_UP, PaintRiseUp},
    {MMFX_BACKDROP_FADE_IN_OUT, PaintBackdropFadeInOut},
    {MMFX_BACKDROP_CRAWL, PaintBackdropCrawl},
    {MMFX_BACKDROP_ROLL_UP, PaintBackdropRollUp},
    {MMFX_BACKDROP_FADE_IN, PaintBackdropFadeIn},
    {MMFX_BACKDROP_FADE_OUT, PaintBackdropFadeOut},
    {MMFX_BACKDROP_TYPEWRITER, PaintBackdropTypewriter},
    {MMFX_BACKDROP_TICKER, PaintBackdropTicker},
    {MMFX_PICTURE, PaintPicture},
    {MMFX_PICTURE_TWO_CAPTIONS, PaintPictureTwoCaptions},
    {MMFX_PICTURE_CAPTION, PaintPictureCaption},
    {MMFX_PICTURE_CAPTION_ROW, PaintPictureCaptionAtRow},
    {MMFX_NONE, PaintNothing},
    {MMFX_PICTURE_CAPTION_AT, PaintPictureCaptionAt},
};

// The styles that do not move: their painters ignore the time.
constexpr LONG kStill[] = {MMFX_CAPTION,         MMFX_PICTURE,         MMFX_PICTURE_TWO_CAPTIONS,
                           MMFX_PICTURE_CAPTION, MMFX_PICTURE_CAPTION_ROW, MMFX_NONE,
                           MMFX_PICTURE_CAPTION_AT};

}  // namespace

// The result can be null, so check it before calling.
CaptionPainter FindCaptionPainter(LONG type) { return effect_values::FindByType(kPainters, type); }

// A type that is not in kStill, unknown ones included, gives false. That is the cautious answer: a
// moving style listed there by mistake would be reported as the same at every time.
bool PaintsAlikeAtEveryTime(LONG type) { return std::find(std::begin(kStill), std::end(kStill), type) != std::end(kStill); }

}  // namespace mmfx
