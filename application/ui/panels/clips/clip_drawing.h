// How a clip shows itself: its bar on the detailed timeline and its card on
// the storyboard. The timeline and storyboard views paint every clip through
// these (directly or through the track managers) on their device context.
#pragma once
#include "clips/clip_base.h"
#include "gfx/bitmap.h"
#include "ui/toolkit/app_context.h"
#include "win/wnd.h"

// The bar at the timeline's zoom (the configuration's, in pixels per second),
// scrolled left by scroll pixels: a fill by clip type and state, inner and
// edge lines, a resize grip and the clip's name.
void DrawClipOnTimeline(const CClipBase& clip, CDC& dc, int scroll, int zoom);

// The storyboard card at x + 133 x index: photos and movies (only when they
// have a thumbnail) and titles, from the skin of the context; other clips
// draw nothing.
void DrawClipCard(const CClipBase& clip, CDC& dc, int x, int index, const AppContext& context);

// A clip's picture (32 bits per pixel) as a bitmap the device context can
// copy from; null for another depth or too few pixels.
vs::Bitmap BitmapOf(const ClipBitmap& picture);

// Width of one storyboard card slot in pixels.
inline constexpr int kStoryboardCardPitch = 133;
