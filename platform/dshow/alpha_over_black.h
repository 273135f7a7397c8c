// Pictures with transparency (PNG, GIF, movies with an alpha plane) shown as
// the program shows every picture: over black, like the bars around a
// picture that does not fill the frame. Nothing downstream of a decoder
// keeps transparency, so without this a transparent pixel would show the
// colour it happens to store.
#pragma once
extern "C" {
#include <libavutil/frame.h>
}

namespace vs::dshow {

// Whether frames of the format carry an alpha channel (palettes included).
bool HasAlpha(int format);

// Replaces a frame with transparency by an opaque 8-bit BGRA picture of its
// size, each pixel composited over black; its times and aspect stay. Other
// frames are left alone. False when the picture could not be converted (the
// frame is then as it was).
bool CompositeOverBlack(AVFrame* frame);

}  // namespace vs::dshow
