// The overlay renderer's painters, one per `Type`, looked up in one table
// (overlay_renderer.cpp). Each draws onto the frame with the renderer's state
// and advances what moves once per rendered frame.
#pragma once
#include "gdiplus/graphics.h"
#include "overlay/overlay_pictures.h"
#include "overlay/overlay_properties.h"
#include "overlay/sprite_motion.h"

namespace overlay {

// What the renderer keeps from frame to frame.
struct OverlayState {
  OverlayPictures pictures;
  int frame_index = 0;   // of a frame sequence; never reset by a set-up
  int render_count = 0;  // renders of the current frame
  SpriteMotion sprite;
};

struct OverlayPaintContext {
  Gdiplus::Graphics& graphics;
  LONG width;
  LONG height;
  const OverlayProperties& props;
  OverlayState& state;
};

using OverlayPainter = void (*)(const OverlayPaintContext&);

// Null for a `Type` that draws nothing.
OverlayPainter FindOverlayPainter(LONG type);

void PaintStill(const OverlayPaintContext& c);
void PaintFrameSequence(const OverlayPaintContext& c);
void PaintSprite(const OverlayPaintContext& c);

}  // namespace overlay
