// A still of the whole project: the frame the engine draws at a time, drawn
// off screen by an engine object of its own (the preview's player is left
// as it is), with one caption left out, so that a dialog placing that
// caption shows it over the picture without its old self.
#pragma once
#include <cstdint>

#include "clips/clip_base.h"
#include "gfx/bitmap.h"

// The frame at `time` (ms, kept inside the project) in width x height; a
// null bitmap when there is no engine, nothing to draw, or no frame came
// within `wait_ms`.
vs::Bitmap RenderTimelineStill(std::int32_t time, const CClipBase* left_out, int width, int height,
                               int wait_ms = 5000);
